// The assembler and disassembler steps.
#pragma once

// Assembles a ".s" file, or the preprocessed text of a ".S" file; its status.
int runAssembler(const char* source);

// Runs the disassembler on the object of a compiled source under -S; its status.
int runDisassembler(const char* source);
