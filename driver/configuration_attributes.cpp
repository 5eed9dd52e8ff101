// The configured settings and the application of the stanza.
#include "configuration_attributes.h"
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "attribute_table.h"
#include "cleanup.h"
#include "configuration_file.h"
#include "messages.h"
#include "programs.h"
#include "run_state.h"
#include "support.h"
#include "install_paths.h"

const char* ToolPathTable[TOOL_SLOT_COUNT] = {
    "kel.txt", "/lib/crt0.o", "/exe/zqclist", "/exe/xalan", "/listings/", "/lib/",
    "/bin/genhtml", "/exe/dis", "/bin/ld", "/bin/as", "/exe/bolt", "/exe/artool",
    "/exe/zqCcode", "/exe/zqCentry", "/lib/crt0_64.o", "/lib/mcrt0.o", "/lib/mcrt0_64.o",
    "/lib/gcrt0.o", "/lib/gcrt0_64.o", "/bin/CreateExportList", "/bin/zqC",
    "/exe/zqCinline", "/bin/c++filt", "/exe/zqcentry", "/exe/zqCcpp", "/include",
    "/include", "/include", "", "-qlanglvl=extc89,-qcpluscmt,-qkeyword=inline,-qansialias",
    "/etc/res.exp", "/exe/ipa", "objcopy", "readelf"};

const char* spuAssemblerPath = nullptr;
const char* spuLinkerPath = nullptr;
const char* spuEmbedderPath = nullptr;

const char* LinkFileTable[LINK_FILE_COUNT] = {};
static const char* const LinkFileAttributes[LINK_FILE_COUNT] = {
    "crtp", "crtp_64", "crt2", "crt3", "crte", "crte_64", "crtbegin", "crtbegin_64",
    "crtbegin_s", "crtbegin_s_64", "crtbegin_t", "crtbegin_t_64", "crtend", "crtend_64",
    "crtend_s", "crtend_s_64", "crtsavres", "crtsavres_64", "crt_noeh", "mcrt_noeh",
    "gcrt_noeh", "crt2_noeh", "crtp_noeh", "crte_noeh", "crtbegin_noeh", "crtbegin_s_noeh",
    "crtbegin_t_noeh", "crtend_noeh", "crtend_s_noeh"};

const char* IncludeDirectoryTable[INCLUDE_SLOT_COUNT] = {
    "/include", "/include", "/include", "/include", "/include", "/include"};
static const char* const IncludeAttributes[INCLUDE_SLOT_COUNT] = {
    "zqc_c_stdinc", "zqc_cpp_stdinc", "gcc_c_stdinc", "gcc_c_stdinc_64", "gcc_cpp_stdinc",
    "gcc_cpp_stdinc_64"};

const char* defaultMessageDirectory = ZQ_DEFAULT_MSG_DIR;
const char* gccVersionParts[3] = {nullptr, nullptr, nullptr};
const char* modesConfigure = nullptr;
char* linkerSysroot = nullptr;
char** options32List = nullptr;
char** options32BmaxdataList = nullptr;
char** options64List = nullptr;
const char* optionLetterSets[LETTER_ATTRIBUTE_COUNT] = {};

// The option lists fed by the letter attributes, by position: 0 front ends,
// 1 (read by no step), 2 back end, 3 (read by no step); ldopt goes to the link handler.
static const char* const LetterAttributes[LETTER_ATTRIBUTE_COUNT] = {
    "cppopt", "codeopt", "inlineopt", "asopt", "ldopt"};

static void copyAttribute(const char* name, const char** target) {
  const char* value = attributeValue(name);
  if (value != nullptr) *target = value;
}

static void copyToolPath(const char* name, int slot) { copyAttribute(name, &ToolPathTable[slot]); }

const char* stripAttributeQuotes(const char* name) {
  const char* value = attributeValue(name);
  if (value == nullptr) return nullptr;
  std::size_t length = std::strlen(value);
  const char* closing = value[0] == '"' ? std::strchr(value + 1, '"') : nullptr;
  if (closing == nullptr || closing != value + length - 1) {
    printMessage(MSG_LETTERS_NOT_QUOTED, SEV_SEVERE, name, value);
    cleanupAndExit(40);
  }
  return copyText(value + 1, length - 2);
}

static void stripLetterAttribute(int index) {
  const char* letters = stripAttributeQuotes(LetterAttributes[index]);
  if (letters != nullptr) optionLetterSets[index] = letters;
}

void applyConfiguration() {
  copyToolPath("list", TOOL_LIST);
  copyToolPath("xslt", TOOL_XSLT);
  copyToolPath("transforms", TOOL_TRANSFORMS);
  copyToolPath("listlibs", TOOL_LISTLIBS);
  copyToolPath("genhtml", TOOL_GENHTML);
  copyToolPath("artool", TOOL_ARTOOL);
  copyAttribute("spu_as", &spuAssemblerPath);
  copyToolPath("cppcomp", TOOL_CPPCOMP);
  copyToolPath("as", TOOL_AS);
  copyToolPath("ld", TOOL_LD);
  copyAttribute("spu_ld", &spuLinkerPath);
  copyAttribute("embedspu", &spuEmbedderPath);
  stripLetterAttribute(0);
  stripLetterAttribute(3);
  stripLetterAttribute(4);
  copyToolPath("crt", TOOL_CRT);
  copyToolPath("crt_64", TOOL_CRT_64);
  copyToolPath("mcrt", TOOL_MCRT);
  copyToolPath("mcrt_64", TOOL_MCRT_64);
  copyToolPath("gcrt", TOOL_GCRT);
  copyToolPath("gcrt_64", TOOL_GCRT_64);
  for (int i = 0; i < LINK_FILE_COUNT; ++i) copyAttribute(LinkFileAttributes[i], &LinkFileTable[i]);
  copyAttribute("csuffix", &SuffixTable[SUFFIX_ROW_C].suffix);
  copyAttribute("osuffix", &SuffixTable[SUFFIX_ROW_O].suffix);
  copyAttribute("ssuffix", &SuffixTable[SUFFIX_ROW_S].suffix);
  copyAttribute("Csuffix", &SuffixTable[SUFFIX_ROW_BIG_C].suffix);
  copyToolPath("dis", TOOL_DIS);
  copyToolPath("genexports", TOOL_GENEXPORTS);
  stripLetterAttribute(1);
  stripLetterAttribute(2);
  copyToolPath("zqC", TOOL_ZQC);
  copyToolPath("code", TOOL_CODE);
  copyToolPath("inline", TOOL_INLINE);
  copyToolPath("cppfilt", TOOL_CPPFILT);
  copyToolPath("ccomp", TOOL_CCOMP);
  copyToolPath("cpp", TOOL_CPP);
  copyToolPath("cppinc", TOOL_CPPINC);
  for (int i = 0; i < INCLUDE_SLOT_COUNT; ++i)
    copyAttribute(IncludeAttributes[i], &IncludeDirectoryTable[i]);
  copyAttribute("defaultmsg", &defaultMessageDirectory);
  copyToolPath("zqc_c_complexgccinc", TOOL_COMPLEXGCCINC);
  copyToolPath("zqc_c_complexgccinc_64", TOOL_COMPLEXGCCINC_64);
  copyToolPath("kel_path", TOOL_KEL_PATH);
  copyToolPath("zqCcopt", TOOL_ZQCCOPT);
  copyToolPath("resexp", TOOL_RESEXP);
  copyAttribute("__GNUC__", &gccVersionParts[0]);
  copyAttribute("__GNUC_MINOR__", &gccVersionParts[1]);
  copyAttribute("__GNUC_PATCHLEVEL__", &gccVersionParts[2]);
  copyAttribute("modes_configure", &modesConfigure);

}

void applyConfigurationAfterOptions() {
  if (const char* value = attributeValue("options32")) options32List = splitCommaList(value);
  if (const char* value = attributeValue("options32_bmaxdata"))
    options32BmaxdataList = splitCommaList(value);
  if (const char* value = attributeValue("options64")) options64List = splitCommaList(value);

  copyToolPath("ipa", TOOL_IPA);
  copyToolPath("bolt", TOOL_BOLT);
  if (const char* value = attributeValue("ldsysroot")) linkerSysroot = xstrdup(value);
  copyToolPath("objcopy", TOOL_OBJCOPY);
  copyToolPath("readelf", TOOL_READELF);
}

const char* modeToolPath(int slot, const char* attribute32, const char* attribute64) {
  const char* value = attributeValue(addressMode == 2 ? attribute64 : attribute32);
  if (value) {
    char buffer[kGccPathBufferSize];
    ToolPathTable[slot] = expandGccPath(value, buffer, kGccPathBufferSize);
  }
  return ToolPathTable[slot];
}
