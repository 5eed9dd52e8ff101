// The second half of a run, after the command-line walk: settling the
// request, the source loops, the link decision and the end.
#pragma once

// Returns the listing-report kinds asked for (0 for none).
unsigned settleRequest();
void runSourceLoops(unsigned reportKinds);
void linkIfRequested(unsigned reportKinds);
[[noreturn]] void endRun();

// Where the preprocessed text of the ".S" file `source` goes: under -P
// without -E its base name with the suffix "i", else `temp` + ".s".
char* preprocessedAssemblerName(const char* source, const char* temp, int keepInCurrentDirectory);

// The assembler options of the address mode, appended before each assembler run.
void appendAssemblerModeOptions();
