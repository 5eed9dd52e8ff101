// The source compile steps: front ends, back end, interprocedural compile step.
#pragma once

extern char* asmObjectListFile;  // the current source's "zqcAS" temporary
// The second "zqcAS" temporary, which the nested driver links the listed
// objects into; NULL outside that link.
extern char* objectLinkTemporary;

// The source's name and ":" on a line of standard output, when the C++, C and
// ".s" sources of the run are more than one.
void printSourceLineWhenSeveral(const char* source);

// Makes asmObjectListFile and exports it as ZQ_ASMOBJFILES.
void createAsmObjectList();

// The compile of one C++ or C source (for C also the preprocessing of a ".S"
// file): the front end, then unless -E, -P, -nc or -qsyntaxonly the W-code
// checker when asked for and the back end, or ipa "-comp" for -qipa, -qhot,
// -qsmp or -qtm. Returns the last step's status; 1 for an object that cannot
// be written, 255 for a missing C++ front end, 100 + the checker's status.
int compileCppSource(char* source);
int compileCSource(char* source);

// Runs the checker command (its own words, or the default arguments) on the
// intermediate files; 0, or 100 + its status (255 at most).
int runWcodeChecker(char* command, char* w0, char* dash, char* w1, char* w2);

// Links the objects the back end listed in listFile into the source's object
// (nested driver "-r", then "/bin/mv") and removes them and the list; after a
// failed compile only the listed files and the list are removed.
void linkAsmObjectFiles(char* listFile, char* source, int compileStatus);

// Removes the objects listed so far in listFile, whole lines only: the exit
// routine's part while a compile or its object link is under way.
void removeListedObjectFiles(const char* listFile);

// The disassembler command exported as ZQ_DIS: disPath, list 14, "-o" and the
// quoted assembler and object names.
char* buildDisassemblerCommandString(char* disPath, char* source);
