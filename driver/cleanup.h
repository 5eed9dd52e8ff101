// The exit routine, temporary files, allocation wrappers and small helpers.
#pragma once
#include <cstddef>
#include <string>

struct TempFileRecord {
  int fd;
  char* name;
  TempFileRecord* next;
  TempFileRecord* prev;
};
extern TempFileRecord* tempFileRegistry;

// -qkeeptmp: files are released from the registry but not deleted.
extern int keepTemporaries;
// Set once the request is settled, cleared after a failed link.
extern unsigned short objectsRemovable;

[[noreturn]] void cleanupAndExit(int status);

char* makeTempFile(const char* prefix);
void registerTempFile(int fd, const char* name);
TempFileRecord* findTempFileRecord(const char* name);
void releaseTempFileRecord(const char* name);

void removeFile(const char* name);
void removeAndFreeFile(char* name);
void removeDirectory(const char* path);

void* xmalloc(std::size_t size);
void* xrealloc(void* p, std::size_t size);
char* xstrdup(const char* text);
char* xstrdup(const std::string& text);
// A new string of the first `length` characters of `text`.
char* copyText(const char* text, std::size_t length);

char* appendWord(char* text, const char* word);
inline bool beginsWith(const char* text, const char* prefix) {
  while (*prefix != '\0')
    if (*text++ != *prefix++) return false;
  return true;
}
void freeStringArray(char*** array, int n);
int compareStrings(const char** a, const char** b);
int isDirectory(const char* path);

void ensureStandardStreams();
void destroyCommandLineProcessor();
