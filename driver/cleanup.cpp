// The exit routine and temporary files.
#include "cleanup.h"
#include <cstdlib>
#include <cstring>

TempFileRecord* tempFileRegistry = nullptr;
int keepTemporaries = 0;
unsigned short objectsRemovable = 0;

void cleanupAndExit(int status) { std::exit(status); }
char* makeTempFile(const char* prefix) { return nullptr; }
void registerTempFile(int fd, const char* name) {}
TempFileRecord* findTempFileRecord(const char* name) { return nullptr; }
void releaseTempFileRecord(const char* name) {}
void removeFile(const char* name) {}
void removeAndFreeFile(char* name) {}
void removeDirectory(const char* path) {}
void* xmalloc(std::size_t size) { return std::malloc(size); }
void* xrealloc(void* p, std::size_t size) { return std::realloc(p, size); }
char* xstrdup(const char* text) { return strdup(text); }
char* appendWord(char* text, const char* word) { return text; }
void freeStringArray(char*** array, int n) {}
int compareStrings(const char** a, const char** b) { return std::strcmp(*a, *b); }
int isDirectory(const char* path) { return 0; }
void ensureStandardStreams() {}
void destroyCommandLineProcessor() {}
