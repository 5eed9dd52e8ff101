// The link step and the stripping of interprocedural sections.
#pragma once
#include "listing_reports.h"
#include "option_framework.h"
#include "programs.h"

// Set once the -qsmp library group is in the link command.
extern int smpLibrariesAdded;

// Completes the C++ template instantiations, then links through ipa "-link"
// (program 9) or the linker (program 5); returns the link's status.
int buildAndRunLink(ListingBase** report, unsigned reportKinds, DriverCommandLineProcessor& processor);
// The library groups that depend on the language, -qsmp and static libgcc.
void addLinkLibraries();
void sortStrings(char** array, int n);
int linkInputsNeedIpaLink(FileList* inputs);
int listFileNeedsIpaLink(const char* path);
// Removes the ".ipa" and ".ipa.<k>" sections from the link output.
void stripIpaSections();

// The pieces of the link command chosen by address mode and settings.
enum LinkPiece {
  PIECE_START_FILE, PIECE_SECOND_START_FILE, PIECE_BEGIN_FILE, PIECE_LIBRARY_DIRS,
  PIECE_GCC_LIBRARY_DIRS, PIECE_OPT_LIBRARIES, PIECE_SMP_LIBRARIES, PIECE_DYNAMIC_LINKER,
  PIECE_ZQ_LIBRARIES, PIECE_GCC_LIBRARIES, PIECE_PROFILING_LIBRARIES, PIECE_LIBRARIES2,
  PIECE_SAVRES_FILE, PIECE_END_FILE, PIECE_CRTE_FILE, PIECE_GCC_CPP_LIBRARIES,
  PIECE_GCC_RUNTIME_LIBRARIES
};

// The settings a row may require, computed once per link.
enum LinkCondition : unsigned {
  IF_PROFILE_P = 1u << 0,      // -p
  IF_PROFILE_PG = 1u << 1,     // -pg
  IF_PROFILED = 1u << 2,       // -p or -pg
  IF_RAW = 1u << 3,            // -qraw
  IF_STDMAIN = 1u << 4,        // -qstdmain
  IF_NOEH = 1u << 5,           // -qnoeh
  IF_NOEH_START_FILES = 1u << 6,  // -qnoeh with crt_noeh, mcrt_noeh, gcrt_noeh all set
  IF_SPU = 1u << 7,
  IF_SPU_PIC = 1u << 8,        // SPU mode, -qpic and the cellos variant
  IF_STATIC = 1u << 9,         // -qstaticlink
  IF_SHARED = 1u << 10,        // -G, -qmkshrobj
  IF_STATIC_ZQ = 1u << 11,     // the static variants of the suite's libraries
  IF_STATIC_GCC = 1u << 12     // -qstaticlink or the static gcc libraries
};

enum LinkMode { MODE_32 = 1, MODE_64 = 2, MODE_ANY = 3 };

enum LinkForm {
  FORM_FILE,            // one argument, expanded
  FORM_NONEMPTY_FILE,   // the same, left out when empty
  FORM_LIST,            // comma list, expanded
  FORM_CONFIGURED_LIST  // comma list as configured
};

// The first row of a piece whose mode and conditions hold and whose guard
// attributes are all set is the choice; its attribute may still be unset.
struct LinkChoiceRow {
  int piece;
  int modes;
  unsigned conditions;
  const char* guards[2];
  const char* attribute;
  int form;
};
extern const LinkChoiceRow LinkChoiceTable[];

// NULL when no row applies.
const LinkChoiceRow* chooseLinkPiece(int piece, bool mode64, unsigned conditions);
// The attribute's value, or the built-in default of the start files that have one.
const char* linkAttributeValue(const char* name);
