// The driver's own cost on a real compile: the CPU time of the zqc process
// itself (not of its steps) for "zqc -c hello.c" and for a link of ten
// objects, next to the cross gcc driver's own CPU time for the same work,
// measured in one run and given as ratios of medians. After a warm-up run of
// each, the two drivers run in turn, so that both see the same machine state.
// Three more rows follow, each against the same gcc compile: "zqc -# -c
// hello.c", which starts no step and makes no file; an empty program linked
// as the driver is (empty_program, beside this program), what starting and
// ending any such program costs here; and the limit (limit_program): that
// program making and removing four temporaries in TMPDIR and starting two
// steps of the empty program with posix_spawn, what a real compile cannot do
// without. The compile and the link are also given as ratios to the limit.
// A last row runs the limit with the cross gcc compile of hello.c as its two
// steps: what a real step's run costs the process that waits for it, its
// caches and TLB cold afterwards, the machine's cost and not the driver's.
//
//   real_compile_bench [--zqc PATH] [--config PATH] [--gcc PATH] [--runs N]
//
// Defaults: the zqc and the toolchain configuration of the build tree this
// program lies in, powerpc-linux-gnu-gcc found once on the search path and
// then started by its full path (as zqc starts its steps), 21 runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

const int kLinkObjects = 10;

[[noreturn]] void failWith(const std::string& what) {
  std::fprintf(stderr, "real_compile_bench: %s\n", what.c_str());
  std::exit(1);
}

[[noreturn]] void fail(const std::string& what) { failWith(what + ": " + std::strerror(errno)); }

// Runs the command in dir and returns the CPU time of that process alone in
// nanoseconds: its scheduler statistics are read while it is a zombie, before
// it is reaped, so the time of its own children is not counted.
long long ownCpuNanoseconds(const Words& command, const std::string& dir) {
  std::vector<char*> argv;
  for (const std::string& w : command) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_WRONLY);  // the display of -#
    if (null < 0 || dup2(null, 1) < 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  siginfo_t info;
  if (waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0) fail("waitid");
  std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
  long long nanoseconds = -1;
  if (FILE* stat = std::fopen(path.c_str(), "r")) {
    if (std::fscanf(stat, "%lld", &nanoseconds) != 1) nanoseconds = -1;
    std::fclose(stat);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) fail("waitpid");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failWith(command[0] + " did not succeed in " + dir);
  if (nanoseconds < 0) failWith("cannot read " + path);
  return nanoseconds;
}

void writeFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) fail(path);
  bool written = std::fputs(text.c_str(), file) >= 0;
  if (std::fclose(file) != 0 || !written) fail(path);
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The program's full path: a name without a slash is looked up on PATH.
std::string fullPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "";
  for (std::size_t start = 0;;) {
    std::size_t colon = directories.find(':', start);
    std::string directory = directories.substr(start, colon - start);
    std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) failWith(program + " is not on PATH");
    start = colon + 1;
  }
}

double medianMicroseconds(std::vector<long long> nanoseconds) {
  std::sort(nanoseconds.begin(), nanoseconds.end());
  std::size_t n = nanoseconds.size();
  long long middle = n % 2 ? 2 * nanoseconds[n / 2] : nanoseconds[n / 2 - 1] + nanoseconds[n / 2];
  return middle / 2000.0;
}

struct Workload {
  const char* name;
  Words zqc, gcc;
  bool againstLimit;
  double zqcMicros, gccMicros;
};

}  // namespace

int main(int argc, char** argv) {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length < 0) fail("readlink /proc/self/exe");
  self[length] = '\0';
  std::string buildDir = directoryOf(directoryOf(self));
  std::string zqc = buildDir + "/bin/zqc", config = buildDir + "/toolchain/kel.cfg";
  std::string emptyProgram = directoryOf(self) + "/empty_program";
  std::string limitProgram = directoryOf(self) + "/limit_program";
  std::string gcc = "powerpc-linux-gnu-gcc";
  int runs = 21;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--zqc") zqc = argv[i + 1];
    else if (option == "--config") config = argv[i + 1];
    else if (option == "--gcc") gcc = argv[i + 1];
    else if (option == "--runs") runs = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "usage: %s [--zqc PATH] [--config PATH] [--gcc PATH] [--runs N]\n", argv[0]);
      return 2;
    }
  }
  if (runs < 1) runs = 1;
  gcc = fullPath(gcc);
  if (setenv("ZQ_CONFIG", config.c_str(), 1) != 0) fail("setenv");

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zqbenchXXXXXX";
  std::vector<char> dirName(pattern.begin(), pattern.end());
  dirName.push_back('\0');
  if (!mkdtemp(dirName.data())) fail("mkdtemp " + pattern);
  std::string dir = dirName.data();

  writeFile(dir + "/hello.c", "#include <stdio.h>\nint main(void) { puts(\"hello\"); return 0; }\n");
  Words objects;
  for (int i = 0; i < kLinkObjects; ++i) {
    std::string name = "part" + std::to_string(i);
    writeFile(dir + "/" + name + ".c", i == 0 ? "int main(void) { return 0; }\n"
                                              : "int " + name + "(void) { return " + std::to_string(i) + "; }\n");
    ownCpuNanoseconds({gcc, "-c", name + ".c"}, dir);
    objects.push_back(name + ".o");
  }

  Words compile = {gcc, "-c", "hello.c"};
  std::vector<Workload> workloads = {
      {"zqc -c hello.c", {zqc, "-c", "hello.c"}, compile, true, 0, 0},
      {"link of ten objects", {zqc}, {gcc}, true, 0, 0},
      {"bound: zqc -# -c", {zqc, "-#", "-c", "hello.c"}, compile, false, 0, 0},
  };
  for (const std::string& object : objects) {
    workloads[1].zqc.push_back(object);
    workloads[1].gcc.push_back(object);
  }
  workloads[1].zqc.insert(workloads[1].zqc.end(), {"-o", "prog"});
  workloads[1].gcc.insert(workloads[1].gcc.end(), {"-o", "prog"});
  bool haveEmpty = access(emptyProgram.c_str(), X_OK) == 0;
  bool haveLimit = haveEmpty && access(limitProgram.c_str(), X_OK) == 0;
  if (haveEmpty) workloads.push_back({"floor: empty program", {emptyProgram}, compile, false, 0, 0});
  if (haveLimit) workloads.push_back({"limit", {limitProgram, emptyProgram}, compile, false, 0, 0});
  if (haveLimit)
    workloads.push_back({"limit, gcc steps", {limitProgram, gcc, "-c", "hello.c"}, compile, false, 0, 0});

  for (Workload& work : workloads) {
    ownCpuNanoseconds(work.zqc, dir);
    ownCpuNanoseconds(work.gcc, dir);
    std::vector<long long> zqcTimes, gccTimes;
    for (int run = 0; run < runs; ++run) {
      zqcTimes.push_back(ownCpuNanoseconds(work.zqc, dir));
      gccTimes.push_back(ownCpuNanoseconds(work.gcc, dir));
    }
    work.zqcMicros = medianMicroseconds(zqcTimes);
    work.gccMicros = medianMicroseconds(gccTimes);
  }
  double limitMicros = haveLimit ? workloads[workloads.size() - 2].zqcMicros : 0;
  std::printf("%-22s %14s %14s %8s %8s   (median own CPU time, %d runs each)\n", "work", "zqc", "gcc", "ratio",
              "/limit", runs);
  for (const Workload& work : workloads) {
    std::printf("%-22s %11.0f us %11.0f us %8.2f", work.name, work.zqcMicros, work.gccMicros,
                work.zqcMicros / work.gccMicros);
    if (work.againstLimit && haveLimit) std::printf(" %8.2f", work.zqcMicros / limitMicros);
    std::printf("\n");
  }

  for (const char* name : {"hello.c", "hello.o", "prog"}) unlink((dir + "/" + name).c_str());
  for (int i = 0; i < kLinkObjects; ++i) {
    unlink((dir + "/part" + std::to_string(i) + ".c").c_str());
    unlink((dir + "/part" + std::to_string(i) + ".o").c_str());
  }
  if (rmdir(dir.c_str()) != 0) fail("rmdir " + dir);
  return 0;
}
