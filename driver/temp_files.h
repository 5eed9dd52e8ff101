// The registry of the driver's open temporary files, and the removal of files
// with its display under -#, -v and -V.
#pragma once

struct TempFileRecord {
  int fd;
  char* name;
  TempFileRecord* next;
  TempFileRecord* prev;
};
extern TempFileRecord* tempFileRegistry;

// -qkeeptmp: files are released from the registry but not deleted.
extern int keepTemporaries;

char* makeTempFile(const char* prefix);
void registerTempFile(int fd, const char* name);
TempFileRecord* findTempFileRecord(const char* name);
void releaseTempFileRecord(const char* name);

void removeFile(const char* name);
void removeAndFreeFile(char* name);
void removeDirectory(const char* path);
