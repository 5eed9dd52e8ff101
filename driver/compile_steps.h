// The source compile steps: front ends, back end, interprocedural compile step.
#pragma once

extern char* asmObjectListFile;  // the current source's "zqcAS" temporary

// Makes asmObjectListFile and exports it as ZQ_ASMOBJFILES.
void createAsmObjectList();

// not yet built: the front end with list 0, "-o" and the object, the source,
// the intermediate files and the front-end listing piece; then, unless -E, -P,
// -nc or -qsyntaxonly, the back end (or ipa "-comp" for -qipa, -qhot, -qsmp)
// with list 2 (8), W0, W1, the object, the back-end piece and W2. No checker,
// include or -qasm_as options, -MF, zqCcopt or writability check.
int compileCppSource(char* source);
int compileCSource(char* source);

// not yet built: removes the list file without reading it.
void linkAsmObjectFiles(char* listFile, char* source, int compileStatus);

// The disassembler command exported as ZQ_DIS: disPath, list 14, "-o" and the
// quoted assembler and object names.
char* buildDisassemblerCommandString(char* disPath, char* source);
