// The configured settings and the application of the stanza.
#include "configuration_attributes.h"
#include <array>
#include <cstring>
#include <string_view>
#include "attribute_table.h"
#include "cleanup.h"
#include "configuration_file.h"
#include "messages.h"
#include "programs.h"
#include "run_state.h"
#include "support.h"
#include "install_paths.h"

// Holds the driver's built-in settings and lets the chosen stanza's attributes replace them.
// loadStanzaAttributes must have filled AttributeTable first; applyConfiguration, then
// applyConfigurationAfterOptions, carry its values into the global tables here, and a setting the
// stanza leaves out keeps its default. Later steps can ask modeToolPath for a tool that depends on
// the address mode. The tables are positional: an entry is tied to its enum slot in the header by
// index alone, so both must change together.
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
// Same order as LinkFileSlot, because position i here fills LinkFileTable[i]; two swapped names
// would put one start-up object in the other's place.
constexpr std::string_view LinkFileAttributes[LINK_FILE_COUNT] = {
    "crtp", "crtp_64", "crt2", "crt3", "crte", "crte_64", "crtbegin", "crtbegin_64",
    "crtbegin_s", "crtbegin_s_64", "crtbegin_t", "crtbegin_t_64", "crtend", "crtend_64",
    "crtend_s", "crtend_s_64", "crtsavres", "crtsavres_64", "crt_noeh", "mcrt_noeh",
    "gcrt_noeh", "crt2_noeh", "crtp_noeh", "crte_noeh", "crtbegin_noeh", "crtbegin_s_noeh",
    "crtbegin_t_noeh", "crtend_noeh", "crtend_s_noeh"};

const char* IncludeDirectoryTable[INCLUDE_SLOT_COUNT] = {
    "/include", "/include", "/include", "/include", "/include", "/include"};
// Same order as IncludeSlot, for the same reason: "gcc_c_stdinc", third here, fills INCLUDE_GCC_C,
// which is 2.
constexpr std::string_view IncludeAttributes[INCLUDE_SLOT_COUNT] = {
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

// The target receives the pointer, not a copy, so the block behind AttributeTable has to live for
// the whole run. An attribute set to an empty value has a NULL value in the table and therefore
// leaves the default too.
static void copyAttributeRow(int row, const char** target) {
  if (const char* value = AttributeTable[row].value) *target = value;
}

// The row is found when the driver is built: no lookup at run time.
template <int Row>
void copyAttribute(const char** target) {
  // attributeRow yields a negative row for an unknown name, so a misspelt attribute stops the
  // build instead of indexing before the table.
  static_assert(Row >= 0, "not an attribute name");
  copyAttributeRow(Row, target);
}

template <int Row>
void copyToolPath(int slot) {
  copyAttribute<Row>(&ToolPathTable[slot]);
}

// The rows of a list of names, found when the driver is built.
template <std::size_t N>
constexpr std::array<int, N> attributeRows(const std::string_view (&names)[N]) {
  std::array<int, N> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = attributeRow(names[i]);
  return rows;
}

// The closing quote is the first one behind the opening quote and must also be the last character.
// For "abc" with its quotes, length is 5 and closing is value + 4, so 3 characters are copied. An
// inner quote, text behind the closing quote or a lone quote ends the run; an empty pair of quotes
// gives an empty string, not NULL.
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

// An unset attribute leaves its entry NULL, while an empty pair of quotes stores an empty string.
static void stripLetterAttribute(int index) {
  const char* letters = stripAttributeQuotes(LetterAttributes[index]);
  if (letters != nullptr) optionLetterSets[index] = letters;
}

// Order matters little between plain copies, which write separate targets, but the letter
// attributes can end the run: with several badly quoted, the one stripped first is the one
// reported.
void applyConfiguration() {
  copyToolPath<attributeRow("list")>(TOOL_LIST);
  copyToolPath<attributeRow("xslt")>(TOOL_XSLT);
  copyToolPath<attributeRow("transforms")>(TOOL_TRANSFORMS);
  copyToolPath<attributeRow("listlibs")>(TOOL_LISTLIBS);
  copyToolPath<attributeRow("genhtml")>(TOOL_GENHTML);
  copyToolPath<attributeRow("artool")>(TOOL_ARTOOL);
  copyAttribute<attributeRow("spu_as")>(&spuAssemblerPath);
  copyToolPath<attributeRow("cppcomp")>(TOOL_CPPCOMP);
  copyToolPath<attributeRow("as")>(TOOL_AS);
  copyToolPath<attributeRow("ld")>(TOOL_LD);
  copyAttribute<attributeRow("spu_ld")>(&spuLinkerPath);
  copyAttribute<attributeRow("embedspu")>(&spuEmbedderPath);
  stripLetterAttribute(0);
  stripLetterAttribute(3);
  stripLetterAttribute(4);
  copyToolPath<attributeRow("crt")>(TOOL_CRT);
  copyToolPath<attributeRow("crt_64")>(TOOL_CRT_64);
  copyToolPath<attributeRow("mcrt")>(TOOL_MCRT);
  copyToolPath<attributeRow("mcrt_64")>(TOOL_MCRT_64);
  copyToolPath<attributeRow("gcrt")>(TOOL_GCRT);
  copyToolPath<attributeRow("gcrt_64")>(TOOL_GCRT_64);
  // The rows are constants worked out by the compiler, so the loop only indexes AttributeTable.
  static constexpr auto linkFileRows = attributeRows(LinkFileAttributes);
  for (int i = 0; i < LINK_FILE_COUNT; ++i) copyAttributeRow(linkFileRows[i], &LinkFileTable[i]);
  copyAttribute<attributeRow("csuffix")>(&SuffixTable[SUFFIX_ROW_C].suffix);
  copyAttribute<attributeRow("osuffix")>(&SuffixTable[SUFFIX_ROW_O].suffix);
  copyAttribute<attributeRow("ssuffix")>(&SuffixTable[SUFFIX_ROW_S].suffix);
  copyAttribute<attributeRow("Csuffix")>(&SuffixTable[SUFFIX_ROW_BIG_C].suffix);
  copyToolPath<attributeRow("dis")>(TOOL_DIS);
  copyToolPath<attributeRow("genexports")>(TOOL_GENEXPORTS);
  stripLetterAttribute(1);
  stripLetterAttribute(2);
  copyToolPath<attributeRow("zqC")>(TOOL_ZQC);
  copyToolPath<attributeRow("code")>(TOOL_CODE);
  copyToolPath<attributeRow("inline")>(TOOL_INLINE);
  copyToolPath<attributeRow("cppfilt")>(TOOL_CPPFILT);
  copyToolPath<attributeRow("ccomp")>(TOOL_CCOMP);
  copyToolPath<attributeRow("cpp")>(TOOL_CPP);
  copyToolPath<attributeRow("cppinc")>(TOOL_CPPINC);
  static constexpr auto includeRows = attributeRows(IncludeAttributes);
  for (int i = 0; i < INCLUDE_SLOT_COUNT; ++i)
    copyAttributeRow(includeRows[i], &IncludeDirectoryTable[i]);
  copyAttribute<attributeRow("defaultmsg")>(&defaultMessageDirectory);
  copyToolPath<attributeRow("zqc_c_complexgccinc")>(TOOL_COMPLEXGCCINC);
  copyToolPath<attributeRow("zqc_c_complexgccinc_64")>(TOOL_COMPLEXGCCINC_64);
  copyToolPath<attributeRow("kel_path")>(TOOL_KEL_PATH);
  // This slot holds a comma-separated option string rather than a path. A configured value
  // replaces the whole default and is not added to it.
  copyToolPath<attributeRow("zqCcopt")>(TOOL_ZQCCOPT);
  copyToolPath<attributeRow("resexp")>(TOOL_RESEXP);
  copyAttribute<attributeRow("__GNUC__")>(&gccVersionParts[0]);
  copyAttribute<attributeRow("__GNUC_MINOR__")>(&gccVersionParts[1]);
  copyAttribute<attributeRow("__GNUC_PATCHLEVEL__")>(&gccVersionParts[2]);
  copyAttribute<attributeRow("modes_configure")>(&modesConfigure);
}

// splitCommaList cuts up its own copy, so the table's value stays whole, and ends each list with
// NULL. "a,,b" gives three pieces, the middle one empty, while "a," gives only "a".
void applyConfigurationAfterOptions() {
  if (const char* value = attributeValueOf<attributeRow("options32")>()) options32List = splitCommaList(value);
  if (const char* value = attributeValueOf<attributeRow("options32_bmaxdata")>())
    options32BmaxdataList = splitCommaList(value);
  if (const char* value = attributeValueOf<attributeRow("options64")>()) options64List = splitCommaList(value);

  copyToolPath<attributeRow("ipa")>(TOOL_IPA);
  copyToolPath<attributeRow("bolt")>(TOOL_BOLT);
  // Duplicated because linkerSysroot is a writable char*, whereas the table's value is const.
  if (const char* value = attributeValueOf<attributeRow("ldsysroot")>()) linkerSysroot = xstrdup(value);
  copyToolPath<attributeRow("objcopy")>(TOOL_OBJCOPY);
  copyToolPath<attributeRow("readelf")>(TOOL_READELF);
}

// The attribute names arrive as arguments, so they are looked up at run time. Expansion starts
// from the attribute and not from the slot, so a repeated call in the same mode gives the same
// text. With gcc_path set to /opt/gcc, "$gcc_path/bin/ld" becomes "/opt/gcc/bin/ld".
const char* modeToolPath(int slot, const char* attribute32, const char* attribute64) {
  const char* value = attributeValue(addressMode == 2 ? attribute64 : attribute32);
  if (value) {
    char buffer[kGccPathBufferSize];
    // Storing the result is sound although buffer is local: expandGccPath returns either value
    // itself, when it has no $gcc_path, or a heap copy of the buffer. A result too long for the
    // buffer ends the run with 250.
    ToolPathTable[slot] = expandGccPath(value, buffer, kGccPathBufferSize);
  }
  return ToolPathTable[slot];
}
