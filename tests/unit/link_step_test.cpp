// The choice table of the link command's start files, end files and libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "attribute_table.h"
#include "configuration_attributes.h"
#include "link_step.h"

namespace {

// A misspelt name would silently never be set by any stanza.
TEST(LinkChoiceTable, NamesOnlyConfigurationAttributes) {
  // The table ends at a row whose attribute is null. findAttribute gives a negative index for an
  // unknown name, hence the comparison with 0.
  for (const LinkChoiceRow* row = LinkChoiceTable; row->attribute != nullptr; ++row) {
    EXPECT_GE(findAttribute(row->attribute, std::strlen(row->attribute)), 0) << row->attribute;
    for (const char* guard : row->guards) {
      // A row may leave guard slots null; these are skipped and the remaining slots are still
      // looked at.
      if (guard != nullptr) {
        EXPECT_GE(findAttribute(guard, std::strlen(guard)), 0) << guard;
      }
    }
  }
}

// AttributeTable is global, so each test saves the value pointers and puts them back. The pointers
// alone are saved, not copies of the strings.
class LinkChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) saved[i] = AttributeTable[i].value;
  }
  void TearDown() override {
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) AttributeTable[i].value = saved[i];
  }
  // Exactly these attributes set.
  static void only(std::initializer_list<const char*> names) {
    // Clearing everything first keeps settings from the environment or an earlier case out of the
    // choice. The names given must exist in the table, because the index found for them is used
    // directly.
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) AttributeTable[i].value = nullptr;
    for (const char* name : names)
      AttributeTable[findAttribute(name, std::strlen(name))].value = const_cast<char*>("set");
  }
  char* saved[ATTRIBUTE_COUNT];
};

// Row order matters: with IF_STATIC and IF_SHARED both given, crtbegin_t is picked. A guarded row
// is passed over while its attribute is unset, so IF_NOEH alone does not give crtbegin_t_noeh. In
// 32-bit mode static_zq_libraries also needs "libraries" set. In 64-bit mode the
// static_zq_libraries_64 row is guarded by the name without the suffix, so setting the suffixed
// name alone falls back to libraries_64.
TEST_F(LinkChoice, PicksTheFirstRowWhoseSettingsAndGuardsHold) {
  // Both profiling kinds carry the common IF_PROFILED bit, as rows may test either the kind or the
  // common bit.
  const unsigned p = IF_PROFILE_P | IF_PROFILED, pg = IF_PROFILE_PG | IF_PROFILED;
  struct Case {
    int piece;
    bool mode64;
    unsigned conditions;
    std::initializer_list<const char*> setAttributes;
    const char* expected;
  } cases[] = {
      {PIECE_START_FILE, false, IF_RAW | IF_STDMAIN | IF_NOEH_START_FILES, {}, "crt3"},
      {PIECE_START_FILE, false, IF_STDMAIN | IF_SPU | p, {}, "gcrt2"},
      {PIECE_START_FILE, false, IF_STDMAIN | p, {}, "crt2"},
      {PIECE_START_FILE, false, IF_NOEH_START_FILES | pg, {}, "gcrt_noeh"},
      {PIECE_START_FILE, false, IF_NOEH_START_FILES | p, {}, "mcrt_noeh"},
      {PIECE_START_FILE, false, IF_SPU | p, {}, "gcrt"},
      {PIECE_START_FILE, false, p, {}, "mcrt"},
      {PIECE_START_FILE, true, IF_RAW | IF_STDMAIN | p, {}, "mcrt_64"},
      {PIECE_BEGIN_FILE, false, IF_STATIC | IF_SHARED | IF_NOEH, {}, "crtbegin_t"},
      {PIECE_BEGIN_FILE, false, IF_STATIC | IF_NOEH, {"crtbegin_t_noeh"}, "crtbegin_t_noeh"},
      {PIECE_BEGIN_FILE, false, IF_SHARED | IF_NOEH, {"crtbegin_t_noeh"}, "crtbegin_s"},
      {PIECE_BEGIN_FILE, true, IF_SHARED | IF_NOEH, {"crtbegin_s_noeh"}, "crtbegin_s_64"},
      {PIECE_GCC_LIBRARY_DIRS, false, IF_SPU_PIC | IF_NOEH, {"gcc_libdirs_noeh"}, "gcc_libdirs_noeh"},
      {PIECE_ZQ_LIBRARIES, false, IF_STATIC_ZQ, {"static_zq_libraries"}, "libraries"},
      {PIECE_ZQ_LIBRARIES, false, IF_STATIC_ZQ, {"static_zq_libraries", "libraries"}, "static_zq_libraries"},
      {PIECE_ZQ_LIBRARIES, true, IF_STATIC_ZQ, {"static_zq_libraries"}, "static_zq_libraries_64"},
      {PIECE_ZQ_LIBRARIES, true, IF_STATIC_ZQ, {"static_zq_libraries_64"}, "libraries_64"},
      {PIECE_SMP_LIBRARIES, false, IF_STATIC_ZQ, {"static_smplibraries"}, "static_smplibraries"},
      {PIECE_GCC_RUNTIME_LIBRARIES, false, IF_STATIC_GCC | IF_RAW, {}, "gcc_static_libs_raw"},
      {PIECE_GCC_RUNTIME_LIBRARIES, false, IF_RAW, {}, "gcc_shared_libs"},
      {PIECE_END_FILE, false, IF_SHARED | IF_NOEH, {"crtend_noeh"}, "crtend_s"},
      {PIECE_OPT_LIBRARIES, true, 0, {}, "optlibraries"},
  };
  for (const Case& c : cases) {
    only(c.setAttributes);
    const LinkChoiceRow* row = chooseLinkPiece(c.piece, c.mode64, c.conditions);
    // This must be an ASSERT, since the row is dereferenced next.
    ASSERT_NE(row, nullptr) << c.expected;
    EXPECT_STREQ(row->attribute, c.expected);
  }
}

}  // namespace
