// Output names and listing files.
#include "output_names.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "cleanup.h"
#include "command_line.h"
#include "interrupt_waits.h"
#include "messages.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "support.h"
#include "temp_files.h"

char* listingBase = nullptr;
char* listingPieces[3] = {nullptr, nullptr, nullptr};

namespace {

const char kSeparator = '/';
const char kCurrentDirectory[] = "./";
const char kDependencyOption[] = "-MF";
const char kListingSuffix[] = "lst";
const char kListingBasePrefix[] = "zqcL";
// The texts of the SuffixTable rows "a" and "so", which the configuration never replaces.
const char* const kLibrarySuffixes[] = {"a", "so"};
// Returned as it is, never freed: the listing under -qnoprint.
char nullListing[] = "/dev/null";
const int kListingBufferSize = 4096;

// The piece letters, by LISTING_PIECE_* index.
const char* const kPieceLetters[3] = {"F", "T", "B"};
// Copy order into the listing file: front end, interprocedural step, back end.
const int kPieceCopyOrder[3] = {LISTING_PIECE_FRONT_END, LISTING_PIECE_IPA, LISTING_PIECE_BACK_END};

bool compilingToObjectOnly() { return optionGiven(ROW_c) && !optionGiven(ROW_S); }
bool producingAssembly() { return optionGiven(ROW_S); }

// The name up to its last "." when that "." stands in its last component.
std::string withoutSuffix(const std::string& name) {
  std::string::size_type dot = name.rfind('.');
  std::string::size_type slash = name.rfind(kSeparator);
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

// An output name under the -o conditions of its kind; c99 refuses a directory.
char* outputName(const char* source, const char* suffix, bool outputApplies) {
  std::string name;
  if (outputApplies && outputFile != nullptr) {
    name = outputFile;
  } else {
    if (outputApplies && outputDirectory != nullptr) name = directoryPrefix(outputDirectory);
    char* replaced = replaceSuffix(source, suffix);
    name += replaced;
    std::free(replaced);
  }
  if (c99Mode && isDirectory(name.c_str())) {
    printMessage(MSG_BAD_VALUE, SEV_SEVERE, "-o");
    cleanupAndExit(40);
  }
  return xstrdup(name);
}

// The step writes into the driver's own empty file, so nothing planted under
// the predictable name in a shared temporary directory is followed.
// Pieces that no step will write are only named, as their base is.
void preparePiece(int piece, bool namedOnly) {
  if (listingPieces[piece] != nullptr) return;
  char* name = joinTexts({listingBase, kPieceLetters[piece], ".", kListingSuffix});
  checkNameLength(name);
  if (namedOnly) {
    registerTempFile(-1, name);
    listingPieces[piece] = name;
    return;
  }
  if (!createRegisteredFile(name)) {
    std::free(name);
    printMessage(MSG_TEMP_FILE, SEV_SEVERE);
    cleanupAndExit(253);
  }
  listingPieces[piece] = name;
}

// A file of the run's own user and no other kind: a step's piece.
bool isOwnRegularFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

// A piece counts only when a step wrote something into it: the driver made
// it empty, or only named it and a step wrote it anyway. Nothing else under
// its name is read: no link is followed, and no FIFO waited for.
FILE* openPiece(const char* name) {
  // Under -# nothing ran to write a piece only named.
  if (name == nullptr || (dryRun && isNamedOnly(name))) return nullptr;
  int fd = openInterruptibly(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !isOwnRegularFile(status) || status.st_size == 0) {
    close(fd);
    return nullptr;
  }
  return readingStream(fd);
}

// "-q" and a kind-1 listing option (the table's names hold the "q").
bool asksForListing(const char* word) {
  return word[0] == '-' && listingOptionKind(word + 1) == LISTING_REQUEST;
}

bool listAsksForListing(const OptionList& list, int first) {
  for (int i = first; i < list.count; ++i)
    if (asksForListing(list.items[i])) return true;
  return false;
}

// Whether a step of the current source may write a listing piece: a listing
// option went through the -q handler, or the front end's options (its
// command so far, past the program), or the option list of the back end or
// of the interprocedural compile step carry one.
bool listingMayBeWritten() {
  return listingRequested || listAsksForListing(optionLists[PROG_STEP], 1) ||
         listAsksForListing(optionLists[PROG_BACK_END], 0) || listAsksForListing(optionLists[PROG_IPA_COMPILE], 0);
}

void closePieces(FILE* (&pieces)[3]) {
  for (FILE*& piece : pieces) {
    if (piece != nullptr) std::fclose(piece);
    piece = nullptr;
  }
}

}  // namespace

void prepareListingPieces() {
  // Made files cost the driver's time: only a listing needs them, or a run
  // that keeps its temporaries (under -#, for the shown commands to be run).
  if (listingBase == nullptr) {
    bool made = keepTemporaries || (!dryRun && listingMayBeWritten());
    listingBase = made ? createTempFile(kListingBasePrefix) : nameTempFile(kListingBasePrefix);
  }
  // The decision stays with the source: a base already in hand tells it.
  bool namedOnly = isNamedOnly(listingBase);
  if (listingPrint) preparePiece(LISTING_PIECE_FRONT_END, namedOnly);
  preparePiece(LISTING_PIECE_IPA, namedOnly);
  preparePiece(LISTING_PIECE_BACK_END, namedOnly);
}

void removeWrittenPiece(const char* name) {
  struct stat status;
  if (name != nullptr && !keepTemporaries && !dryRun && isNamedOnly(name) && lstat(name, &status) == 0 &&
      isOwnRegularFile(status))
    (void)unlink(name);
}

void removeListingPieces() {
  // The pieces go without any echo; a step may already have removed its piece.
  for (char*& piece : listingPieces) {
    if (piece == nullptr) continue;
    char* name = piece;
    bool named = isNamedOnly(name);
    removeWrittenPiece(name);
    releaseTempFileRecord(name);
    if (!keepTemporaries && !named) (void)unlink(name);
    piece = nullptr;
    std::free(name);
  }
  char* base = listingBase;
  listingBase = nullptr;
  removeAndFreeFile(base);
}

void cleanupSourceTemporaries() {
  assembleListingFile();
  removeListingPieces();
}

bool hasLibrarySuffix(const char* name) {
  std::size_t length = std::strlen(name);
  for (const char* suffix : kLibrarySuffixes) {
    std::size_t suffixLength = std::strlen(suffix);
    if (length > suffixLength + 1 && name[length - suffixLength - 1] == '.' &&
        std::strcmp(name + length - suffixLength, suffix) == 0)
      return true;
  }
  return false;
}

char* objectOutputName(const char* source, const char* suffix) {
  // A registry recompile writes the object that its record names.
  return outputName(source, suffix, compilingToObjectOnly() || registryRecompileMode);
}

char* assemblerOutputName(const char* source, const char* suffix) {
  return outputName(source, suffix, producingAssembly());
}

char* dependencyFileOption(const char* source, const char* suffix) {
  std::string option = kDependencyOption;
  if (dependencyFile != nullptr && *dependencyFile != '\0') {
    option += dependencyFile;
    if (isDirectory(dependencyFile))
      option += std::string(1, kSeparator) + withoutSuffix(baseName(source)) + "." + suffix;
    return xstrdup(option);
  }
  char* object = objectOutputName(source, suffix);
  option += withoutSuffix(object) + "." + suffix;
  std::free(object);
  return xstrdup(option);
}

std::string fileArgument(const char* name) {
  return name[0] == '-' ? std::string(kCurrentDirectory) + name : std::string(name);
}

char* disassemblyOutputName(const char* source) {
  if (outputFile != nullptr) return xstrdup(outputFile);
  char* replaced = replaceSuffix(source, "s");
  std::string name = outputDirectory != nullptr ? directoryPrefix(outputDirectory) + replaced
                                                : fileArgument(replaced);
  std::free(replaced);
  return xstrdup(name);
}

char* disassemblyInputName(const char* source) {
  char* replaced = replaceSuffix(source, "o");
  char* name = xstrdup(fileArgument(replaced));
  std::free(replaced);
  return name;
}

char* listingFileName(const char* source) {
  if (!listingPrint) return nullListing;
  char* name = replaceSuffix(source, kListingSuffix);
  checkNameLength(name);
  return name;
}

void checkNameLength(char* name) {
  std::size_t length = std::strlen(name);
  if (pathMax >= 0 && length > static_cast<std::size_t>(pathMax)) {
    name[pathMax] = '\0';
    printMessage(MSG_NAME_CUT, SEV_WARNING, name);
    return;
  }
  char* component = name + findLastSeparator(name) + 1;
  if (nameMax >= 0 && std::strlen(component) > static_cast<std::size_t>(nameMax)) {
    component[nameMax] = '\0';
    printMessage(MSG_NAME_CUT, SEV_WARNING, name);
  }
}

int outputNotWritable(const char* name) {
  if (access(name, F_OK) != 0 || access(name, W_OK) == 0) return 0;
  // Without a catalog text the check is skipped, as the message cannot be shown.
  if (*getMessageText(MSG_OUTPUT_NOT_WRITABLE) == '\0') return 0;
  printMessage(MSG_OUTPUT_NOT_WRITABLE, SEV_SEVERE, name);
  return 1;
}

int copyStream(FILE* from, FILE* to, char* buffer) {
  while (std::fgets(buffer, kListingBufferSize, from) != nullptr) {
    if (std::fputs(buffer, to) == EOF) {
      std::clearerr(to);
      return -2;
    }
  }
  if (std::ferror(from)) {
    std::clearerr(from);
    return -1;
  }
  return 0;
}

void assembleListingFile() {
  FILE* pieces[3];
  bool anyPiece = false;
  for (int i = 0; i < 3; ++i) {
    pieces[i] = openPiece(listingPieces[i]);
    anyPiece = anyPiece || pieces[i] != nullptr;
  }
  // Nothing names a listing without a source (a step killed outside the loops).
  if (currentSource == nullptr) {
    closePieces(pieces);
    return;
  }
  char* name = listingFileName(currentSource);
  if (anyPiece) {
    FILE* listing = std::fopen(name, "w");
    if (listing == nullptr) {
      printMessage(MSG_LISTING_CREATE, SEV_SEVERE, name);
      closePieces(pieces);
      cleanupAndExit(1);
    }
    char buffer[kListingBufferSize];
    bool writeFailed = false;
    for (int piece : kPieceCopyOrder) {
      if (pieces[piece] == nullptr) continue;
      if (copyStream(pieces[piece], listing, buffer) == -2) {
        writeFailed = true;
        break;
      }
    }
    // What stayed buffered can fail only here.
    if (std::fclose(listing) != 0) writeFailed = true;
    if (writeFailed) printMessage(MSG_LISTING_WRITE, SEV_SEVERE, name);
  }
  closePieces(pieces);
  if (name != nullListing) std::free(name);
}
