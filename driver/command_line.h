// The single-dash option table, the command-line walk and its handlers.
#pragma once

enum FlagOptionFlags {
  FLAG_TAKES_VALUE = 2,
  FLAG_OPTIONAL_VALUE = 4,
  FLAG_NOT_RECORDED = 8
};

struct FlagOption {
  const char* name;
  unsigned short flags;
  unsigned short count;   // times given, configuration and command line together
  void (*handler)(int row, int length);
};

// Row numbers of the FlagOptionTable, in match order.
enum FlagRow {
  ROW_pg = 0, ROW_ae, ROW_nc, ROW_B, ROW_c, ROW_F, ROW_G, ROW_S, ROW_t, ROW_v,
  ROW_V, ROW_W, ROW_hash, ROW_plus, ROW_C_bang, ROW_C, ROW_D, ROW_E, ROW_I, ROW_MF,
  ROW_M, ROW_P, ROW_U, ROW_a, ROW_g0, ROW_g1, ROW_g2, ROW_g3, ROW_g4, ROW_g5,
  ROW_g6, ROW_g7, ROW_g8, ROW_g9, ROW_g, ROW_p, ROW_q, ROW_ma, ROW_k, ROW_r,
  ROW_s, ROW_e, ROW_h, ROW_o, ROW_l, ROW_u, ROW_L, ROW_R, ROW_w, ROW_y,
  ROW_O0, ROW_O1, ROW_O2, ROW_O3, ROW_O4, ROW_O5, ROW_O, ROW_Q,
  FLAG_OPTION_ROWS  // 58
};

// 58 rows and a row with a NULL name.
extern FlagOption FlagOptionTable[FLAG_OPTION_ROWS + 1];

// How often the option of `row` was given.
inline int optionCount(int row) { return FlagOptionTable[row].count; }
inline bool optionGiven(int row) { return FlagOptionTable[row].count > 0; }

// Settings of the single-dash options (zero or NULL at start unless noted).
extern int keepComments;        // -C 1, -C! 0
extern char* dependencyFile;    // -MF
extern char* outputFile;        // -o naming a file
extern char* outputDirectory;   // -o naming a directory
extern char* linkOutputName;    // the link output the last -o named
extern int stripOutput;         // -s
extern int relocatableLink;     // -r
extern int passQyToLinker;      // 1 at start; -Qn clears it
extern int forceCppSources;     // -+
extern unsigned short unknownSuffixSeen;

void processCommandLine(int argc, char** argv);
// A word of the configured option letters (cppopt, codeopt, inlineopt, asopt,
// ldopt) at currentOptionText: 1 when it was one, 0 otherwise.
int parseConfiguredLetterOption(int argc, char** argv);
// The words of an option list applied: to the command being built (mode 6),
// or else parsed as the configuration's options.
void applyOptionList(int mode, char* text);
// The configuration's `options` attribute, parsed as the walk parses words.
void applyConfiguredOptions();
// The link output that -o names: outputFile, or "a.out" / "shr.o" in outputDirectory.
char* defaultExecutableName();

void parseFlagOption(int argc, char** argv);
char* fetchOptionArgument(int argc, char** argv, int nameLength);
char* fetchOptionValue(int argc, char** argv);
void propagateReportOption();
bool frontEndHasDebugOption(const char* word);
bool objectNeedsIpaLink(const char* path);
int setOutputTarget(char* value, char** file, char** directory);
void checkSearchDirectory(char* optionText);

void handleProfileOption(int row, int length);
void handleOptionS(int row, int length);
void handlePreprocessorOption(int row, int length);
void forwardToPreprocessorHandler(int row, int length);
void handleInlineOption(int row, int length);
void handleOptionW(int row, int length);
void handleLinkOption(int row, int length);
// -#, -v and -V: the display state that every floor reads.
void handleDisplayOption(int row, int length);
