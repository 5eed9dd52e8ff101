// The attribute table and the application of the stanza.
#include "configuration_attributes.h"
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "cleanup.h"
#include "command_line.h"
#include "configuration_file.h"
#include "install_paths.h"
#include "invocation.h"
#include "messages.h"
#include "programs.h"
#include "run_state.h"
#include "run_step.h"
#include "support.h"

ConfigAttribute AttributeTable[ATTRIBUTE_COUNT + 1] = {
    {"options", nullptr, nullptr, 1}, {"options32", nullptr, nullptr, 0},
    {"options32_bmaxdata", nullptr, nullptr, 0}, {"options64", nullptr, nullptr, 0},
    {"cppcomp", nullptr, nullptr, 0}, {"cppopt", nullptr, nullptr, 0}, {"as", nullptr, nullptr, 0},
    {"as_64", nullptr, nullptr, 0}, {"spu_as", nullptr, nullptr, 0}, {"asopt", nullptr, nullptr, 0},
    {"ld", nullptr, nullptr, 0}, {"ld_64", nullptr, nullptr, 0}, {"spu_ld", nullptr, nullptr, 0},
    {"embedspu", nullptr, nullptr, 0}, {"ldopt", nullptr, nullptr, 0},
    {"ldscript_opt", nullptr, nullptr, 0}, {"crt", nullptr, nullptr, 0},
    {"crt_64", nullptr, nullptr, 0}, {"mcrt", nullptr, nullptr, 0},
    {"mcrt_64", nullptr, nullptr, 0}, {"gcrt", nullptr, nullptr, 0},
    {"gcrt_64", nullptr, nullptr, 0}, {"csuffix", nullptr, nullptr, 0},
    {"osuffix", nullptr, nullptr, 0}, {"ssuffix", nullptr, nullptr, 0},
    {"Csuffix", nullptr, nullptr, 0}, {"libraries", nullptr, nullptr, 1},
    {"libraries_64", nullptr, nullptr, 1}, {"static_zq_libraries", nullptr, nullptr, 1},
    {"static_zq_libraries_64", nullptr, nullptr, 1}, {"libraries_pic", nullptr, nullptr, 1},
    {"libraries_noeh", nullptr, nullptr, 1}, {"libraries2", nullptr, nullptr, 1},
    {"libraries2_64", nullptr, nullptr, 1}, {"proflibs", nullptr, nullptr, 1},
    {"proflibs_64", nullptr, nullptr, 1}, {"hdlibs", nullptr, nullptr, 1},
    {"hdlibs_64", nullptr, nullptr, 1}, {"code", nullptr, nullptr, 0}, {"cc", nullptr, nullptr, 0},
    {"munch", nullptr, nullptr, 0}, {"inline", nullptr, nullptr, 0},
    {"cppfilt", nullptr, nullptr, 0}, {"codeopt", nullptr, nullptr, 0},
    {"inlineopt", nullptr, nullptr, 0}, {"zqC", nullptr, nullptr, 0}, {"list", nullptr, nullptr, 0},
    {"xslt", nullptr, nullptr, 0}, {"transforms", nullptr, nullptr, 0},
    {"listlibs", nullptr, nullptr, 0}, {"genhtml", nullptr, nullptr, 0},
    {"ccomp", nullptr, nullptr, 0}, {"cpp", nullptr, nullptr, 0}, {"cppinc", nullptr, nullptr, 0},
    {"zqCcopt", nullptr, nullptr, 1}, {"dis", nullptr, nullptr, 0}, {"bolt", nullptr, nullptr, 0},
    {"genexports", nullptr, nullptr, 0}, {"ipa", nullptr, nullptr, 0},
    {"zqc_c_stdinc", nullptr, nullptr, 0}, {"zqc_cpp_stdinc", nullptr, nullptr, 0},
    {"kel_path", nullptr, nullptr, 0}, {"modes_configure", nullptr, nullptr, 0},
    {"defaultmsg", nullptr, nullptr, 0}, {"gcc_path", nullptr, nullptr, 1},
    {"gcc_path_64", nullptr, nullptr, 1}, {"gcc_libs", nullptr, nullptr, 1},
    {"gcc_libs_64", nullptr, nullptr, 1}, {"gcc_cpp_libs", nullptr, nullptr, 1},
    {"gcc_cpp_libs_64", nullptr, nullptr, 1}, {"gcc_static_libs", nullptr, nullptr, 1},
    {"gcc_static_libs_64", nullptr, nullptr, 1}, {"gcc_shared_libs", nullptr, nullptr, 1},
    {"gcc_shared_libs_64", nullptr, nullptr, 1}, {"static_smplibraries", nullptr, nullptr, 1},
    {"static_smplibraries_64", nullptr, nullptr, 1}, {"gcc_c_stdinc", nullptr, nullptr, 0},
    {"gcc_c_stdinc_64", nullptr, nullptr, 0}, {"gcc_cpp_stdinc", nullptr, nullptr, 0},
    {"gcc_cpp_stdinc_64", nullptr, nullptr, 0}, {"crt2", nullptr, nullptr, 0},
    {"gcrt2", nullptr, nullptr, 0}, {"crt3", nullptr, nullptr, 0},
    {"gcc_static_libs_raw", nullptr, nullptr, 1}, {"__APPLE_CC__", nullptr, nullptr, 0},
    {"__GNUC__", nullptr, nullptr, 0}, {"__GNUC_MINOR__", nullptr, nullptr, 0},
    {"__GNUC_PATCHLEVEL__", nullptr, nullptr, 0}, {"zqc_c_complexgccinc", nullptr, nullptr, 0},
    {"zqc_c_complexgccinc_64", nullptr, nullptr, 0}, {"gcc_libdirs", nullptr, nullptr, 1},
    {"gcc_libdirs_64", nullptr, nullptr, 1}, {"gcc_libdirs_pic", nullptr, nullptr, 1},
    {"libdirs", nullptr, nullptr, 1}, {"libdirs_64", nullptr, nullptr, 1},
    {"crtp", nullptr, nullptr, 0}, {"crtp_64", nullptr, nullptr, 0}, {"crte", nullptr, nullptr, 0},
    {"crte_64", nullptr, nullptr, 0}, {"crtbegin", nullptr, nullptr, 0},
    {"crtbegin_64", nullptr, nullptr, 0}, {"crtbegin_s", nullptr, nullptr, 0},
    {"crtbegin_s_64", nullptr, nullptr, 0}, {"crtbegin_t", nullptr, nullptr, 0},
    {"crtbegin_t_64", nullptr, nullptr, 0}, {"crtend", nullptr, nullptr, 0},
    {"crtend_64", nullptr, nullptr, 0}, {"crtend_s", nullptr, nullptr, 0},
    {"crtend_s_64", nullptr, nullptr, 0}, {"crtsavres", nullptr, nullptr, 0},
    {"crtsavres_64", nullptr, nullptr, 0}, {"dynlib", nullptr, nullptr, 0},
    {"dynlib_64", nullptr, nullptr, 0}, {"smplibraries", nullptr, nullptr, 1},
    {"smplibraries_64", nullptr, nullptr, 1}, {"simdmathlibs", nullptr, nullptr, 1},
    {"optlibraries", nullptr, nullptr, 1}, {"palibraries", nullptr, nullptr, 1},
    {"resexp", nullptr, nullptr, 0}, {"os_variant", nullptr, nullptr, 0},
    {"os_major", nullptr, nullptr, 0}, {"os_minor", nullptr, nullptr, 0},
    {"artool", nullptr, nullptr, 0}, {"ldsysroot", nullptr, nullptr, 0},
    {"objcopy", nullptr, nullptr, 0}, {"readelf", nullptr, nullptr, 0},
    {"ldscript", nullptr, nullptr, 0}, {"prxfixup", nullptr, nullptr, 0},
    {"prxldscript", nullptr, nullptr, 0}, {"prxlibgen", nullptr, nullptr, 0},
    {"crt_noeh", nullptr, nullptr, 0}, {"mcrt_noeh", nullptr, nullptr, 0},
    {"gcrt_noeh", nullptr, nullptr, 0}, {"crt2_noeh", nullptr, nullptr, 0},
    {"crtp_noeh", nullptr, nullptr, 0}, {"crte_noeh", nullptr, nullptr, 0},
    {"crtbegin_noeh", nullptr, nullptr, 0}, {"crtbegin_s_noeh", nullptr, nullptr, 0},
    {"crtbegin_t_noeh", nullptr, nullptr, 0}, {"crtend_noeh", nullptr, nullptr, 0},
    {"crtend_s_noeh", nullptr, nullptr, 0}, {"gcc_libdirs_noeh", nullptr, nullptr, 1},
    {"use", nullptr, nullptr, 0},
    {nullptr, nullptr, nullptr, 0}};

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
char** options32List = nullptr;
char** options32BmaxdataList = nullptr;
char** options64List = nullptr;
const char* optionLetterSets[LETTER_ATTRIBUTE_COUNT] = {};

// The option lists fed by the letter attributes, by position: 0 front ends,
// 1 (read by no step), 2 back end, 3 (read by no step); ldopt goes to the link handler.
static const char* const LetterAttributes[LETTER_ATTRIBUTE_COUNT] = {
    "cppopt", "codeopt", "inlineopt", "asopt", "ldopt"};

static const char* const SharedLibraryToolCpp = "makeC++SharedLib";
static const char* const SharedLibraryToolC = "ld";

int findAttribute(const char* name, std::size_t length) {
  static const std::unordered_map<std::string_view, int> rows = [] {
    std::unordered_map<std::string_view, int> map;
    for (int i = 0; AttributeTable[i].name != nullptr; ++i) map.emplace(AttributeTable[i].name, i);
    return map;
  }();
  auto found = rows.find(std::string_view(name, length));
  return found == rows.end() ? -1 : found->second;
}

const char* attributeValue(const char* name) {
  int row = findAttribute(name, std::strlen(name));
  return row < 0 ? nullptr : AttributeTable[row].value;
}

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

  // The option words are kept by the option lists, so they live in a copy of
  // their own for the whole run; the table keeps the value as gathered.
  if (const char* options = attributeValue("options")) applyOptionList(0, xstrdup(options));

  if (const char* value = attributeValue("options32")) options32List = splitCommaList(value);
  if (const char* value = attributeValue("options32_bmaxdata"))
    options32BmaxdataList = splitCommaList(value);
  if (const char* value = attributeValue("options64")) options64List = splitCommaList(value);

  copyToolPath("ipa", TOOL_IPA);
  copyToolPath("bolt", TOOL_BOLT);
  if (const char* value = attributeValue("ldsysroot")) linkerSysroot = xstrdup(value);
  copyToolPath("objcopy", TOOL_OBJCOPY);
  copyToolPath("readelf", TOOL_READELF);

  exportToolEnvironment();
}

int parseConfiguredLetterOption(int argc, char** argv) {
  char letter = *currentOptionText;
  if (letter == '\0' || letter == ':') return 0;
  int index = 0;
  const char* found = nullptr;
  for (; index < LETTER_ATTRIBUTE_COUNT; ++index) {
    if (optionLetterSets[index] != nullptr &&
        (found = std::strchr(optionLetterSets[index], letter)) != nullptr)
      break;
  }
  if (found == nullptr) return 0;

  // `text` is the letter with its value; the walk goes on behind it.
  char* text = currentOptionText;
  std::size_t length = 1;
  if (found[1] == ':') {
    if (currentOptionText[1] != '\0') {
      length = std::strlen(currentOptionText);
    } else if (argumentIndex + 1 < argc && argv[argumentIndex + 1] != nullptr &&
               argv[argumentIndex + 1][0] != '-') {
      ++argumentIndex;
      const char* next = argv[argumentIndex];
      length = 1 + std::strlen(next);
      text = static_cast<char*>(xmalloc(length + 1));
      text[0] = letter;
      std::memcpy(text + 1, next, length);
    } else {
      printMessage(parsingConfigurationOptions ? MSG_CONFIG_NEEDS_VALUE : MSG_NEEDS_VALUE,
                   SEV_SEVERE, letter);
      cleanupAndExit(40);
    }
  }

  if (index == LETTER_LDOPT) {
    currentOptionText = text;
    handleLinkOption(FLAG_OPTION_ROWS, static_cast<int>(length));
  } else {
    addToOptionList(index, makeDashOption(text, static_cast<int>(length)));
  }
  currentOptionText = text + length;
  return 1;
}

std::vector<char*> splitOptionWords(char* text) {
  std::vector<char*> words;
  char* out = text;
  char* word = text;
  for (char* in = text;; ++in) {
    if (*in == '\\' && in[1] == ',') {
      *out++ = ',';
      ++in;
    } else if (*in == ',' || *in == '\0') {
      bool last = *in == '\0';
      *out = '\0';
      if (!last || *word != '\0') words.push_back(word);
      if (last) break;
      while (in[1] == ' ' || in[1] == '\t') ++in;
      out = in + 1;
      word = out;
    } else {
      *out++ = *in;
    }
  }
  return words;
}

void applyOptionList(int mode, char* text) {
  if (text == nullptr) return;
  std::vector<char*> words = splitOptionWords(text);
  if (mode == PROG_STEP) {
    for (char* word : words) addToOptionList(PROG_STEP, word);
    return;
  }
  int count = static_cast<int>(words.size());
  words.push_back(nullptr);
  char** argv = words.data();
  for (argumentIndex = 0; argumentIndex < count; ++argumentIndex) {
    char* word = argv[argumentIndex];
    if (word[0] != '-') {
      printMessage(MSG_CONFIG_NO_DASH, SEV_SEVERE, word);
      cleanupAndExit(41);
    }
    if (word[1] == 'G') {
      printMessage(MSG_CONFIG_SHARED, SEV_SEVERE,
                   languageMode == 2 ? SharedLibraryToolCpp : SharedLibraryToolC);
      cleanupAndExit(41);
    }
    currentOptionText = word + 1;
    while (*currentOptionText != '\0') {
      const char* before = currentOptionText;
      if (!parseConfiguredLetterOption(count, argv)) parseFlagOption(count, argv);
      // A parser that consumed nothing would loop here for ever.
      if (currentOptionText == before) break;
    }
  }
}

const char* modeToolPath(int slot, const char* attribute32, const char* attribute64) {
  const char* value = attributeValue(addressMode == 2 ? attribute64 : attribute32);
  if (value) {
    char buffer[kGccPathBufferSize];
    ToolPathTable[slot] = expandGccPath(value, buffer, kGccPathBufferSize);
  }
  return ToolPathTable[slot];
}
