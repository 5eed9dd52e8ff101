// The source compile steps: front ends, back end, interprocedural compile step.
#pragma once

extern char* asmObjectListFile;  // the current source's "zqcAS" temporary
