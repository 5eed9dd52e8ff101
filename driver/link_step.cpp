// The link step.
#include "link_step.h"
#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "attribute_table.h"
#include "command_display.h"
#include "command_line.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "interrupt_waits.h"
#include "listing_reports.h"
#include "optimization.h"
#include "option_framework.h"
#include "programs.h"
#include "q_options.h"
#include "run_locale.h"
#include "run_state.h"
#include "run_step.h"
#include "support.h"
#include "temp_files.h"
#include "template_directory.h"
#include "template_registry.h"

// Builds the link command word by word and runs it through ipa or the linker, then can strip
// interprocedural sections from the output. The settings become a bit mask once per pass; each
// piece of the command is looked up in a first-match table by address mode and mask, and the
// attribute it names supplies the words. For C++ the template instantiations come first, since
// they can still add link inputs. The flag below is shared between the main sequence and
// addLinkLibraries and records that the smp group was named. Stripping works on the finished file
// through child processes whose failures are not reported.
int smpLibrariesAdded = 0;

// Order within a piece is significant, because the first matching row wins: narrower rows must
// stand above broader ones, and a row without conditions comes last for its mode. A 32-bit SPU
// link with -p meets the IF_PROFILE_P | IF_SPU row first and takes gcrt; without SPU it falls to
// the next row, mcrt. The row with a null attribute ends the scan.
const LinkChoiceRow LinkChoiceTable[] = {
    {PIECE_START_FILE, MODE_64, IF_PROFILE_PG, {}, "gcrt_64", FORM_FILE},
    {PIECE_START_FILE, MODE_64, IF_PROFILE_P, {}, "mcrt_64", FORM_FILE},
    {PIECE_START_FILE, MODE_64, 0, {}, "crt_64", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_RAW, {}, "crt3", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_STDMAIN | IF_SPU | IF_PROFILED, {}, "gcrt2", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_STDMAIN, {}, "crt2", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_NOEH_START_FILES | IF_PROFILE_PG, {}, "gcrt_noeh", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_NOEH_START_FILES | IF_PROFILE_P, {}, "mcrt_noeh", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_NOEH_START_FILES, {}, "crt_noeh", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_PROFILE_PG, {}, "gcrt", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_PROFILE_P | IF_SPU, {}, "gcrt", FORM_FILE},
    {PIECE_START_FILE, MODE_32, IF_PROFILE_P, {}, "mcrt", FORM_FILE},
    {PIECE_START_FILE, MODE_32, 0, {}, "crt", FORM_FILE},

    {PIECE_SECOND_START_FILE, MODE_64, 0, {}, "crtp_64", FORM_NONEMPTY_FILE},
    {PIECE_SECOND_START_FILE, MODE_32, IF_NOEH, {"crtp_noeh"}, "crtp_noeh", FORM_NONEMPTY_FILE},
    {PIECE_SECOND_START_FILE, MODE_32, 0, {}, "crtp", FORM_NONEMPTY_FILE},

    {PIECE_BEGIN_FILE, MODE_64, IF_STATIC, {}, "crtbegin_t_64", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_64, IF_SHARED, {}, "crtbegin_s_64", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_64, 0, {}, "crtbegin_64", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_32, IF_STATIC | IF_NOEH, {"crtbegin_t_noeh"}, "crtbegin_t_noeh", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_32, IF_STATIC, {}, "crtbegin_t", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_32, IF_SHARED | IF_NOEH, {"crtbegin_s_noeh"}, "crtbegin_s_noeh", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_32, IF_SHARED, {}, "crtbegin_s", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_32, IF_NOEH, {"crtbegin_noeh"}, "crtbegin_noeh", FORM_FILE},
    {PIECE_BEGIN_FILE, MODE_32, 0, {}, "crtbegin", FORM_FILE},

    {PIECE_LIBRARY_DIRS, MODE_64, 0, {}, "libdirs_64", FORM_LIST},
    {PIECE_LIBRARY_DIRS, MODE_32, 0, {}, "libdirs", FORM_LIST},
    {PIECE_GCC_LIBRARY_DIRS, MODE_64, 0, {}, "gcc_libdirs_64", FORM_LIST},
    {PIECE_GCC_LIBRARY_DIRS, MODE_32, IF_SPU_PIC, {"gcc_libdirs_pic"}, "gcc_libdirs_pic", FORM_LIST},
    {PIECE_GCC_LIBRARY_DIRS, MODE_32, IF_NOEH, {"gcc_libdirs_noeh"}, "gcc_libdirs_noeh", FORM_LIST},
    {PIECE_GCC_LIBRARY_DIRS, MODE_32, 0, {}, "gcc_libdirs", FORM_LIST},

    {PIECE_OPT_LIBRARIES, MODE_ANY, 0, {}, "optlibraries", FORM_CONFIGURED_LIST},

    {PIECE_SMP_LIBRARIES, MODE_64, IF_STATIC_ZQ, {"static_smplibraries_64"}, "static_smplibraries_64", FORM_LIST},
    {PIECE_SMP_LIBRARIES, MODE_64, 0, {}, "smplibraries_64", FORM_LIST},
    {PIECE_SMP_LIBRARIES, MODE_32, IF_STATIC_ZQ, {"static_smplibraries"}, "static_smplibraries", FORM_LIST},
    {PIECE_SMP_LIBRARIES, MODE_32, 0, {}, "smplibraries", FORM_LIST},

    {PIECE_DYNAMIC_LINKER, MODE_64, 0, {}, "dynlib_64", FORM_CONFIGURED_LIST},
    {PIECE_DYNAMIC_LINKER, MODE_32, 0, {}, "dynlib", FORM_CONFIGURED_LIST},

    // The 64-bit static variant is chosen by the 32-bit attribute being set.
    {PIECE_ZQ_LIBRARIES, MODE_64, IF_STATIC_ZQ, {"static_zq_libraries"}, "static_zq_libraries_64", FORM_LIST},
    {PIECE_ZQ_LIBRARIES, MODE_64, 0, {}, "libraries_64", FORM_LIST},
    {PIECE_ZQ_LIBRARIES, MODE_32, IF_SPU_PIC, {"libraries_pic"}, "libraries_pic", FORM_LIST},
    {PIECE_ZQ_LIBRARIES, MODE_32, IF_NOEH, {"libraries_noeh"}, "libraries_noeh", FORM_LIST},
    {PIECE_ZQ_LIBRARIES, MODE_32, IF_STATIC_ZQ, {"libraries", "static_zq_libraries"}, "static_zq_libraries", FORM_LIST},
    {PIECE_ZQ_LIBRARIES, MODE_32, 0, {}, "libraries", FORM_LIST},

    {PIECE_GCC_LIBRARIES, MODE_64, 0, {}, "gcc_libs_64", FORM_LIST},
    {PIECE_GCC_LIBRARIES, MODE_32, 0, {}, "gcc_libs", FORM_LIST},
    {PIECE_PROFILING_LIBRARIES, MODE_64, 0, {}, "proflibs_64", FORM_CONFIGURED_LIST},
    {PIECE_PROFILING_LIBRARIES, MODE_32, 0, {}, "proflibs", FORM_CONFIGURED_LIST},
    {PIECE_LIBRARIES2, MODE_ANY, 0, {}, "libraries2", FORM_CONFIGURED_LIST},

    {PIECE_SAVRES_FILE, MODE_64, 0, {}, "crtsavres_64", FORM_FILE},
    {PIECE_SAVRES_FILE, MODE_32, 0, {}, "crtsavres", FORM_FILE},
    {PIECE_END_FILE, MODE_64, IF_SHARED, {}, "crtend_s_64", FORM_FILE},
    {PIECE_END_FILE, MODE_64, 0, {}, "crtend_64", FORM_FILE},
    {PIECE_END_FILE, MODE_32, IF_SHARED | IF_NOEH, {"crtend_s_noeh"}, "crtend_s_noeh", FORM_FILE},
    {PIECE_END_FILE, MODE_32, IF_SHARED, {}, "crtend_s", FORM_FILE},
    {PIECE_END_FILE, MODE_32, IF_NOEH, {"crtend_noeh"}, "crtend_noeh", FORM_FILE},
    {PIECE_END_FILE, MODE_32, 0, {}, "crtend", FORM_FILE},
    {PIECE_CRTE_FILE, MODE_64, 0, {}, "crte_64", FORM_NONEMPTY_FILE},
    {PIECE_CRTE_FILE, MODE_32, IF_NOEH, {"crte_noeh"}, "crte_noeh", FORM_NONEMPTY_FILE},
    {PIECE_CRTE_FILE, MODE_32, 0, {}, "crte", FORM_NONEMPTY_FILE},

    {PIECE_GCC_CPP_LIBRARIES, MODE_64, 0, {}, "gcc_cpp_libs_64", FORM_LIST},
    {PIECE_GCC_CPP_LIBRARIES, MODE_32, 0, {}, "gcc_cpp_libs", FORM_LIST},
    {PIECE_GCC_RUNTIME_LIBRARIES, MODE_64, IF_STATIC_GCC, {}, "gcc_static_libs_64", FORM_LIST},
    {PIECE_GCC_RUNTIME_LIBRARIES, MODE_64, 0, {}, "gcc_shared_libs_64", FORM_LIST},
    {PIECE_GCC_RUNTIME_LIBRARIES, MODE_32, IF_STATIC_GCC | IF_RAW, {}, "gcc_static_libs_raw", FORM_LIST},
    {PIECE_GCC_RUNTIME_LIBRARIES, MODE_32, IF_STATIC_GCC, {}, "gcc_static_libs", FORM_LIST},
    {PIECE_GCC_RUNTIME_LIBRARIES, MODE_32, 0, {}, "gcc_shared_libs", FORM_LIST},

    {-1, 0, 0, {}, nullptr, 0}};

namespace {

const char* const kIpaLinkWord = "-link";
const char* const kVerboseWord = "-v";
const char* const kShellVerboseWord = "-V";
const char* const kEhFrameHeader = "--eh-frame-hdr";
const char* const kPassQy = "-Qy";
const char* const kEmulationHvx = "-melf32ppcpexis";
const char* const kEmulation64 = "-melf64ppc";
const char* const kEmulation32 = "-melf32ppclinux";
const char* const kStripWord = "-s";
const char* const kSharedWord = "-shared";
const char* const kStaticWord = "-static";
const char* const kOutputWord = "-o";
const char* const kListFileWord = "-f";
const char* const kSysrootWord = "--sysroot=";

const char* const kDefaultLinkOutput = "a.out";
const char* const kStripTempPrefix = "obj";
const char* const kRemoveSection = "--remove-section";
const char* const kIpaSection = ".ipa";
const char* const kNumberedIpaSection = ".ipa.%d";
const char* const kIpaMark = "ipa";
const char* const kSectionsWord = "-S";
const char* const kMovePath = "/bin/mv";

// Stands for a helper that could not be started, could not be waited for or did not exit normally;
// a child whose exec fails exits with it too.
const int kStatusNotStarted = 255;
// A list-file line holds up to 2049 characters.
const int kListLineSize = 2049;

// Ties an attribute name to the ToolPathTable slot that linkAttributeValue reads in its place.
struct DefaultedFile {
  const char* name;
  int slot;
};
// The start files whose default stands in the ToolPathTable.
const DefaultedFile DefaultedFiles[] = {
    {"crt", TOOL_CRT},   {"crt_64", TOOL_CRT_64}, {"mcrt", TOOL_MCRT},
    {"mcrt_64", TOOL_MCRT_64}, {"gcrt", TOOL_GCRT}, {"gcrt_64", TOOL_GCRT_64}};

// The list ends at a null entry; a null list adds nothing.
void addList(char** items) {
  for (int i = 0; items != nullptr && items[i] != nullptr; ++i) addStepWord(items[i]);
}

// The value is copied (or expanded into a new string), so every word stays
// valid until the command has run.
void appendAttributeValue(const char* value, int form) {
  // A table row may be chosen while its attribute is unset; the piece then adds no word.
  if (value == nullptr) return;
  char* text;
  if (form == FORM_CONFIGURED_LIST) {
    text = xstrdup(value);
  } else {
    char buffer[kGccPathBufferSize];
    const char* expanded = expandGccPath(value, buffer, kGccPathBufferSize);
    // An unchanged value comes back as the same pointer and belongs to the attribute table, so it
    // is copied; either way text is a separate string that may be freed below.
    text = expanded == value ? xstrdup(value) : const_cast<char*>(expanded);
  }
  // The test follows the expansion, so a value that expands to nothing is dropped too. A FORM_FILE
  // value is passed on even when empty.
  if (form == FORM_NONEMPTY_FILE && *text == '\0') {
    std::free(text);
    return;
  }
  if (form == FORM_LIST || form == FORM_CONFIGURED_LIST)
    applyOptionList(PROG_STEP, text);
  else
    addToOptionList(PROG_STEP, text);
}

// The search is not resumed when the chosen row's attribute is unset: a later, more general row is
// not tried unless a guard had already ruled the first one out.
void appendPiece(int piece, bool mode64, unsigned conditions) {
  const LinkChoiceRow* row = chooseLinkPiece(piece, mode64, conditions);
  if (row != nullptr) appendAttributeValue(linkAttributeValue(row->attribute), row->form);
}

unsigned linkConditions() {
  unsigned conditions = 0;
  // Profiling sets two bits, so a row can ask for one kind or for either: -p gives 1 | 4 = 5 and
  // -pg gives 2 | 4 = 6, and the gcrt2 row tests just the shared 4.
  if (profilingKind == 1) conditions |= IF_PROFILE_P | IF_PROFILED;
  if (profilingKind == 2) conditions |= IF_PROFILE_PG | IF_PROFILED;
  if (rawStartFiles) conditions |= IF_RAW;
  if (spuStdMain) conditions |= IF_STDMAIN;
  if (noExceptionHandling) {
    conditions |= IF_NOEH;
    // The noeh start-file rows carry no guards, so the check is made here for all three names
    // together. With one of them unset the bit stays clear and the ordinary start files are used.
    if (attributeValueOf<attributeRow("crt_noeh")>() && attributeValueOf<attributeRow("mcrt_noeh")>() &&
        attributeValueOf<attributeRow("gcrt_noeh")>())
      conditions |= IF_NOEH_START_FILES;
  }
  if (spuMode) conditions |= IF_SPU;
  if (spuMode && spuPicRequested && cellOsVariant) conditions |= IF_SPU_PIC;
  if (staticLink) conditions |= IF_STATIC;
  if (sharedOutput) conditions |= IF_SHARED;
  if (!sharedZqLibraries) conditions |= IF_STATIC_ZQ;
  // Turning dynamic linking off is enough to select the static gcc libraries, even without a fully
  // static link.
  if (staticLink || !dynamicLinking) conditions |= IF_STATIC_GCC;
  return conditions;
}

bool registryRecompilesAtLink() {
  return templateRegistryFile != nullptr && templateRecompile && templateInstantiation &&
         !registryRecompileAfterCpp;
}

// The registry or template-directory recompiles before a C++ link; a
// non-zero status means no link.
int instantiateTemplates() {
  // The registry takes precedence: when it recompiles at link time, the template directory is not
  // looked at.
  if (registryRecompilesAtLink()) return handleTemplateRegistryRecompile();
  if (tempincDirectory == nullptr || !templateInstantiation) return 0;
  struct stat status;
  // A directory that does not exist, or a path that is something else, means there is nothing to
  // instantiate and is no error.
  if (stat(tempincDirectory, &status) != 0 || !S_ISDIR(status.st_mode)) return 0;
  FileList& inputs = fileLists[KIND_LINK_INPUT];
  // Marks the end of the inputs known so far. Whatever is appended after this point is sorted at
  // the end, while the earlier entries keep their order.
  int noted = inputs.count;
  int result = recompileStaleTempincSources(tempincDirectory);
  if (result != 0) return result;
  struct dirent** entries = nullptr;
  int count = scandir(tempincDirectory, &entries, selectTempincSourceIgnoringMarker,
                      compareByModificationTime);
  // Just a lack of memory is fatal. After another scan failure count is -1, so the loop and the
  // freeing are skipped as for an empty directory.
  if (count < 0 && errno == ENOMEM) outOfMemory();
  // Compilation stops at the first failure, but the entries are still freed before the status is
  // returned.
  for (int i = 0; i < count && result == 0; ++i) result = compileTempincSource(entries[i], 0);
  if (count >= 0) freeDirectoryEntries(entries, count);
  if (result != 0) return result;
  entries = nullptr;
  count = scandir(tempincDirectory, &entries, selectTempincObject, nullptr);
  if (count < 0 && errno == ENOMEM) outOfMemory();
  if (count >= 0) freeDirectoryEntries(entries, count);
  // The scan above has no comparison function, so names arrive in directory order; sorting the
  // added tail makes the link command repeatable.
  sortStrings(inputs.items + noted, inputs.count - noted);
  return 0;
}

int compareNames(const void* a, const void* b) {
  // qsort passes the addresses of the array elements, so each argument is a pointer to a string
  // pointer.
  return compareStrings(static_cast<const char**>(const_cast<void*>(a)),
                        static_cast<const char**>(const_cast<void*>(b)));
}

// The helper spawned with its output on the pipe and its errors on /dev/null.
// With a standard stream closed the pipe took its number, and a forked child
// finds a different descriptor free for /dev/null: that case, and a spawn
// that fails, go through fork and exec.
pid_t spawnHelper(char** argv, int outputFd, int unusedFd) {
  // Without a pipe the helper keeps the driver's own output and error streams.
  if (outputFd < 0) return spawnStepProcess(argv[0], argv, nullptr);
  // The -1 is no final failure: it sends startHelper on to the fork path.
  if (outputFd <= STDERR_FILENO || unusedFd <= STDERR_FILENO) return -1;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  pid_t pid = -1;
  // The actions run in the child in the order they are added, so the pipe must be copied to
  // standard output before its original descriptor is closed. If one cannot be added, pid stays -1
  // and nothing is spawned.
  if (posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO) == 0 &&
      posix_spawn_file_actions_addclose(&actions, outputFd) == 0 &&
      posix_spawn_file_actions_addclose(&actions, unusedFd) == 0 &&
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0)
    pid = spawnStepProcess(argv[0], argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts argv[0] through the search path, its standard output on `outputFd`
// when that is not -1; -1 when no child was made.
pid_t startHelper(char** argv, int outputFd, int unusedFd) {
  pid_t pid = spawnHelper(argv, outputFd, unusedFd);
  if (pid > 0) return pid;
  pid = forkStepProcess();
  // The parent leaves here with the child's pid or -1; what follows runs in the child alone.
  if (pid != 0) return pid;
  if (outputFd >= 0) {
    if (dup2(outputFd, STDOUT_FILENO) < 0) _exit(kStatusNotStarted);
    close(outputFd);
    close(unusedFd);
    // Stripping reports nothing: a listing of a file that is no ELF file
    // (an output the linker was told to write raw) is not worth a complaint.
    int null = open("/dev/null", O_WRONLY);
    // A result of 2 means standard error was closed and /dev/null has already taken its number;
    // closing it then would undo the redirection.
    if (null > STDERR_FILENO) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  execvp(argv[0], argv);
  // Reached just when exec fails. _exit skips the exit handlers and the stdio buffers inherited
  // from the driver, which would otherwise be run and written twice.
  _exit(kStatusNotStarted);
}

int waitHelper(pid_t pid) {
  if (pid < 0) return kStatusNotStarted;
  int status = 0;
  bool ended = waitForChild(pid, &status);
  // Once the child has been waited for, the system may give its pid to another process, so it must
  // not stay recorded as the running step.
  runningStepPid = 0;
  if (!ended || !WIFEXITED(status)) return kStatusNotStarted;
  return WEXITSTATUS(status);
}

// The lines of `readelf -S file` that name an interprocedural section.
int countIpaSections(const char* file) {
  char* argv[] = {const_cast<char*>(ToolPathTable[TOOL_READELF]), const_cast<char*>(kSectionsWord),
                  const_cast<char*>(file), nullptr};
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 0;
  pid_t pid = startHelper(argv, pipeFds[1], pipeFds[0]);
  // The driver's copy of the write end has to go before reading starts; while it is open the pipe
  // never reports its end and the loop below would hang.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return 0;
  }
  int count = 0;
  bool noMemory = false;
  // The helper is waited for here as much as in waitHelper.
  FILE* output = readingStream(pipeFds[0]);
  if (output != nullptr) {
    char* line = nullptr;
    std::size_t capacity = 0;
    // getline returns -1 both at the end and on failure, so errno is cleared first to tell a lack
    // of memory apart afterwards.
    errno = 0;
    while (getline(&line, &capacity, output) > 0) {
      // The search starts at the second character, so a mark at the very start of a line does not
      // count; the test for an empty line keeps line + 1 inside the string.
      if (line[0] != '\0' && std::strstr(line + 1, kIpaMark) != nullptr) ++count;
    }
    // Noted before free and fclose, which may change errno.
    noMemory = errno == ENOMEM;
    std::free(line);
    std::fclose(output);
  }
  // The read end is closed by now, so a helper that still has output gets a write error instead of
  // blocking on a full pipe. A memory failure is reported after this wait, so the child is not
  // left behind.
  waitHelper(pid);
  if (noMemory) outOfMemory();
  return count;
}

}  // namespace

const char* linkAttributeValue(const char* name) {
  // For these names the tool path table alone decides; attributeValue is not asked.
  for (const DefaultedFile& file : DefaultedFiles)
    if (std::strcmp(file.name, name) == 0) return ToolPathTable[file.slot];
  return attributeValue(name);
}

const LinkChoiceRow* chooseLinkPiece(int piece, bool mode64, unsigned conditions) {
  int mode = mode64 ? MODE_64 : MODE_32;
  for (const LinkChoiceRow* row = LinkChoiceTable; row->attribute != nullptr; ++row) {
    if (row->piece != piece || !(row->modes & mode)) continue;
    // Each bit the row requires must be present, and extra settings do not matter. With -p the
    // mask is 5: a row asking for 1 passes, one asking for 2 fails, and a row with 0 passes for
    // any mask.
    if ((row->conditions & conditions) != row->conditions) continue;
    bool guarded = false;
    // An unset guard makes the search go on. With -qnoeh and libraries_noeh unset, a 32-bit link
    // moves past that row and ends at static_zq_libraries or libraries.
    for (const char* guard : row->guards)
      if (guard != nullptr && attributeValue(guard) == nullptr) guarded = true;
    if (!guarded) return row;
  }
  return nullptr;
}

void sortStrings(char** array, int n) {
  // The test also keeps a negative count from turning into a huge unsigned size.
  if (n > 1) std::qsort(array, static_cast<std::size_t>(n), sizeof(char*), compareNames);
}

int listFileNeedsIpaLink(const char* path) {
  FILE* file = openReadingStream(path);
  // A list file that cannot be opened counts as not needing ipa.
  if (file == nullptr) return 0;
  // fgets takes at most 2049 characters here, so the rest of a longer line is read as a pattern of
  // its own.
  char line[kListLineSize + 1];
  int answer = 0;
  while (!answer && std::fgets(line, sizeof line, file) != nullptr) {
    std::size_t length = std::strlen(line);
    // Removes the newline along with trailing blanks, which glob would otherwise take as part of
    // the name.
    while (length > 0 && isSpaceByte(static_cast<unsigned char>(line[length - 1])))
      line[--length] = '\0';
    const char* pattern = line;
    while (*pattern == ' ' || *pattern == '\t') ++pattern;
    if (*pattern == '\0') continue;
    glob_t matches;
    useLocale();
    int result = glob(pattern, 0, nullptr, &matches);
    if (result == GLOB_NOSPACE) {
      std::fclose(file);
      outOfMemory();
    }
    // A read error during matching ends the scan with the answer still 0, whereas a pattern
    // without matches just moves on to the next line.
    if (result == GLOB_ABORTED) {
      globfree(&matches);
      break;
    }
    if (result == 0) {
      for (std::size_t i = 0; i < matches.gl_pathc && !answer; ++i)
        if (objectNeedsIpaLink(matches.gl_pathv[i])) answer = 1;
    }
    globfree(&matches);
  }
  std::fclose(file);
  return answer;
}

int linkInputsNeedIpaLink(FileList* inputs) {
  for (int i = 0; i < inputs->count; ++i) {
    const char* entry = inputs->items[i];
    // An entry such as -fobjs names the list file objs; other entries are examined as objects
    // themselves.
    if (beginsWith(entry, kListFileWord) ? listFileNeedsIpaLink(entry + std::strlen(kListFileWord))
                                         : objectNeedsIpaLink(entry))
      return 1;
  }
  return 0;
}

void addLinkLibraries() {
  bool mode64 = addressMode == 2;
  unsigned conditions = linkConditions();
  // A 64-bit -qsmp link names the smp group a second time.
  bool transactional = hvzVariant && hardwareTransactionalMemory && !smpLibrariesAdded;
  // In 64-bit mode -qsmp names the group here even if buildAndRunLink already did; in 32-bit mode
  // the flag prevents that. Without -qsmp, a 64-bit link still gets the group once when
  // transactional is set.
  bool smpGroup = mode64 ? smpRequested || transactional : smpRequested && !smpLibrariesAdded;
  if (smpGroup) {
    appendPiece(PIECE_SMP_LIBRARIES, mode64, conditions);
    smpLibrariesAdded = 1;
  }
  // The sequence of these groups matters for archives: a linker takes from them what is still
  // undefined when it reaches them, so users of a library should precede it.
  if (languageMode == 2) appendPiece(PIECE_GCC_CPP_LIBRARIES, mode64, conditions);
  appendPiece(PIECE_GCC_RUNTIME_LIBRARIES, mode64, conditions);
  appendPiece(PIECE_GCC_LIBRARIES, mode64, conditions);
}

int buildAndRunLink(ListingBase** report, unsigned reportKinds,
                    DriverCommandLineProcessor& processor) {
  if (languageMode == 2) {
    // Has to run before the input list is walked, because instantiation may append objects to it.
    int status = instantiateTemplates();
    if (status != 0) return status;
  }
  FileList& inputs = fileLists[KIND_LINK_INPUT];
  linkInputsNeedIpaLink(&inputs);

  bool mode64 = addressMode == 2;
  bool throughIpa = false;
  if (ipaRequested) {
    // Clearing ipaRequested itself, not just the local choice, lets later readers of the flag see
    // that this link does not go through ipa.
    if ((pdf2Requested && ipaTurnedOff) || smpNoOpt)
      ipaRequested = 0;
    else
      throughIpa = true;
  }
  const char* path;
  // The report is created on this branch alone; a link through the linker leaves the caller's
  // pointer as it was.
  if (throughIpa) {
    path = ToolPathTable[TOOL_IPA];
    *report = createListingReport(reportKinds, processor, kLinkReportUnit);
  } else {
    path = modeToolPath(TOOL_LD, "ld", "ld_64");
  }
  unsigned conditions = linkConditions();
  // A relocatable link produces input for another link, so both start files and default libraries
  // wait for the final one.
  bool startFiles = linkStartFiles && !relocatableLink;
  bool libraries = !relocatableLink && linkDefaultLibraries;

  startStepCommand(path);
  if (throughIpa) {
    addStepWord(kIpaLinkWord);
    // One verbosity word at most is passed, and the shell display wins over plain verbose.
    if (shellDisplay)
      addStepWord(kShellVerboseWord);
    else if (verboseRun)
      addStepWord(kVerboseWord);
    addStepWords(PROG_IPA_LINK);
  }
  if (!spuMode) {
    addStepWord(kEhFrameHeader);
    if (passQyToLinker) addStepWord(kPassQy);
    // hvxMode is tested first, so it decides the emulation even when the address mode is 64-bit.
    if (!cellOsVariant) addStepWord(hvxMode ? kEmulationHvx : mode64 ? kEmulation64 : kEmulation32);
  }
  if (stripOutput) addStepWord(kStripWord);
  // The two words exclude each other here; -shared wins when both settings are on.
  if (sharedOutput)
    addStepWord(kSharedWord);
  else if (staticLink)
    addStepWord(kStaticWord);
  addStepWords(PROG_LINKER);

  // A shared object has no program entry and skips this file, but it still gets the second start
  // file and the begin file.
  if (startFiles && !sharedOutput) appendPiece(PIECE_START_FILE, mode64, conditions);
  if (startFiles) {
    appendPiece(PIECE_SECOND_START_FILE, mode64, conditions);
    appendPiece(PIECE_BEGIN_FILE, mode64, conditions);
  }
  appendPiece(PIECE_LIBRARY_DIRS, mode64, conditions);
  appendPiece(PIECE_GCC_LIBRARY_DIRS, mode64, conditions);
  addList(mode64 ? options64List : options32List);

  for (int i = 0; i < inputs.count; ++i) {
    const char* input = inputs.items[i];
    // The linker gets -oprog as the two words -o and prog, while ipa gets it unsplit. A bare -o
    // has no name attached and passes through, its name being the next input.
    if (!throughIpa && beginsWith(input, kOutputWord) && input[std::strlen(kOutputWord)] != '\0') {
      addStepWord(kOutputWord);
      addStepWord(input + std::strlen(kOutputWord));
    } else {
      addStepWord(input);
    }
  }

  if (libraries) appendPiece(PIECE_OPT_LIBRARIES, mode64, conditions);
  if (linkerSysroot != nullptr) addStepWord((std::string(kSysrootWord) + linkerSysroot).c_str());
  // This stands outside the library tests, so -qsmp adds the group even when default libraries are
  // off or the link is relocatable. The flag set here is what addLinkLibraries checks.
  if (smpRequested && !smpLibrariesAdded) {
    appendPiece(PIECE_SMP_LIBRARIES, mode64, conditions);
    smpLibrariesAdded = 1;
  }
  if (!relocatableLink) {
    if (libraries) {
      // Names the run-time loader, which just a dynamically linked executable needs.
      if (!sharedOutput && !staticLink) appendPiece(PIECE_DYNAMIC_LINKER, mode64, conditions);
      appendPiece(PIECE_ZQ_LIBRARIES, mode64, conditions);
      // The same group is added again at the end of addLinkLibraries, so the runtime libraries
      // named between the two can have their references resolved by the second mention.
      appendPiece(PIECE_GCC_LIBRARIES, mode64, conditions);
      addLinkLibraries();
    }
    // Profiling libraries do not depend on linkDefaultLibraries, unlike the groups around them.
    if (profilingKind == 1 || profilingKind == 2)
      appendPiece(PIECE_PROFILING_LIBRARIES, mode64, conditions);
    if (libraries) appendPiece(PIECE_LIBRARIES2, mode64, conditions);
  }
  // Governed by the same flag as the begin files, since crtbegin and crtend frame the sections of
  // the objects between them and must appear as a pair, in this position.
  if (startFiles) {
    appendPiece(PIECE_SAVRES_FILE, mode64, conditions);
    appendPiece(PIECE_END_FILE, mode64, conditions);
    appendPiece(PIECE_CRTE_FILE, mode64, conditions);
  }

  // Three endings: ipa with its own program number, a C++ link through runLinkStep, and other
  // languages through the plain runStep.
  if (throughIpa) return runLinkStep(path, PROG_IPA_LINK, 0);
  if (languageMode == 2) return runLinkStep(path, PROG_LINKER, 0);
  return runStep(path, PROG_LINKER);
}

void stripIpaSections() {
  const char* file =
      linkOutputName != nullptr && *linkOutputName != '\0' ? linkOutputName : kDefaultLinkOutput;
  int sections = countIpaSections(file);
  // Zero also covers a readelf that could not be run; the output is then left untouched.
  if (sections <= 0) return;

  struct stat before;
  // The mode is taken beforehand because the move replaces the output by the temporary file, whose
  // permissions would come with it. The mask 07777 used at the end keeps the permission and set-id
  // bits and drops the file type.
  bool modeKnown = stat(file, &before) == 0;
  char* temp = makeTempFile(kStripTempPrefix);
  std::vector<char*> argv;
  argv.push_back(xstrdup(ToolPathTable[TOOL_OBJCOPY]));
  argv.push_back(xstrdup(kRemoveSection));
  argv.push_back(xstrdup(kIpaSection));
  // The first section has no number, so the loop starts at 1: with three sections the names are
  // .ipa, .ipa.1 and .ipa.2.
  for (int k = 1; k < sections; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, kNumberedIpaSection, k);
    argv.push_back(xstrdup(kRemoveSection));
    argv.push_back(xstrdup(name));
  }
  argv.push_back(xstrdup(file));
  // objcopy writes to a separate file, so a failure partway leaves the linked program intact.
  argv.push_back(temp);
  argv.push_back(nullptr);
  if (verboseRun) CommandDisplayHook(argv[0], argv.data(), "", "");
  // The output is replaced just after a zero exit status. mv can also move across file systems,
  // where a plain rename would fail.
  if (waitHelper(startHelper(argv.data(), -1, -1)) == 0) {
    char* move[] = {const_cast<char*>(kMovePath), temp, const_cast<char*>(file), nullptr};
    waitHelper(startHelper(move, -1, -1));
  }
  // Stripping reports nothing: a mode that cannot be restored stays as mv left it.
  if (modeKnown) (void)chmod(file, before.st_mode & 07777);
}
