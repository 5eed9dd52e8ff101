// Optimization levels and the debug flags of the single-dash table, and what
// the high optimization levels imply.
#pragma once

extern int optimizationLevel;   // 0 to 5, the level last set

// What the levels imply and the -q options they depend on (the value at
// start in brackets); the -q handler sets them.
extern int ipaRequested;               // [0] -qipa forms; -qnoipa clears
extern int ipaTurnedOff;               // [0] -qnoipa after the last -qipa
extern int hotRequested;               // [0] -qhot forms; -qnohot clears
extern int hotGiven;                   // [0] -qhot or -qnohot seen
// The -M row and -qmakedep.
extern int dependencyOutput;    // -M, -qmakedep

// Rows "ae", "M", "a", "g0" to "g9", "g", "ma", "O0" to "O3" and "O".
void handleOptimizeAndDebugFlag(int row, int length);
// Rows "O4" and "O5": the level and its implications; the word reaches no step.
void setOptimizeLevel4(int row, int length);
void setOptimizeLevel5(int row, int length);
// Levels 4 and 5: -O3, processor detection, interprocedural and high-order
// transformations.
void applyHighOptimizationImplications();
// Level 3 turns high-order transformations on unless -qhot/-qnohot decided.
void implyHotForO3();
