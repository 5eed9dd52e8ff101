// The -q option handler and the settings of the -q options.
#pragma once

// Settings of the -q options (the value at start in the comment's brackets).
extern int reportRequested;            // [0] -qreport, -qnoreport
extern int asmAsRequested;             // [0] -qasm_as
extern char* asmAsPath;                // [NULL] the -qasm_as= value, "" without one
extern int spuPicRequested;            // [0] -qpic, -qnopic in SPU mode
extern int spuStdMain;                 // [0] -qstdmain in SPU mode
extern int rawStartFiles;              // [0] -qraw, -qnoraw (cellos, SPU mode)
extern int noExceptionHandling;        // [0] -qnoeh, -qeh (cellos, PPU mode)
extern int linkDefaultLibraries;       // [1] -qlib, -qnolib
extern int linkStartFiles;             // [1] -qcrt, -qnocrt
extern int checkWcode;                 // [0] -qdebug=checkwcode
extern char* wcodeCheckerCommand;      // ["dor301"] -qdebug=checkwcode=<command>
extern int registryTrace;              // [0] -qdebug=trtrace
extern int registryRecompileAfterCpp;  // [0] -qdebug=trcrcmp sets, -qdebug=trlrcmp clears
extern int transactionalMemory;        // [0] -qtm, -qtm=stm; -qnotm clears
extern int hardwareTransactionalMemory;// [0] -qtm under the hvz os_variant
extern int ipaGiven;                   // [0] -qipa or -qnoipa seen
extern int ipaOverlay;                 // [0] -qipa=overlay in PPU or SPU mode
extern int smpRequested;               // [0] -qsmp forms; -qnosmp clears
extern int smpNoOpt;                   // [0] the latest -qsmp value holds "noopt"
extern int staticLink;                 // [0] -qstaticlink
extern int sharedZqLibraries;          // [1] 0 after -qstaticlink=zqlibs
extern int ignoredNoStaticLibgcc;      // [0] -qnostaticlink=libgcc under -qstaticlink
extern int ignoredNoStaticZqLibraries; // [0] -qnostaticlink=zqlibs under -qstaticlink
extern char* tempincDirectory;         // [NULL] -qtempinc, -qtempinc=
extern char* templateRegistryFile;     // [NULL] -qtemplateregistry, -qtemplateregistry=
extern int templateInstantiation;      // [1] -qtmplinst forms
extern int templateRecompile;          // [1] -qnotemplaterecompile clears
extern int syntaxOnly;                 // [0] -qsyntaxonly
extern int versionRequested;           // [0] -qversion; -qnoversion clears
extern int versionVerbose;             // [0] -qversion=verbose
extern int hvxMode;                    // [0] -qhvx
extern int pdf1Requested;              // [0] -qpdf1; -qnopdf1 clears
extern int pdf2Requested;              // [0] -qpdf2; -qnopdf2 clears
extern int listingPrint;               // [1] -qnoprint clears
extern int listingRequested;           // [0] a listing option of kind 1
// Shared with the single-dash options: -p, -pg and -qp...; -G and -qmkshrobj; -+.
extern int profilingKind;       // 1 -p, 2 -pg
extern int sharedOutput;        // -G, -qmkshrobj
extern int plusOptionGiven;     // -+
extern int sourceTypeGiven;            // [0] -qsourcetype

// Listing options, matched by prefix in table order.
enum ListingKind { LISTING_NONE = 0, LISTING_REQUEST = 1, LISTING_NOPRINT = 2 };
struct ListingOption {
  const char* name;
  int kind;
};
extern const ListingOption ListingOptionTable[7];
// The kind of the first row whose name begins `text`, LISTING_NONE when none.
int listingOptionKind(const char* text);

// The handler of the FlagOptionTable row "q": `currentOptionText` holds the
// option text behind the "-", `length` characters of it consumed.
void handleQOption(int row, int length);
// The row "G", and -qmkshrobj: a shared object, its front end told -qpic=small.
void handleSharedOption(int row, int length);

// Whether a passed -q option (text behind the "-") also goes to the
// interprocedural link step.
bool passToIpaLinkStep(const char* optionText, int length);
