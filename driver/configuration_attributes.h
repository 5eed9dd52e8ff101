// The tool-path slots and the other settings the configuration gives, with
// their defaults, and the application of the chosen stanza's attributes.
#pragma once

// The tool slot, replaced first by the $gcc_path-expanded attribute of the
// address mode (`attribute64` in 64-bit mode) when the stanza sets it; the
// slot keeps the expanded path for the run.
const char* modeToolPath(int slot, const char* attribute32, const char* attribute64);
enum ToolPathSlot {
  TOOL_HELP_FILE = 0, TOOL_CRT, TOOL_LIST, TOOL_XSLT, TOOL_TRANSFORMS, TOOL_LISTLIBS,
  TOOL_GENHTML, TOOL_DIS, TOOL_LD, TOOL_AS, TOOL_BOLT, TOOL_ARTOOL, TOOL_CODE,
  TOOL_CPPCOMP, TOOL_CRT_64, TOOL_MCRT, TOOL_MCRT_64, TOOL_GCRT, TOOL_GCRT_64,
  TOOL_GENEXPORTS, TOOL_ZQC, TOOL_INLINE, TOOL_CPPFILT, TOOL_CCOMP, TOOL_CPP,
  TOOL_CPPINC, TOOL_COMPLEXGCCINC, TOOL_COMPLEXGCCINC_64, TOOL_KEL_PATH,
  TOOL_ZQCCOPT, TOOL_RESEXP, TOOL_IPA, TOOL_OBJCOPY, TOOL_READELF,
  TOOL_SLOT_COUNT
};
extern const char* ToolPathTable[TOOL_SLOT_COUNT];

// SPU assembler, linker and embedder (`spu_as`, `spu_ld`, `embedspu`); NULL when unset.
extern const char* spuAssemblerPath;
extern const char* spuLinkerPath;
extern const char* spuEmbedderPath;

// Start-up and end objects of the link without a built-in default; NULL when unset.
enum LinkFileSlot {
  LINK_CRTP = 0, LINK_CRTP_64, LINK_CRT2, LINK_CRT3, LINK_CRTE, LINK_CRTE_64,
  LINK_CRTBEGIN, LINK_CRTBEGIN_64, LINK_CRTBEGIN_S, LINK_CRTBEGIN_S_64,
  LINK_CRTBEGIN_T, LINK_CRTBEGIN_T_64, LINK_CRTEND, LINK_CRTEND_64, LINK_CRTEND_S,
  LINK_CRTEND_S_64, LINK_CRTSAVRES, LINK_CRTSAVRES_64, LINK_CRT_NOEH, LINK_MCRT_NOEH,
  LINK_GCRT_NOEH, LINK_CRT2_NOEH, LINK_CRTP_NOEH, LINK_CRTE_NOEH, LINK_CRTBEGIN_NOEH,
  LINK_CRTBEGIN_S_NOEH, LINK_CRTBEGIN_T_NOEH, LINK_CRTEND_NOEH, LINK_CRTEND_S_NOEH,
  LINK_FILE_COUNT
};
extern const char* LinkFileTable[LINK_FILE_COUNT];

// Include directories of the compile steps; "/include" each until configured.
enum IncludeSlot {
  INCLUDE_ZQC_C = 0, INCLUDE_ZQC_CPP, INCLUDE_GCC_C, INCLUDE_GCC_C_64, INCLUDE_GCC_CPP,
  INCLUDE_GCC_CPP_64, INCLUDE_SLOT_COUNT
};
extern const char* IncludeDirectoryTable[INCLUDE_SLOT_COUNT];

// The message directory (`defaultmsg`); the installation's en_US directory until configured.
extern const char* defaultMessageDirectory;
// `__GNUC__`, `__GNUC_MINOR__`, `__GNUC_PATCHLEVEL__`; NULL when unset.
extern const char* gccVersionParts[3];
extern const char* modesConfigure;
extern char* linkerSysroot;     // ldsysroot, or a -W item "--sysroot=<dir>"

// `options32`, `options32_bmaxdata`, `options64` split at commas; NULL when unset.
extern char** options32List;
extern char** options32BmaxdataList;
extern char** options64List;

// The letters of `cppopt`, `codeopt`, `inlineopt`, `asopt`, `ldopt` without their
// quotes, in this order; NULL when unset. Index = the option list a letter feeds.
enum { LETTER_ATTRIBUTE_COUNT = 5, LETTER_LDOPT = 4 };
extern const char* optionLetterSets[LETTER_ATTRIBUTE_COUNT];

// The stanza's attributes take effect in two parts, with its options between
// them: tool paths, files, suffixes, letters, include directories and
// versions first; then the address-mode option lists, the interprocedural
// and link tools and the linker's sysroot.
void applyConfiguration();
void applyConfigurationAfterOptions();
// Checks that the attribute's value is wholly in double quotes (message 6,
// exit 40 otherwise) and returns a copy without them; NULL when unset.
const char* stripAttributeQuotes(const char* name);
