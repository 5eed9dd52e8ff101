// Output file names, listing files and their assembly from the step pieces.
#pragma once
#include <cstdio>
#include <string>

extern char* listingBase;        // "zqcL" temporary of the current source
// The current source's pieces, NULL until named: front end, interprocedural
// compile step, back end (LISTING_PIECE_* below).
extern char* listingPieces[3];
enum { LISTING_PIECE_FRONT_END = 0, LISTING_PIECE_IPA = 1, LISTING_PIECE_BACK_END = 2 };

// Names the current source's listing base (once per source) and its pieces:
// the front-end piece only while listingPrint is set, the interprocedural and
// back-end pieces always. The files are made only when a step may write a
// listing (listingRequested, or a "-q" listing option among the front end's
// command so far or the back end's or interprocedural compile step's
// options), and under -# only with -qkeeptmp; otherwise the names are
// registered without files (isNamedOnly), as under -#. Each piece is made
// empty by the driver itself (exclusive, no symbolic link followed, 0600,
// registered), so a name in a shared temporary directory cannot be planted
// beforehand. Call it in every front-end build once its options are added,
// then pass listingPieces[i], or "/dev/null" where that is NULL; pieces
// already named are kept.
void prepareListingPieces();

// Assembles the current source's listing, deletes its pieces and forgets them.
void cleanupSourceTemporaries();
// Removes the listing base and pieces of the current file and forgets them.
void removeListingPieces();
// A piece only named that a step wrote anyway (a regular file of the run's
// user) is removed as a made one would be; under -# nothing ran to write it.
void removeWrittenPiece(const char* name);
// Whether name ends in "." and the suffix of the "a" or "so" SuffixTable row.
bool hasLibrarySuffix(const char* name);

// The object name of a source: a copy of outputFile under -c without -S,
// else [outputDirectory "/"] (under -c without -S) + the base name with its
// last suffix replaced by `suffix`.
char* objectOutputName(const char* source, const char* suffix);
// The same for the -S output: the conditions are -S in place of -c without -S.
char* assemblerOutputName(const char* source, const char* suffix);
// The "-MF" argument of the front end.
char* dependencyFileOption(const char* source, const char* suffix);
// A file name as a step argument: "./" in front when it begins with "-", so
// that the step does not take it for an option.
std::string fileArgument(const char* name);
// The -S output that the disassembler writes for a source.
char* disassemblyOutputName(const char* source);
// The object the disassembler reads: the base name with the suffix "o",
// "./" in front when it begins with "-".
char* disassemblyInputName(const char* source);
// The listing file of a source in the current directory, or "/dev/null" under -qnoprint.
char* listingFileName(const char* source);
// Cuts name in place to pathMax, or its last component to nameMax (warning 35).
void checkNameLength(char* name);
// 1 after reporting (43) an existing output that cannot be written, else 0.
int outputNotWritable(const char* name);
// Copies from into to through the caller's 4096-byte buffer: 0, -1 read error, -2 write error.
int copyStream(FILE* from, FILE* to, char* buffer);
// Builds the listing file of currentSource from its pieces.
void assembleListingFile();
