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

// A new empty registered file; under -# without -qkeeptmp, where no step
// reads or writes it, only a name (nameTempFile).
char* makeTempFile(const char* prefix);
// Always the file, for a temporary the driver writes itself.
char* createTempFile(const char* prefix);
// A registered name, drawn as mkstemp would draw it, without its file (the
// record's fd is -1); makeNamedTempFile makes the file, drawing a new name
// in place when one of that name exists.
char* nameTempFile(const char* prefix);
void makeNamedTempFile(char* name);
bool isNamedOnly(const char* name);
bool temporariesNamedOnly();
// The intermediate files, named at start-up, made as files unless nothing
// runs and nothing is kept (-# without -qkeeptmp). Called before their names
// are first given to a step, and nothing shows them before.
void makeIntermediateFiles();
// The new empty file `name` (never one that exists, nor through a link),
// registered; false when it cannot be made.
bool createRegisteredFile(const char* name);
// Registers an open descriptor (closed on exec from now on) or -1; a name
// already registered keeps its record.
void registerTempFile(int fd, const char* name);
TempFileRecord* findTempFileRecord(const char* name);
void releaseTempFileRecord(const char* name);

// Under -# a file the driver made is removed too, after its line is shown.
void removeFile(const char* name);
// A file a step was writing when it was interrupted or killed: removed as
// removeFile would, also under -qkeeptmp, as it is no temporary; only a
// regular file or a symbolic link (the link itself) is removed.
void removeOutputFile(const char* name);
// At exit: every temporary still registered and still under its name is
// removed without a line (none under -qkeeptmp); the registry is emptied.
void removeRemainingTemporaries();
void removeAndFreeFile(char* name);
void removeDirectory(const char* path);
