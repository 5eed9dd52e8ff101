// The attribute table: 143 names in gathering order, and their lookup.
#include "attribute_table.h"

#include <cstdint>
#include <cstring>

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

namespace {

// Open addressing over four times the rows, built on the first lookup: one
// array of row numbers, no allocation.
const std::size_t kSlotCount = 1024;
static_assert(kSlotCount >= 4 * ATTRIBUTE_COUNT && (kSlotCount & (kSlotCount - 1)) == 0);
short attributeSlots[kSlotCount];  // row + 1; 0 is an empty slot
bool attributeSlotsBuilt = false;

std::size_t hashName(const char* name, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i)
    hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
  return hash & (kSlotCount - 1);
}

// The slot holding the row named by the `length` characters at `name`, or
// the empty slot where it would go.
std::size_t findSlot(const char* name, std::size_t length) {
  std::size_t slot = hashName(name, length);
  for (; attributeSlots[slot] != 0; slot = (slot + 1) & (kSlotCount - 1)) {
    const char* candidate = AttributeTable[attributeSlots[slot] - 1].name;
    if (std::strncmp(candidate, name, length) == 0 && candidate[length] == '\0') break;
  }
  return slot;
}

void buildAttributeSlots() {
  for (int i = 0; AttributeTable[i].name != nullptr; ++i) {
    std::size_t slot = findSlot(AttributeTable[i].name, std::strlen(AttributeTable[i].name));
    if (attributeSlots[slot] == 0) attributeSlots[slot] = static_cast<short>(i + 1);
  }
  attributeSlotsBuilt = true;
}

}  // namespace

int findAttribute(const char* name, std::size_t length) {
  if (!attributeSlotsBuilt) buildAttributeSlots();
  return attributeSlots[findSlot(name, length)] - 1;
}

const char* attributeValue(const char* name) {
  int row = findAttribute(name, std::strlen(name));
  return row < 0 ? nullptr : AttributeTable[row].value;
}
