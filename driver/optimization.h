// Optimization levels and the debug flags of the single-dash table.
//
// Not yet built: the handlers below only record the option word in the
// front-end list and set optimizationLevel; the implications of the high
// levels (interprocedural and high-order transformations, processor
// detection) and the interprocedural link list are still to come.
#pragma once

extern int optimizationLevel;   // 0 to 5, the level last set

// Rows "ae", "M", "a", "g0" to "g9", "g", "ma", "O0" to "O3" and "O".
void handleOptimizeAndDebugFlag(int row, int length);
// Rows "O4" and "O5".
void setOptimizeLevel4(int row, int length);
void setOptimizeLevel5(int row, int length);
void applyHighOptimizationImplications();
void implyHotForO3();
