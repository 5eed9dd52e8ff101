// The help text through the pager and the version lines.
#pragma once

// The texts of -qversion; also written into the -qsaveopt version file.
extern const char productLine[];
extern const char versionLine[];
extern const char driverBuildLine[];

// Shows the first readable help file through the pager; exitStatus becomes
// the pager's status.
void showHelpText(const char** names, const char** paths);

[[noreturn]] void printVersionAndExit();
