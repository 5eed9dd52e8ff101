// Output file names, listing files and their assembly from the step pieces.
#pragma once

extern char* listingBase;        // "zqcL" temporary of the current source
extern char* listingPieces[3];   // front-end, interprocedural and back-end pieces

// not yet built: removes the listing base and pieces without assembling a listing.
void cleanupSourceTemporaries();
// Removes the listing base and pieces of the current file and forgets them.
void removeListingPieces();
int findLastSeparator(const char* path);

// The object name of a source: a copy of outputFile under -c without -S,
// else [outputDirectory "/"] (under -c without -S) + the base name with its
// last suffix replaced by `suffix`.
char* objectOutputName(const char* source, const char* suffix);
// The base name of `path` (after its last "/") with its last suffix replaced
// by `suffix`, or "." and `suffix` appended when it has none.
char* replaceSuffix(const char* path, const char* suffix);
// The -S output that the disassembler writes for a source.
char* disassemblyOutputName(const char* source);
// The object the disassembler reads: the base name with the suffix "o",
// "./" in front when it begins with "-".
char* disassemblyInputName(const char* source);
// The link output that -o names: outputFile, or "a.out" / "shr.o" in outputDirectory.
char* defaultExecutableName();
