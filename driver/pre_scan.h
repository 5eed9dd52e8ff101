// The pre-scan of a list of words for the settings that must be known before
// the words are parsed: processor detection on or off, and the configuration
// suffix check of the decimal floating-point options.
#pragma once

extern int autoConfig;          // 1 at start: processor detection on
extern int autoConfigDecided;
extern int dfpConfigSuffixCheck; // 1 at start; -qdebug=dfp_noconfigsuffix clears it

// Scans the words from the last one back: the last of -qautoconfig and
// -qnoautoconfig decides (once for the run); -qdebug=dfp_noconfigsuffix
// anywhere clears the check.
void prescanOptions(int count, char** words);
