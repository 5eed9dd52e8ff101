// The text of the -qsaveopt options file, options-file records included.
#include <gtest/gtest.h>
#include <string>
#include "configuration_file.h"
#include "saved_options.h"

namespace {

// Both text and order are checked: the command line first, then one "@(#)" record for each source
// of options.
TEST(SavedOptions, TextOfTheOptionsFile) {
  char* argv[] = {const_cast<char*>("zqc"), const_cast<char*>("-qsaveopt"), const_cast<char*>("a.c"),
                  nullptr};
  DriverCommandLineProcessor processor(3, argv, 1, 8, nullptr);
  // The comma between stanza options comes out as a blank in the cfg record.
  stanzaOptions = "-O2,-DX";
  char user[] = "/home/u/my.cfg";
  userConfigFilePath = user;
  optionFileRecords = {"optfile opts -O2", "optfile more -qhot -g"};

  EXPECT_EQ(savedOptionsText(processor),
            "zqc -qsaveopt a.c \n"
            "@(#)cfg -O2 -DX\n"
            "@(#)env ZQC_USR_CONFIG=/home/u/my.cfg\n"
            "@(#)optfile opts -O2\n"
            "@(#)optfile more -qhot -g");

  // These are globals that outlive the test, and userConfigFilePath would be left pointing into
  // the local array.
  stanzaOptions.clear();
  userConfigFilePath = nullptr;
  optionFileRecords.clear();
}

}  // namespace
