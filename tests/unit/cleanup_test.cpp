// The exit routine, temporary files and removals, allocation wrappers and helpers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "MessageBuffer.h"
#include "cleanup.h"
#include "command_line.h"
#include "compile_steps.h"
#include "option_framework.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "saved_options.h"
#include "support.h"
#include "temp_files.h"
#include "test_support.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// F_OK asks only whether the name resolves to something, so a file without read permission counts
// as present.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Where an allocation the compiler must not leave out is kept.
void* volatile sink = nullptr;

// Open, and not handed on to the step programs.
bool closedOnExec(int fd) {
  // F_GETFD gives -1 for a descriptor that is not open, and -1 has the FD_CLOEXEC bit set too.
  // Without the first test a closed descriptor would pass for one that is closed on exec.
  int flags = fcntl(fd, F_GETFD);
  return flags != -1 && (flags & FD_CLOEXEC) != 0;
}

void touch(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  close(fd);
}

// Each test works in a directory of its own. The driver keeps its settings in globals that outlive
// a test, so TearDown puts back those the tests change in this process; a test that sets another
// one here must reset it as well.
class Cleanup : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a string literal.
    char templ[] = "/tmp/zqcCleanupTestXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
  }
  void TearDown() override {
    for (int row : {ROW_hash, ROW_v, ROW_V, ROW_c, ROW_S, ROW_E, ROW_P, ROW_nc})
      FlagOptionTable[row].count = 0;
    dryRun = verboseRun = shellDisplay = 0;
    keepTemporaries = 0;
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string dir;
};

TEST_F(Cleanup, TempFileNamesAndTheDirectoryChosenOnce) {
  std::string file = dir + "/plain";
  touch(file);
  std::string missing = dir + "/missing";
  struct Case {
    const char* tmpdir;  // NULL: unset
    std::string expectedDirectory;
  } cases[] = {
      {dir.c_str(), dir},
      {nullptr, "/tmp"},
      {missing.c_str(), "/tmp"},
      {file.c_str(), "/tmp"},
  };
  // The directory is chosen once per process, so each case needs a child that has not made a
  // temporary file yet.
  for (const Case& c : cases) {
    int result = runInChild([&] {
      if (c.tmpdir != nullptr)
        setenv("TMPDIR", c.tmpdir, 1);
      else
        unsetenv("TMPDIR");
      char* first = makeTempFile("zqcW0");
      setenv("TMPDIR", file.c_str(), 1);  // too late: the choice is made
      char* second = makeTempFile("zqcW1");
      std::string prefix0 = c.expectedDirectory + "/zqcW0";
      std::string prefix1 = c.expectedDirectory + "/zqcW1";
      struct stat status;
      // Six characters follow the prefix: for "/tmp/zqcW0", 10 characters long, the name has 16.
      // The second name must lie in the same directory although TMPDIR has changed since.
      bool ok = std::strlen(first) == prefix0.size() + 6 &&
                std::strncmp(first, prefix0.c_str(), prefix0.size()) == 0 &&
                std::strncmp(second, prefix1.c_str(), prefix1.size()) == 0 &&
                stat(first, &status) == 0 && status.st_size == 0 &&
                findTempFileRecord(first) != nullptr && findTempFileRecord(second) != nullptr &&
                closedOnExec(findTempFileRecord(first)->fd);
      // Three of the cases put their files in /tmp, outside the directory that TearDown deletes.
      unlink(first);
      unlink(second);
      return ok ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

TEST_F(Cleanup, TempFileThatCannotBeMadeEndsWith253) {
  std::string sub = dir + "/gone";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  // The first call settles on the directory while it still exists. Its file must go before rmdir
  // can succeed, and then the second call has nowhere to create its file. Were the directory
  // missing from the start, /tmp would be used and nothing would fail.
  EXPECT_EXIT(
      {
        setenv("TMPDIR", sub.c_str(), 1);
        char* name = makeTempFile("zqcW0");
        removeFile(name);
        rmdir(sub.c_str());
        makeTempFile("zqcW1");
      },
      testing::ExitedWithCode(253), "1501-225");
}

// A name given without its file: the removal line is shown as for the empty
// file it stands for, and a file planted under the name since is left alone;
// making it later takes a fresh name when the old one was taken.
TEST_F(Cleanup, NamedTemporariesWithoutTheirFiles) {
  int result = runInChild([&] {
    setenv("TMPDIR", dir.c_str(), 1);
    dryRun = 1;
    FlagOptionTable[ROW_hash].count = 1;
    char* named = makeTempFile("zqcL");
    std::string prefix = dir + "/zqcL";
    bool ok = std::strlen(named) == prefix.size() + 6 && std::strncmp(named, prefix.c_str(), prefix.size()) == 0 &&
              !exists(named) && isNamedOnly(named) && findTempFileRecord(named)->fd == -1;
    std::string planted = named;
    touch(planted);
    CaptureStdout();
    removeFile(named);
    ok = ok && GetCapturedStdout() == "unlink: " + planted + "\n" && exists(planted) &&
         findTempFileRecord(named) == nullptr;

    // Under -qkeeptmp a dry run makes its files, to be kept.
    keepTemporaries = 1;
    char* kept = makeTempFile("zqcW0");
    ok = ok && exists(kept) && !isNamedOnly(kept);
    keepTemporaries = 0;
    dryRun = 0;

    char* later = nameTempFile("zqcW1");
    std::string taken = later;
    touch(taken);
    makeNamedTempFile(later);
    struct stat status;
    ok = ok && taken != later && std::strlen(later) == taken.size() && stat(later, &status) == 0 &&
         status.st_size == 0 && (status.st_mode & 0777) == 0600 && !isNamedOnly(later) &&
         closedOnExec(findTempFileRecord(later)->fd);
    return ok ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(Cleanup, RegistryKeepsOneRecordPerName) {
  std::string a = dir + "/a", b = dir + "/b", c = dir + "/c";
  for (const std::string& name : {a, b, c}) touch(name);
  int fdA = open(a.c_str(), O_RDONLY), fdB = open(b.c_str(), O_RDONLY),
      fdC = open(c.c_str(), O_RDONLY);
  // A second descriptor on the same file, to register one name twice. The record keeps fdA, so
  // closing this one is left to the test.
  int fdExtra = open(a.c_str(), O_RDONLY);
  registerTempFile(fdA, a.c_str());
  registerTempFile(fdB, b.c_str());
  registerTempFile(fdC, c.c_str());
  registerTempFile(fdExtra, a.c_str());
  EXPECT_EQ(findTempFileRecord(a.c_str())->fd, fdA);
  // The files were opened without O_CLOEXEC, so it is the registration that sets the flag.
  EXPECT_TRUE(closedOnExec(fdA) && closedOnExec(fdC)) << "a registered descriptor";
  EXPECT_EQ(tempFileRegistry->fd, fdC);  // newest first

  // The list now runs c, b, a. Taking out b must join c and a in both directions, which the next
  // and prev checks below cover.
  releaseTempFileRecord(b.c_str());  // from the middle
  EXPECT_EQ(findTempFileRecord(b.c_str()), nullptr);
  // This holds only while nothing is opened after the release, since a new descriptor could get
  // the same number.
  EXPECT_EQ(fcntl(fdB, F_GETFD), -1) << "the descriptor is closed";
  EXPECT_EQ(tempFileRegistry->next, findTempFileRecord(a.c_str()));
  EXPECT_EQ(tempFileRegistry->next->prev, tempFileRegistry);

  releaseTempFileRecord(c.c_str());  // the head
  EXPECT_EQ(tempFileRegistry, findTempFileRecord(a.c_str()));
  EXPECT_EQ(tempFileRegistry->prev, nullptr);
  releaseTempFileRecord(a.c_str());
  EXPECT_EQ(findTempFileRecord(a.c_str()), nullptr);
  close(fdExtra);
  EXPECT_TRUE(exists(a) && exists(b) && exists(c)) << "releasing deletes nothing";
}

// Under -# only what the driver made itself goes, after its line.
TEST_F(Cleanup, RemoveFileUnderCommandDisplayAndKeeptmp) {
  // The numbers are copied to dryRun, verboseRun, shellDisplay and keepTemporaries. Any display
  // option brings a line, and shellDisplay turns its form from "unlink: name" to "rm name". Under
  // dryRun an unregistered file is shown but stays, while keepTemporaries suppresses both the line
  // and the deletion.
  struct Case {
    const char* name;
    int hash, v, V, keep;
    bool registered;
    const char* line;  // "%s" stands for the file name
    bool remains;
  } cases[] = {
      {"silent", 0, 0, 0, 0, true, "", false},
      {"-#", 1, 0, 0, 0, true, "unlink: %s\n", false},
      {"-# not the driver's", 1, 0, 0, 0, false, "unlink: %s\n", true},
      {"-v", 0, 1, 0, 0, true, "unlink: %s\n", false},
      {"-V", 0, 1, 1, 0, true, "rm %s\n", false},
      {"-# -V", 1, 1, 1, 0, true, "rm %s\n", false},
      {"-# -V not the driver's", 1, 1, 1, 0, false, "rm %s\n", true},
      {"-qkeeptmp -v", 0, 1, 0, 1, true, "", true},
      {"-qkeeptmp -#", 1, 0, 0, 1, true, "", true},
  };
  for (const Case& c : cases) {
    std::string name = dir + "/f";
    touch(name);
    int fd = open(name.c_str(), O_RDONLY);
    if (c.registered) registerTempFile(fd, name.c_str());
    dryRun = c.hash;
    verboseRun = c.v;
    shellDisplay = c.V;
    keepTemporaries = c.keep;
    CaptureStdout();
    removeFile(name.c_str());
    removeFile((dir + "/never-made").c_str());  // no line for a missing file
    removeFile(nullptr);
    std::string expected = c.line;
    std::size_t at = expected.find("%s");
    if (at != std::string::npos) expected.replace(at, 2, name);
    EXPECT_EQ(GetCapturedStdout(), expected) << c.name;
    EXPECT_EQ(exists(name), c.remains) << c.name;
    // The record goes in every case, even where the file stays, and its descriptor is closed with
    // it.
    EXPECT_EQ(findTempFileRecord(name.c_str()), nullptr) << c.name;
    if (c.registered) {
      EXPECT_EQ(fcntl(fd, F_GETFD), -1) << c.name;
    } else {
      close(fd);
    }
    // Clears away a file the case was meant to leave; where it is already gone, the failure does
    // not matter.
    unlink(name.c_str());
  }
}

// A step's output goes only when it is a regular file or a symbolic link,
// which goes as the link whatever it names; under -v its line is shown.
TEST_F(Cleanup, OutputRemovalLeavesAllButRegularFilesAndLinks) {
  std::string file = dir + "/file", fifo = dir + "/fifo", sub = dir + "/sub", socketPath = dir + "/socket";
  touch(file);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const char* const links[][2] = {{"file-link", "file"}, {"fifo-link", "fifo"}, {"dangling-link", "none"}};
  for (const auto& link : links) ASSERT_EQ(symlink(link[1], (dir + "/" + link[0]).c_str()), 0);
  struct Case {
    const char* name;
    bool remains;
    const char* target;  // stays when the link goes
  } cases[] = {
      {"file-link", false, "file"}, {"fifo-link", false, "fifo"}, {"dangling-link", false, nullptr},
      {"file", false, nullptr},     {"fifo", true, nullptr},      {"sub", true, nullptr},
      {"socket", true, nullptr},
  };
  verboseRun = 1;
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.name;
    CaptureStdout();
    removeOutputFile(path.c_str());
    std::string shown = GetCapturedStdout();
    struct stat status;
    EXPECT_EQ(lstat(path.c_str(), &status) == 0, c.remains) << c.name;
    if (c.target != nullptr) {
      EXPECT_TRUE(exists(dir + "/" + c.target)) << c.name;
    }
    // A line for what was removed, unless the name leads to no file.
    EXPECT_EQ(shown.empty(), c.remains || std::string(c.name) == "dangling-link") << c.name;
  }
  close(server);
}

TEST_F(Cleanup, RemoveDirectoryShowsWithoutTestingExistence) {
  std::string sub = dir + "/d";
  struct Case {
    int hash, v, V;
    const char* line;
    bool remains;
  } cases[] = {
      {0, 0, 0, "", false},
      {1, 0, 0, "rmdir: %s\n", true},
      {0, 1, 1, "rmdir %s\n", false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    dryRun = c.hash;
    verboseRun = c.v;
    shellDisplay = c.V;
    CaptureStdout();
    removeDirectory(sub.c_str());
    std::string expected = c.line;
    std::size_t at = expected.find("%s");
    if (at != std::string::npos) expected.replace(at, 2, sub);
    EXPECT_EQ(GetCapturedStdout(), expected);
    EXPECT_EQ(exists(sub), c.remains);
    // A directory left by the dry run would make the mkdir of the next case fail.
    rmdir(sub.c_str());
  }
}

// Which of the run's files the exit routine leaves, by the options given.
TEST_F(Cleanup, ExitRoutineRemovesTheRunsFiles) {
  // The objects go only when objectsRemovable is set and neither one of the listed options nor
  // syntaxOnly asks to keep them. The other eleven files go in every case.
  struct Case {
    const char* name;
    int row;  // -1: none
    int syntaxOnly;
    unsigned short removable;
    bool objectsKept;
  } cases[] = {
      {"link done", -1, 0, 1, false}, {"not settled", -1, 0, 0, true},
      {"-c", ROW_c, 0, 1, true},      {"-S", ROW_S, 0, 1, true},
      {"-E", ROW_E, 0, 1, true},      {"-P", ROW_P, 0, 1, true},
      {"-nc", ROW_nc, 0, 1, true},    {"-qsyntaxonly", -1, 1, 1, true},
  };
  const char* names[] = {"opt", "obj1", "obj2", "ver", "aslist", "olink", "w0", "w1", "w2",
                         "lst", "p0", "p1", "p2"};
  for (const Case& c : cases) {
    for (const char* n : names) touch(dir + "/" + n);
    // The globals need strings that outlive this expression, and c_str() of the temporary would
    // dangle, hence the heap copies.
    auto path = [&](const char* n) { return xstrdup((dir + "/" + n).c_str()); };
    // The return type is spelled out because the body ends in cleanupAndExit and has no return
    // statement to deduce it from.
    int status = runInChild([&]() -> int {
      saveOptionsFile = path("opt");
      addToFileList(KIND_OBJECT_MADE, path("obj1"));
      addToFileList(KIND_OBJECT_MADE, path("obj2"));
      saveVersionFile = path("ver");
      asmObjectListFile = path("aslist");
      objectLinkTemporary = path("olink");
      intermediateFiles[0] = path("w0");
      intermediateFiles[1] = path("w1");
      intermediateFiles[2] = path("w2");
      listingBase = path("lst");
      for (int i = 0; i < 3; ++i) listingPieces[i] = path(("p" + std::to_string(i)).c_str());
      if (c.row >= 0) FlagOptionTable[c.row].count = 1;
      syntaxOnly = c.syntaxOnly;
      objectsRemovable = c.removable;
      // An arbitrary status, to show that the routine passes on the one it is given.
      cleanupAndExit(7);
    });
    EXPECT_EQ(status, 7) << c.name;
    for (const char* n : names) {
      bool object = std::strncmp(n, "obj", 3) == 0;
      EXPECT_EQ(exists(dir + "/" + n), object && c.objectsKept) << c.name << ": " << n;
    }
  }
}

// What no pointer names goes too: a temporary still under its name; one moved
// into place, whose name another file took since, stays; none under -qkeeptmp.
// The objects of an unfinished object link go with its list, whole lines only.
TEST_F(Cleanup, ExitRoutineRemovesEveryTemporaryLeft) {
  for (int keep : {0, 1}) {
    std::string stray = dir + "/stray", moved = dir + "/moved", list = dir + "/list";
    std::string listed = dir + "/x1.o", cut = dir + "/x2";
    for (const std::string& name : {listed, cut, cut + ".o"}) touch(name);
    int status = runInChild([&] {
      keepTemporaries = keep;
      for (const std::string& name : {stray, moved, list}) {
        // The record's descriptor stays on the file created here, whatever later happens to the
        // name.
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        registerTempFile(fd, name.c_str());
      }
      // No newline ends the text, so its last line is the bare ".../x2". A file of exactly that
      // name exists, and it would be lost if the cut line were taken for a whole one.
      std::string text = listed + "\n" + cut;  // a back end stopped half-way through "x2.o"
      if (write(findTempFileRecord(list.c_str())->fd, text.data(), text.size()) != (ssize_t)text.size())
        return 1;
      // The name now belongs to a new file. The old one is still held open by its record, so its
      // inode number cannot be reused and the two can be told apart.
      unlink(moved.c_str());
      touch(moved);
      asmObjectListFile = xstrdup(list.c_str());
      cleanupAndExit(0);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(exists(stray), keep == 1) << keep;
    EXPECT_EQ(exists(list), keep == 1) << keep;
    EXPECT_TRUE(exists(moved)) << keep;
    EXPECT_EQ(exists(listed), keep == 1) << keep;
    EXPECT_TRUE(exists(cut)) << keep;
    // The next pass creates its files with O_EXCL, which fails on any name left behind.
    for (const std::string& name : {stray, moved, list, listed, cut, cut + ".o"}) unlink(name.c_str());
  }
}

TEST_F(Cleanup, ClosedStandardErrorIsFilledWithDevNull) {
  int result = runInChild([] {
    close(2);
    ensureStandardStreams();
    // open returns the lowest free number, so a result above 2 proves that all three standard
    // descriptors are taken.
    int fd = open("/dev/null", O_RDONLY);
    struct stat status, null;
    // Equal st_rdev values mean the same device. Descriptor 2 must stay open across exec, as the
    // steps write their messages to it.
    bool ok = fd > 2 && fstat(2, &status) == 0 && stat("/dev/null", &null) == 0 &&
              status.st_rdev == null.st_rdev && !closedOnExec(2);
    return ok ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

// On a pipe the stream cannot be repositioned either: the extra descriptor
// stays in the driver and does not reach the steps.
TEST_F(Cleanup, ExtraDevNullIsNotInherited) {
  int result = runInChild([] {
    int fds[2];
    if (pipe(fds) != 0 || dup2(fds[1], 1) < 0) return 2;
    // Opened and closed at once to learn which number the next open will get; the extra descriptor
    // is looked for there.
    int lowest = open("/dev/null", O_RDONLY);
    close(lowest);
    ensureStandardStreams();
    struct stat status, null;
    bool ok = fstat(lowest, &status) == 0 && stat("/dev/null", &null) == 0 &&
              status.st_rdev == null.st_rdev && closedOnExec(lowest) && !closedOnExec(1);
    return ok ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

// Memory that runs out ends the run with message 19 and status 250: in the
// wrappers, in operator new and a lister record's block, and by a
// std::bad_alloc thrown without asking the new handler. A length_error is no
// shortage of memory and ends the run as before.
TEST_F(Cleanup, MemoryExhaustedEndsWith250) {
  static volatile std::size_t huge = SIZE_MAX / 2;
  struct Case {
    const char* name;
    bool asksAllocator;  // the sanitizer refuses such a size itself
    std::function<void()> run;
  } cases[] = {
      {"xmalloc", true, [] { sink = xmalloc(huge); }},
      {"xrealloc", true, [] { sink = xrealloc(nullptr, huge); }},
      {"new", true, [] { sink = new char[huge]; }},
      {"string", true, [] { sink = new std::string(std::size_t(1) << 46, 'x'); }},
      {"lister record", true, [] { sink = new VelmorCompilers::Listers::MessageBuffer(huge); }},
      {"array length", false, [] { sink = new int[huge]; }},
      {"allocator", false, [] { sink = std::allocator<int>().allocate(SIZE_MAX / 8 + 1); }},
  };
  // As in the driver, nothing catches what is thrown.
  auto uncaught = [](const std::function<void()>& run) noexcept { run(); };
  for (const Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
    if (c.asksAllocator) continue;
#endif
    EXPECT_EXIT(uncaught(c.run), testing::ExitedWithCode(250), "1501-219") << c.name;
  }
  EXPECT_EXIT(uncaught([] { std::string().reserve(huge * 2); }), testing::KilledBySignal(SIGABRT),
              "length_error");
}

// Memory that runs out inside the exit routine brings the run back into it:
// message 19 is shown once, the routine goes on after the part that ran out,
// and the temporaries are gone.
TEST_F(Cleanup, MemoryRunningOutInTheExitRoutineEndsIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer maps more than any address-space limit";
#else
  std::string stray = dir + "/stray", list = dir + "/list", err = dir + "/err";
  int status = runInChild([&] {
    if (chdir(dir.c_str()) != 0) return 1;
    for (const std::string& name : {stray, list})
      registerTempFile(open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600), name.c_str());
    // An object list of a million names: more than the address space left.
    std::string names;
    for (int i = 0; i < 1000000; ++i) names += "n\n";
    if (write(findTempFileRecord(list.c_str())->fd, names.data(), names.size()) != (ssize_t)names.size())
      return 1;
    asmObjectListFile = xstrdup(list.c_str());
    if (dup2(open(err.c_str(), O_WRONLY | O_CREAT, 0600), 2) != 2) return 1;
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) return 1;
    std::fclose(statm);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16 << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 1;
    cleanupAndExit(0);
  });
  EXPECT_EQ(status, 250);
  EXPECT_FALSE(exists(stray));
  EXPECT_FALSE(exists(list));
  std::string text;
  FILE* shown = std::fopen(err.c_str(), "r");
  ASSERT_NE(shown, nullptr);
  for (int c; (c = std::fgetc(shown)) != EOF;) text += static_cast<char>(c);
  std::fclose(shown);
  EXPECT_EQ(text.find("1501-219"), text.rfind("1501-219")) << text;
  EXPECT_NE(text.find("1501-219"), std::string::npos) << text;
#endif
}

TEST_F(Cleanup, SmallHelpers) {
  // The returned pointer replaces the one passed in, so only the last result is freed.
  char* text = appendWord(xstrdup("-L/a"), "-lm");
  text = appendWord(text, "x");
  EXPECT_STREQ(text, "-L/a -lm x");
  std::free(text);

  char** array = static_cast<char**>(xmalloc(2 * sizeof(char*)));
  array[0] = xstrdup("one");
  array[1] = xstrdup("two");
  freeStringArray(&array, 2);
  EXPECT_EQ(array, nullptr);
  // The count is still 2 here, so a null array must be noticed before any element is read.
  freeStringArray(&array, 2);  // NULL stays NULL

  const char* a = "abc";
  const char* b = "abd";
  // The arguments are pointers to the strings, as qsort hands them over for an array of char*.
  EXPECT_LT(compareStrings(&a, &b), 0);
  EXPECT_EQ(compareStrings(&a, &a), 0);

  std::string file = dir + "/file";
  touch(file);
  EXPECT_EQ(isDirectory(nullptr), 0);
  EXPECT_EQ(isDirectory(dir.c_str()), 1);
  EXPECT_EQ(isDirectory(file.c_str()), 0);
  EXPECT_EQ(isDirectory((dir + "/none").c_str()), 0);
  EXPECT_EQ(isDirectory("/dev/null"), 0);
  // A socket's mode shares the directory bit.
  std::string socketPath = dir + "/sock";
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // S_IFSOCK is 0140000 and S_IFDIR 0040000, so testing that bit alone would call a socket a
  // directory; the whole type field has to be compared.
  EXPECT_EQ(isDirectory(socketPath.c_str()), 0);
  close(sock);
}

TEST_F(Cleanup, ProcessorIsDestroyedOnce) {
  char program[] = "zqc";
  char* argv[] = {program, nullptr};
  commandLineProcessor = new DriverCommandLineProcessor(1, argv, 1, 8, &driverErrorHandler);
  destroyCommandLineProcessor();
  EXPECT_EQ(commandLineProcessor, nullptr);
  destroyCommandLineProcessor();  // a second call finds nothing to destroy
}

}  // namespace
