// The configuration's attribute names and the values gathered for them over
// the chosen stanza's chain.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

struct ConfigAttribute {
  const char* name;
  char* value;      // NULL when no stanza of the chain sets it
  char* valueEnd;   // its last character
  int listFlag;
};
// 143 rows in gathering order (`use` last), then a row with a NULL name.
enum { ATTRIBUTE_COUNT = 143 };
extern std::array<ConfigAttribute, ATTRIBUTE_COUNT + 1> AttributeTable;

// The one list of the names, in gathering order, with their list flags.
struct AttributeName {
  std::string_view name;
  int listFlag;
};
inline constexpr AttributeName kAttributeNames[] = {
    {"options", 1}, {"options32", 0}, {"options32_bmaxdata", 0}, {"options64", 0}, {"cppcomp", 0},
    {"cppopt", 0}, {"as", 0}, {"as_64", 0}, {"spu_as", 0}, {"asopt", 0}, {"ld", 0}, {"ld_64", 0},
    {"spu_ld", 0}, {"embedspu", 0}, {"ldopt", 0}, {"ldscript_opt", 0}, {"crt", 0}, {"crt_64", 0},
    {"mcrt", 0}, {"mcrt_64", 0}, {"gcrt", 0}, {"gcrt_64", 0}, {"csuffix", 0}, {"osuffix", 0},
    {"ssuffix", 0}, {"Csuffix", 0}, {"libraries", 1}, {"libraries_64", 1},
    {"static_zq_libraries", 1}, {"static_zq_libraries_64", 1}, {"libraries_pic", 1},
    {"libraries_noeh", 1}, {"libraries2", 1}, {"libraries2_64", 1}, {"proflibs", 1},
    {"proflibs_64", 1}, {"hdlibs", 1}, {"hdlibs_64", 1}, {"code", 0}, {"cc", 0}, {"munch", 0},
    {"inline", 0}, {"cppfilt", 0}, {"codeopt", 0}, {"inlineopt", 0}, {"zqC", 0}, {"list", 0},
    {"xslt", 0}, {"transforms", 0}, {"listlibs", 0}, {"genhtml", 0}, {"ccomp", 0}, {"cpp", 0},
    {"cppinc", 0}, {"zqCcopt", 1}, {"dis", 0}, {"bolt", 0}, {"genexports", 0}, {"ipa", 0},
    {"zqc_c_stdinc", 0}, {"zqc_cpp_stdinc", 0}, {"kel_path", 0}, {"modes_configure", 0},
    {"defaultmsg", 0}, {"gcc_path", 1}, {"gcc_path_64", 1}, {"gcc_libs", 1}, {"gcc_libs_64", 1},
    {"gcc_cpp_libs", 1}, {"gcc_cpp_libs_64", 1}, {"gcc_static_libs", 1}, {"gcc_static_libs_64", 1},
    {"gcc_shared_libs", 1}, {"gcc_shared_libs_64", 1}, {"static_smplibraries", 1},
    {"static_smplibraries_64", 1}, {"gcc_c_stdinc", 0}, {"gcc_c_stdinc_64", 0},
    {"gcc_cpp_stdinc", 0}, {"gcc_cpp_stdinc_64", 0}, {"crt2", 0}, {"gcrt2", 0}, {"crt3", 0},
    {"gcc_static_libs_raw", 1}, {"__APPLE_CC__", 0}, {"__GNUC__", 0}, {"__GNUC_MINOR__", 0},
    {"__GNUC_PATCHLEVEL__", 0}, {"zqc_c_complexgccinc", 0}, {"zqc_c_complexgccinc_64", 0},
    {"gcc_libdirs", 1}, {"gcc_libdirs_64", 1}, {"gcc_libdirs_pic", 1}, {"libdirs", 1},
    {"libdirs_64", 1}, {"crtp", 0}, {"crtp_64", 0}, {"crte", 0}, {"crte_64", 0}, {"crtbegin", 0},
    {"crtbegin_64", 0}, {"crtbegin_s", 0}, {"crtbegin_s_64", 0}, {"crtbegin_t", 0},
    {"crtbegin_t_64", 0}, {"crtend", 0}, {"crtend_64", 0}, {"crtend_s", 0}, {"crtend_s_64", 0},
    {"crtsavres", 0}, {"crtsavres_64", 0}, {"dynlib", 0}, {"dynlib_64", 0}, {"smplibraries", 1},
    {"smplibraries_64", 1}, {"simdmathlibs", 1}, {"optlibraries", 1}, {"palibraries", 1},
    {"resexp", 0}, {"os_variant", 0}, {"os_major", 0}, {"os_minor", 0}, {"artool", 0},
    {"ldsysroot", 0}, {"objcopy", 0}, {"readelf", 0}, {"ldscript", 0}, {"prxfixup", 0},
    {"prxldscript", 0}, {"prxlibgen", 0}, {"crt_noeh", 0}, {"mcrt_noeh", 0}, {"gcrt_noeh", 0},
    {"crt2_noeh", 0}, {"crtp_noeh", 0}, {"crte_noeh", 0}, {"crtbegin_noeh", 0},
    {"crtbegin_s_noeh", 0}, {"crtbegin_t_noeh", 0}, {"crtend_noeh", 0}, {"crtend_s_noeh", 0},
    {"gcc_libdirs_noeh", 1}, {"use", 0},
};
static_assert(std::size(kAttributeNames) == ATTRIBUTE_COUNT);

// The row of the attribute `name`, -1 when there is none. For the names the
// driver itself asks for, evaluated when it is built (as a template
// argument), so that no lookup runs.
constexpr int attributeRow(std::string_view name) {
  for (int row = 0; row < ATTRIBUTE_COUNT; ++row)
    if (kAttributeNames[row].name == name) return row;
  return -1;
}

// The value of an attribute the driver itself names, its row found when the
// driver is built: attributeValueOf<attributeRow("as")>().
template <int Row>
const char* attributeValueOf() {
  static_assert(Row >= 0 && Row < ATTRIBUTE_COUNT, "not an attribute name");
  return AttributeTable[Row].value;
}

// The value of the attribute `name`, NULL when unset.
const char* attributeValue(const char* name);

// The row of the attribute whose name is the `length` characters at `name`,
// -1 when there is none.
int findAttribute(const char* name, std::size_t length);
