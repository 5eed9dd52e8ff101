// Output names, the name-length check, stream copying and listing assembly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "command_line.h"
#include "invocation.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "support.h"
#include "temp_files.h"
#include "test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// access follows symbolic links, so a dangling link counts as absent here.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// An existing file is truncated and replaced. The stream closes when the function returns, so the
// text is on disk before the next step reads it.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as an empty string, so comparing with "" does not prove that
// the file exists; exists answers that.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch directory that is also the working directory, and clean option state.
class OutputNames : public testing::Test {
 protected:
  // mkdtemp fills in the X's in place, so the pattern must be a writable array. The old working
  // directory is saved before the change, because TearDown has to go back to it.
  void SetUp() override {
    char templ[] = "/tmp/zqcNamesTestXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  // The tests set driver globals directly, and these outlive the fixture object, so each one is
  // put back here for the next test in the same process. The process leaves the scratch directory
  // before deleting it; otherwise it would stand in a removed directory and the getcwd of the next
  // SetUp would fail.
  void TearDown() override {
    for (int row : {ROW_c, ROW_S}) FlagOptionTable[row].count = 0;
    outputFile = outputDirectory = dependencyFile = nullptr;
    sharedOutput = 0;
    c99Mode = 0;
    listingPrint = 1;
    keepTemporaries = 0;
    currentSource = nullptr;
    nameMax = 255;
    pathMax = 1023;
    ASSERT_EQ(chdir(previous), 0);
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string dir;
  char previous[4096];
};

// Selects the naming function that a row of the table below exercises. Being unscoped, the value
// prints as a plain number in a failure message.
enum Function { OBJECT, ASSEMBLER, DEPENDENCY, DIS_OUTPUT, DIS_INPUT, LISTING, EXECUTABLE };

// The rows show which options reach which name. The -o name and the output directory count for the
// object only with -c and without -S: with both flags, "out.s" belongs to the assembler file and
// the object of a.c stays "a.o". Only a dot in the last component starts a suffix, so
// "src.v2/noext" gives "noext.o" and "build.v2/out" gives "build.v2/out.d".
TEST_F(OutputNames, NamesOfTheOutputs) {
  ASSERT_EQ(mkdir("deps", 0755), 0);
  struct Case {
    Function function;
    // Occurrence counts given to the -c and -S rows of the option table; zero means the flag was
    // not given.
    int c, S;
    const char* file;       // outputFile
    const char* directory;  // outputDirectory
    // May name a directory or a file: "deps" was made as a directory above, so the result is
    // "deps/a.d", while "my.dep" does not exist and is used as the file name itself.
    const char* mf;         // dependencyFile
    // Changes only the default executable name, from "a.out" to "shr.o"; a name given in
    // outputFile wins over it.
    int shared;
    const char* source;
    const char* expected;
  } cases[] = {
      {OBJECT, 0, 0, nullptr, nullptr, nullptr, 0, "dir/sub/a.c", "a.o"},
      {OBJECT, 0, 0, nullptr, nullptr, nullptr, 0, "src.v2/noext", "noext.o"},
      {OBJECT, 0, 0, nullptr, nullptr, nullptr, 0, "a.b.c", "a.b.o"},
      {OBJECT, 1, 0, "out.o", nullptr, nullptr, 0, "a.c", "out.o"},
      {OBJECT, 1, 0, nullptr, "d", nullptr, 0, "x/a.c", "d/a.o"},
      {OBJECT, 1, 0, nullptr, "d/", nullptr, 0, "a.c", "d/a.o"},
      {OBJECT, 0, 0, "prog", "d", nullptr, 0, "a.c", "a.o"},  // -o names the link output
      {OBJECT, 1, 1, "out.s", nullptr, nullptr, 0, "a.c", "a.o"},
      {OBJECT, 0, 1, nullptr, "d", nullptr, 0, "a.c", "a.o"},
      {ASSEMBLER, 0, 1, "out.s", nullptr, nullptr, 0, "a.c", "out.s"},
      {ASSEMBLER, 0, 1, nullptr, "d", nullptr, 0, "a.c", "d/a.s"},
      {ASSEMBLER, 1, 0, nullptr, "d", nullptr, 0, "a.c", "a.s"},
      {DEPENDENCY, 0, 0, nullptr, nullptr, nullptr, 0, "src/a.c", "-MFa.d"},
      {DEPENDENCY, 0, 0, nullptr, nullptr, nullptr, 0, "noext", "-MFnoext.d"},
      {DEPENDENCY, 1, 0, "x.o", nullptr, nullptr, 0, "a.c", "-MFx.d"},
      {DEPENDENCY, 1, 0, "build.v2/out", nullptr, nullptr, 0, "a.c", "-MFbuild.v2/out.d"},
      {DEPENDENCY, 1, 0, nullptr, "d", nullptr, 0, "a.c", "-MFd/a.d"},
      {DEPENDENCY, 0, 0, nullptr, nullptr, "deps", 0, "src/a.c", "-MFdeps/a.d"},
      {DEPENDENCY, 0, 0, nullptr, nullptr, "deps", 0, "src/noext", "-MFdeps/noext.d"},
      {DEPENDENCY, 1, 0, "x.o", nullptr, "my.dep", 0, "a.c", "-MFmy.dep"},
      {DIS_OUTPUT, 0, 1, nullptr, nullptr, nullptr, 0, "dir/a.c", "a.s"},
      {DIS_OUTPUT, 0, 1, "out.s", nullptr, nullptr, 0, "a.c", "out.s"},
      {DIS_OUTPUT, 0, 1, nullptr, "d/", nullptr, 0, "a.c", "d/a.s"},
      {DIS_OUTPUT, 0, 1, nullptr, nullptr, nullptr, 0, "-x.c", "./-x.s"},
      {DIS_OUTPUT, 0, 1, nullptr, "d", nullptr, 0, "-x.c", "d/-x.s"},
      {DIS_INPUT, 0, 1, "out.s", "d", nullptr, 0, "dir/a.c", "a.o"},
      {DIS_INPUT, 0, 1, nullptr, nullptr, nullptr, 0, "-x.c", "./-x.o"},
      {LISTING, 0, 0, nullptr, nullptr, nullptr, 0, "dir/a.c", "a.lst"},
      {LISTING, 1, 0, "out.o", "d", nullptr, 0, "noext", "noext.lst"},
      {EXECUTABLE, 0, 0, "prog", nullptr, nullptr, 1, "", "prog"},
      {EXECUTABLE, 0, 0, nullptr, nullptr, nullptr, 0, "", "a.out"},
      {EXECUTABLE, 0, 0, nullptr, "d", nullptr, 0, "", "d/a.out"},
      {EXECUTABLE, 0, 0, nullptr, "d/", nullptr, 1, "", "d/shr.o"},
  };
  // Every row assigns all six settings, so no row depends on what the one before it left.
  for (const Case& c : cases) {
    FlagOptionTable[ROW_c].count = c.c;
    FlagOptionTable[ROW_S].count = c.S;
    outputFile = const_cast<char*>(c.file);
    outputDirectory = const_cast<char*>(c.directory);
    dependencyFile = const_cast<char*>(c.mf);
    sharedOutput = c.shared;
    char* name = nullptr;
    switch (c.function) {
      case OBJECT: name = objectOutputName(c.source, "o"); break;
      case ASSEMBLER: name = assemblerOutputName(c.source, "s"); break;
      case DEPENDENCY: name = dependencyFileOption(c.source, "d"); break;
      case DIS_OUTPUT: name = disassemblyOutputName(c.source); break;
      case DIS_INPUT: name = disassemblyInputName(c.source); break;
      case LISTING: name = listingFileName(c.source); break;
      case EXECUTABLE: name = defaultExecutableName(); break;
    }
    EXPECT_STREQ(name, c.expected) << c.function << " " << c.source;
    // The named output file itself is handed back, not a copy.
    if (c.function == EXECUTABLE && c.file != nullptr)
      EXPECT_EQ(name, c.file);
    else
      std::free(name);
  }
}

// The same source gives "a.lst" when printing is on; with it off the source name plays no part.
TEST_F(OutputNames, ListingUnderNoprintIsTheNullDevice) {
  listingPrint = 0;
  EXPECT_STREQ(listingFileName("a.c"), "/dev/null");
}

// EXPECT_EXIT runs its statement in a child process, so the exit with 40 does not end the test,
// and the child sees the globals as they were set just before.
TEST_F(OutputNames, C99RefusesAnOutputThatIsADirectory) {
  ASSERT_EQ(mkdir("a.o", 0755), 0);
  c99Mode = 1;
  EXPECT_EXIT(objectOutputName("a.c", "o"), testing::ExitedWithCode(40), "");
  // The same for the -o file itself (a registry recompile's object name).
  FlagOptionTable[ROW_c].count = 1;
  // The source is now b.c, whose own object name would be free. The refusal can therefore only
  // come from the directory a.o named by -o.
  outputFile = const_cast<char*>("a.o");
  EXPECT_EXIT(objectOutputName("b.c", "o"), testing::ExitedWithCode(40), "");
  // Both the flag and the -o name are cleared so that the name is again derived from the source.
  // The directory a.o is still there, which shows that outside c99 mode it is accepted as a name.
  FlagOptionTable[ROW_c].count = 0;
  outputFile = nullptr;
  c99Mode = 0;
  char* name = objectOutputName("a.c", "o");
  EXPECT_STREQ(name, "a.o");
  std::free(name);
}

// The two searches report differently: the last separator is an index, with -1 for none, and the
// first is a pointer into the argument, with a null pointer for none.
TEST_F(OutputNames, SeparatorsAndLibrarySuffixes) {
  EXPECT_EQ(findLastSeparator("a/b/c"), 3);
  EXPECT_EQ(findLastSeparator("/"), 0);
  EXPECT_EQ(findLastSeparator("abc"), -1);
  const char* path = "a/b/c";
  EXPECT_EQ(findFirstSeparator(path), path + 1);
  EXPECT_EQ(findFirstSeparator("abc"), nullptr);
  // A library suffix must end the name, include its dot and have something before it: "x.so.1",
  // "xa" and ".a" all fail one of these.
  struct {
    const char* name;
    bool library;
  } cases[] = {{"libx.a", true}, {"x.so", true}, {"d/x.a", true}, {".a", false}, {".so", false},
               {"so", false},    {"x.o", false}, {"x.so.1", false}, {"xa", false}};
  for (const auto& c : cases) EXPECT_EQ(hasLibrarySuffix(c.name), c.library) << c.name;
}

// With limits of 5 for a component and 12 for the whole path, "dir/abcdefgh" has exactly 12
// characters, so only its last component is cut, to "dir/abcde". "averylongdir/ab" has 15, so the
// path is cut at 12, which takes away the separator too.
TEST_F(OutputNames, NameLengthCutsOnceWithAWarning) {
  nameMax = 5;
  pathMax = 12;
  struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"abcde", "abcde"},
      {"abcdefgh", "abcde"},
      {"dir/abcdefgh", "dir/abcde"},
      {"dirdir/abcde", "dirdir/abcde"},
      // Over the path limit: only the path cut, though the component stays long.
      {"abcdefghijklmnop", "abcdefghijkl"},
      {"averylongdir/ab", "averylongdir"},
  };
  for (const auto& c : cases) {
    // checkNameLength shortens the name in place, so each literal is first copied to a writable
    // buffer.
    char name[64];
    std::snprintf(name, sizeof name, "%s", c.name);
    CaptureStderr();
    checkNameLength(name);
    std::string messages = GetCapturedStderr();
    EXPECT_STREQ(name, c.expected);
    // The warning must appear exactly when the text changed, so a name that just fits has to stay
    // silent.
    bool cut = std::strcmp(c.name, c.expected) != 0;
    EXPECT_EQ(messages.find("1501-235") != std::string::npos, cut) << c.name << ": " << messages;
  }
}

// A file that does not exist yet counts as writable, giving 0; only an existing file that refuses
// writing gives 1.
TEST_F(OutputNames, OutputNotWritable) {
  EXPECT_EQ(outputNotWritable("missing.o"), 0);
  writeFile("a.o", "x");
  EXPECT_EQ(outputNotWritable("a.o"), 0);
  if (geteuid() == 0) GTEST_SKIP() << "access never refuses root";
  ASSERT_EQ(chmod("a.o", 0444), 0);
  // The child keeps the changed NLSPATH out of later tests and hands the function's result back as
  // its exit status.
  int status = runInChild([] {
    setenv("NLSPATH", ZQ_TEST_CATALOG, 1);
    return outputNotWritable("a.o");
  });
  EXPECT_EQ(status, 1);
}

// The 5000-character line does not fit the 4096-byte buffer, so it has to be copied in several
// pieces. The last line has no newline and must not gain one.
TEST_F(OutputNames, CopyStream) {
  std::string longLine(5000, 'x');
  writeFile("in", "one\n" + longLine + "\nlast without newline");
  char buffer[4096];
  FILE* from = std::fopen("in", "r");
  FILE* to = std::fopen("out", "w");
  ASSERT_TRUE(from && to);
  EXPECT_EQ(copyStream(from, to, buffer), 0);
  std::fclose(from);
  std::fclose(to);
  EXPECT_EQ(readFile("out"), readFile("in"));

  // Reading a write-only stream and writing a read-only one both fail.
  FILE* writeOnly = std::fopen("w", "w");
  FILE* readOnly = std::fopen("in", "r");
  FILE* readOnlyOut = std::fopen("out", "r");
  ASSERT_TRUE(writeOnly && readOnly && readOnlyOut);
  // Both streams are unusable here, and -1 shows that the read failure is the one reported. With a
  // readable source the same target gives -2 below. In both cases the error flag of the failing
  // stream has to be cleared on return.
  EXPECT_EQ(copyStream(writeOnly, readOnlyOut, buffer), -1);
  EXPECT_FALSE(std::ferror(writeOnly));
  EXPECT_EQ(copyStream(readOnly, readOnlyOut, buffer), -2);
  EXPECT_FALSE(std::ferror(readOnlyOut));
  std::fclose(writeOnly);
  std::fclose(readOnly);
  std::fclose(readOnlyOut);
}

// Pieces as the steps leave them: `texts` by front end, interprocedural, back end.
void setPieces(const std::string& dir, const char* const (&texts)[3]) {
  // A null text leaves its slot null, whereas an empty text still creates an empty file. The slots
  // are overwritten without being freed, so a caller must release the old names first; the new
  // ones are heap copies it has to free.
  for (int i = 0; i < 3; ++i) {
    listingPieces[i] = nullptr;
    if (texts[i] == nullptr) continue;
    std::string name = dir + "/piece" + std::to_string(i);
    writeFile(name, texts[i]);
    listingPieces[i] = xstrdup(name.c_str());
  }
}

// Pieces are joined byte for byte: "FE" without a newline followed by "BE\n" gives "FEBE\n".
// Missing and empty pieces are skipped without a message, and if nothing is left no file is made.
// The listing lands in the working directory although the source is in src.
TEST_F(OutputNames, ListingAssembledFromTheNonEmptyPiecesInOrder) {
  currentSource = const_cast<char*>("src/a.c");
  struct {
    const char* pieces[3];
    const char* listing;  // NULL: no listing file made
  } cases[] = {
      {{"FE\n", "IPA\n", "BE\n"}, "FE\nIPA\nBE\n"},
      {{"FE", nullptr, "BE\n"}, "FEBE\n"},
      {{"", "", "BE\n"}, "BE\n"},
      {{"", nullptr, ""}, nullptr},
      {{nullptr, nullptr, nullptr}, nullptr},
  };
  for (const auto& c : cases) {
    // A listing from the previous row would make the check for an absent file fail.
    unlink("a.lst");
    setPieces(dir, c.pieces);
    CaptureStderr();
    assembleListingFile();
    EXPECT_EQ(GetCapturedStderr(), "");
    if (c.listing == nullptr)
      EXPECT_FALSE(exists("a.lst"));
    else
      EXPECT_EQ(readFile("a.lst"), c.listing);
    // The names are still the test's to free after the assembly, and nulling them keeps a stale
    // pointer from reaching a later test.
    for (char*& piece : listingPieces) {
      std::free(piece);
      piece = nullptr;
    }
  }
}

TEST_F(OutputNames, ListingUnderNoprintGoesToTheNullDevice) {
  currentSource = const_cast<char*>("a.c");
  listingPrint = 0;
  const char* const texts[3] = {nullptr, nullptr, "BE\n"};
  setPieces(dir, texts);
  assembleListingFile();
  EXPECT_FALSE(exists("a.lst"));
  std::free(listingPieces[2]);
  listingPieces[2] = nullptr;
}

// A directory in the place of a.lst cannot be opened for writing even by root, so this case does
// not depend on who runs the test. The first half needs a child because the run ends there; had
// the assembly returned, the status would be 0.
TEST_F(OutputNames, ListingFailures) {
  currentSource = const_cast<char*>("a.c");
  const char* const texts[3] = {"FE\n", nullptr, "BE\n"};

  // Cannot be created: the run ends with status 1.
  ASSERT_EQ(mkdir("a.lst", 0755), 0);
  int status = runInChild([&] {
    setPieces(dir, texts);
    assembleListingFile();
    return 0;
  });
  EXPECT_EQ(status, 1);
  ASSERT_EQ(rmdir("a.lst"), 0);

  // Cannot be written: reported, and the run goes on.
  ASSERT_EQ(symlink("/dev/full", "a.lst"), 0);
  // The link leads to /dev/full, which opens normally but fails every write for lack of space, so
  // the failure appears only after the listing has been opened. No child is needed, since the
  // function returns.
  setPieces(dir, texts);
  CaptureStderr();
  assembleListingFile();
  std::string messages = GetCapturedStderr();
  EXPECT_NE(messages.find("1501-251"), std::string::npos) << messages;
  for (char*& piece : listingPieces) {
    std::free(piece);
    piece = nullptr;
  }
}

TEST_F(OutputNames, PiecesAreCreatedByTheDriverAndRemovedAfterTheSource) {
  std::string tmp = dir + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  // All four combinations are run: noprint drops the front-end piece, and keeping temporaries
  // changes what is left on disk but not what is left in the driver's state.
  for (int print : {1, 0}) {
    for (int keep : {0, 1}) {
      // Each combination starts in a fresh child from the parent's untouched state. The return
      // codes 10 to 16 tell which check failed.
      int status = runInChild([&] {
        setenv("TMPDIR", tmp.c_str(), 1);
        listingPrint = print;
        keepTemporaries = keep;
        listingRequested = 1;
        currentSource = const_cast<char*>("a.c");
        prepareListingPieces();
        const char* base = listingBase;
        // The 5 is the length of "/zqcL"; the rest of the base name varies from run to run and is
        // not compared.
        if (base == nullptr || std::strncmp(base, (tmp + "/zqcL").c_str(), tmp.size() + 5) != 0) return 10;
        const char* letters[3] = {"F", "T", "B"};
        // The letters follow the order of listingPieces: front end, interprocedural, back end.
        for (int i = 0; i < 3; ++i) {
          if (i == 0 && !print) {
            if (listingPieces[0] != nullptr) return 11;
            continue;
          }
          if (listingPieces[i] == nullptr || std::string(listingPieces[i]) != std::string(base) + letters[i] + ".lst")
            return 12;
          struct stat st;
          // lstat does not follow links, so a link in place of the piece would fail the
          // regular-file check. The piece must be empty, private to its owner and already
          // registered for removal.
          if (lstat(listingPieces[i], &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0777) != 0600 ||
              st.st_size != 0 || findTempFileRecord(listingPieces[i]) == nullptr)
            return 13;
        }
        // A second call for the same source keeps what is made.
        char* back = listingPieces[2];
        prepareListingPieces();
        // Pointers are compared, not text: a second call that made equal names anew would fail.
        if (listingPieces[2] != back || listingBase != base) return 14;
        writeFile(back, "BE\n");
        // This one call also assembles the listing, which the parent reads afterwards. The names
        // and the registry must end up empty even when the files themselves are kept.
        cleanupSourceTemporaries();
        if (listingBase || listingPieces[0] || listingPieces[1] || listingPieces[2]) return 15;
        if (tempFileRegistry != nullptr) return 16;
        return 0;
      });
      EXPECT_EQ(status, 0) << "print " << print << " keep " << keep;
      // Under noprint the expected "" is what readFile gives for a file that is not there.
      EXPECT_EQ(readFile("a.lst"), print ? "BE\n" : "");
      unlink("a.lst");
      std::string command = "ls -A '" + tmp + "' | wc -l";
      FILE* listing = popen(command.c_str(), "r");
      int count = -1;
      ASSERT_EQ(std::fscanf(listing, "%d", &count), 1);
      pclose(listing);
      // Kept files are the base plus its pieces: 4 with all three, 3 when noprint left out the
      // front-end one. Without keeping, nothing may remain.
      EXPECT_EQ(count, keep ? (print ? 4 : 3) : 0) << "print " << print << " keep " << keep;
      std::system(("rm -f '" + tmp + "'/*").c_str());
    }
  }
}

// The files are made only when a step may write a listing; otherwise the
// base and the pieces are registered names. A piece only named that a step
// wrote anyway is read for the listing and removed, but under -#, where no
// step ran: there nothing that takes a name of ours is touched.
TEST_F(OutputNames, PiecesAreMadeOnlyWhenAStepMayWriteAListing) {
  std::string tmp = dir + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  // The words must match a listing option: "-qxref=full" counts with its value, while "-qnosource"
  // and the incomplete "-qlis" do not. A dry run suppresses the files even when a listing was
  // requested, unless temporaries are kept.
  struct Case {
    const char* name;
    int requested, dry, keep;
    int list;  // where `word` goes: the front-end command so far, or an option list
    const char* word;
    bool made;
  } cases[] = {
      {"plain compile", 0, 0, 0, PROG_STEP, "-qnosource", false},
      {"listing option given", 1, 0, 0, PROG_STEP, nullptr, true},
      {"front-end word", 0, 0, 0, PROG_STEP, "-qsource", true},
      {"back-end word", 0, 0, 0, PROG_BACK_END, "-qlist", true},
      {"interprocedural word", 0, 0, 0, PROG_IPA_COMPILE, "-qxref=full", true},
      {"no listing option", 0, 0, 0, PROG_BACK_END, "-qlis", false},
      {"-qkeeptmp alone", 0, 0, 1, PROG_STEP, nullptr, true},
      {"-# with a listing", 1, 1, 0, PROG_STEP, nullptr, false},
      {"-# -qkeeptmp", 0, 1, 1, PROG_STEP, nullptr, true},
  };
  for (const Case& c : cases) {
    // Appended words, registered names and the changed environment end with the child, so the rows
    // cannot influence one another.
    int status = runInChild([&] {
      setenv("TMPDIR", tmp.c_str(), 1);
      listingRequested = c.requested;
      dryRun = c.dry;
      keepTemporaries = c.keep;
      currentSource = const_cast<char*>("a.c");
      appendToOptionList(PROG_STEP, xstrdup("zqcentry"));
      if (c.word != nullptr) appendToOptionList(c.list, xstrdup(c.word));
      prepareListingPieces();
      struct stat st;
      for (const char* name : {listingBase, listingPieces[0], listingPieces[1], listingPieces[2]}) {
        if (findTempFileRecord(name) == nullptr) return 10;
        // Registration is required in every row; existence on disk must agree with the expected
        // value, and the named-only mark must be its opposite.
        if ((lstat(name, &st) == 0) != c.made || isNamedOnly(name) == c.made) return 11;
      }
      // Stands for a step that wrote a listing although none was foreseen.
      if (!c.made) writeFile(listingPieces[2], "written\n");
      cleanupSourceTemporaries();
      if (tempFileRegistry != nullptr) return 12;
      return 0;
    });
    EXPECT_EQ(status, 0) << c.name;
    // Where the files were made they stay empty, so no listing results; where they were only
    // named, the text written above reaches a.lst unless it is a dry run.
    bool written = !c.made && !c.dry;
    EXPECT_EQ(exists("a.lst"), written) << c.name;
    if (written) {
      EXPECT_EQ(readFile("a.lst"), "written\n") << c.name;
    }
    std::string command = "ls -A '" + tmp + "' | wc -l";
    FILE* listing = popen(command.c_str(), "r");
    int count = -1;
    ASSERT_EQ(std::fscanf(listing, "%d", &count), 1);
    pclose(listing);
    // Kept files are the base and three pieces, hence 4. In a dry run with names only, the one
    // file written by the test must survive, hence 1. Every other row leaves 0.
    EXPECT_EQ(count, c.keep && c.made ? 4 : c.made || written ? 0 : 1) << c.name;
    std::system(("rm -f a.lst '" + tmp + "'/*").c_str());
  }
}

// A link already sits at the front-end piece's name. Presetting the base makes that name
// predictable. Creation must fail and end the run with 253, and the link's target must keep its
// text; a return from the call would show as status 0.
TEST_F(OutputNames, APlantedPieceIsNotFollowed) {
  writeFile("target", "theirs\n");
  std::string base = dir + "/zqcLplanted";
  writeFile(base, "");
  ASSERT_EQ(symlink((dir + "/target").c_str(), (base + "F.lst").c_str()), 0);
  int status = runInChild([&] {
    listingBase = xstrdup(base.c_str());
    prepareListingPieces();
    return 0;
  });
  EXPECT_EQ(status, 253);
  EXPECT_EQ(readFile("target"), "theirs\n");
}

}  // namespace
