// Numbered catalog messages, the -qsuppress and -qhaltonmsg lists, and the
// combination of step statuses.
#include "messages.h"

#include <nl_types.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cleanup.h"
#include "run_locale.h"
#include "run_state.h"
#include "support.h"
#include "install_paths.h"

// Turns a message number into one line on standard error and holds the state that decides its
// fate. printMessage takes the text from catalogs opened on first use, puts the severity letter
// behind the leading id, and checks that id against two lists filled from options. A listed id can
// silence a warning or make an error end the run, so only messages printed after the option was
// parsed are affected. Step statuses go into exitStatus, and some also print a message.
const char* commandName = "zqc";
int exitStatus = 0;
MessageIdNode* suppressedIdList = nullptr;
MessageIdNode* haltIdList = nullptr;

namespace {

const int CATALOG_SET = 5;
const char CATALOG_NAME[] = "keldmsg.cat";
// putenv keeps the pointer, so the setting must live for the whole run.
char fallbackLanguage[] = "LANG=en_US";

const char SEVERITY_LETTERS[] = "IWES";
// Pads to two digits, so message 7 is shown as 1501-207 and message 38 as 1501-238.
const char FALLBACK_LINE[] = "(E) cannot retrieve message number 1501-2%.2d";
const char CONFIG_MISSING_TEXT[] = "(E) Configuration file %s does not exist\n";
const char CONFIGURE_TOOL_TEXT[] = "(E) You may use the %s tool to create a configuration file.\n";
const char TRUNCATION_MARKER[] = "... (output truncated)";
const char SUPPRESS_PREFIX[] = "qsuppress=";
const char HALT_PREFIX[] = "qhaltonmsg=";

const int MESSAGE_BUFFER_SIZE = 8192;
// Room kept in the line for the command name, ": " and the marker.
const int MESSAGE_LINE_LIMIT = 8170;
const int ID_LENGTH = 8;

// catopen reports failure as (nl_catd)-1, so a catalog not yet opened and one that failed to open
// are skipped alike.
nl_catd catalogs[3] = {(nl_catd)-1, (nl_catd)-1, (nl_catd)-1};
bool catalogsOpened = false;

char messageBuffer[MESSAGE_BUFFER_SIZE];
char formatBuffer[MESSAGE_BUFFER_SIZE];

void openMessageCatalogs() {
  catalogsOpened = true;
  // Before the fall-back language goes into the environment, which the
  // locale is read from.
  useLocale();
  catalogs[0] = catopen(CATALOG_NAME, 0);
  if (catalogs[0] == (nl_catd)-1) {
    putenv(fallbackLanguage);
    catalogs[0] = catopen(CATALOG_NAME, 0);
  }
  if (defaultCatalogPath != nullptr) catalogs[1] = catopen(defaultCatalogPath, 0);
  catalogs[2] = catopen(ZQ_INSTALLED_CATALOG_PATH, 0);
}

bool matchesList(const MessageIdNode* list, const char* text) {
  for (const MessageIdNode* node = list; node != nullptr; node = node->next)
    if (std::strncmp(text, node->id, ID_LENGTH) == 0) return true;
  return false;
}

// Copies at most 11 characters of the id, so the caller keeps its string. Adding A, B, C yields A,
// C, B; lookups scan the whole list, so order does not matter to them.
void addToList(MessageIdNode** list, const char* id) {
  MessageIdNode* node = static_cast<MessageIdNode*>(xmalloc(sizeof(MessageIdNode)));
  std::strncpy(node->id, id, sizeof node->id - 1);
  node->id[sizeof node->id - 1] = '\0';
  node->next = nullptr;
  // The first id stays first; later ones go right behind it.
  if (*list == nullptr) {
    *list = node;
  } else {
    node->next = (*list)->next;
    (*list)->next = node;
  }
}

// Freed rather than dropped, so leak checkers stay quiet.
void freeList(MessageIdNode** list) {
  while (*list != nullptr) {
    MessageIdNode* next = (*list)->next;
    std::free(*list);
    *list = next;
  }
}

// Four digits, a dash, three or four digits.
bool isValidMessageId(const char* field) {
  std::size_t length = std::strlen(field);
  if (length != 8 && length != 9) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (i == 4) {
      if (field[i] != '-') return false;
    } else if (!std::isdigit(static_cast<unsigned char>(field[i]))) {
      return false;
    }
  }
  return true;
}

// Valid ids take effect at once, even for the warning about a later bad id in the same option. The
// bad ones are cut from the caller's text: "qsuppress=1501-210:bad:1501-211" becomes
// "qsuppress=1501-210:1501-211".
void parseMessageIdOption(char* optionText, const char* prefix, const char* optionName,
                          MessageIdNode** list) {
  if (!beginsWith(optionText, prefix)) return;

  // strtok overwrites separators, so it works on a copy; equal offsets let a field be found again
  // in the caller's text.
  char* copy = xstrdup(optionText);
  for (char* field = std::strtok(copy + std::strlen(prefix), ":"); field != nullptr;
       field = std::strtok(nullptr, ":")) {
    if (isValidMessageId(field)) {
      addToList(list, field);
      continue;
    }
    printMessage(MSG_BAD_VALUE, SEV_WARNING, optionName);
    // Blank the field and its separator in the caller's text; the blanks go below.
    char* original = optionText + (field - copy);
    std::size_t length = std::strlen(field);
    std::memset(original, ' ', length);
    if (original[length] == ':') original[length] = ' ';
  }
  std::free(copy);

  char* out = optionText;
  for (const char* in = optionText; *in != '\0'; ++in)
    if (*in != ' ') *out++ = *in;
  *out = '\0';
  // A bad last id leaves its preceding colon behind: "qsuppress=1501-210:bad" shrinks to
  // "qsuppress=1501-210:" before this drops the colon.
  if (out > optionText && out[-1] == ':') out[-1] = '\0';
}

// Length of the leading id token: whole multibyte characters up to a
// single-byte blank, the end, or a character that does not decode.
std::size_t idTokenLength(const char* text) {
  const char* p = text;
  mblen(nullptr, 0);
  for (;;) {
    int length = mblen(p, MB_CUR_MAX);
    if (length <= 0) break;
    if (length == 1 && isSpaceByte(static_cast<unsigned char>(*p))) break;
    p += length;
  }
  return static_cast<std::size_t>(p - text);
}

}  // namespace

// The first catalog with a non-empty text wins, in the order of the array. The text belongs to the
// catalog: do not free it or use it after closeMessageCatalogs.
const char* getMessageText(int number) {
  if (!catalogsOpened) openMessageCatalogs();
  for (nl_catd catalog : catalogs) {
    if (catalog == (nl_catd)-1) continue;
    const char* text = catgets(catalog, CATALOG_SET, number, "");
    if (text != nullptr && *text != '\0') return text;
  }
  return "";
}

void printMessage(int number, int severity, ...) {
  const char* text = getMessageText(number);
  int halting = 0;
  // A message already severe is never made halting here. One that is gets the letter S and also
  // escapes suppression, so an id on both lists is shown and ends the run.
  if (*text != '\0' && isHaltMessage(text) && severity <= SEV_ERROR) {
    halting = 1;
    severity = SEV_SEVERE;
  }

  va_list arguments;
  va_start(arguments, severity);

  if (*text == '\0') {
    char argumentText[MESSAGE_BUFFER_SIZE];
    argumentText[0] = '\0';
    // Without a catalog text the argument types are unknown; only these two messages are known to
    // carry a string, so no other argument is read.
    bool builtInLine = number == MSG_CONFIG_MISSING || number == MSG_CONFIGURE_TOOL;
    if (builtInLine) {
      const char* argument = va_arg(arguments, const char*);
      std::snprintf(argumentText, sizeof argumentText, "%s", argument != nullptr ? argument : "");
    }
    va_end(arguments);
    std::snprintf(messageBuffer, sizeof messageBuffer, FALLBACK_LINE, number);
    std::fprintf(stderr, "%s: %s\n", commandName, messageBuffer);
    if (number == MSG_CONFIG_MISSING) std::fprintf(stderr, CONFIG_MISSING_TEXT, argumentText);
    if (number == MSG_CONFIGURE_TOOL) std::fprintf(stderr, CONFIGURE_TOOL_TEXT, argumentText);
    return;
  }

  std::size_t tokenLength = idTokenLength(text);
  char letter = SEVERITY_LETTERS[severity];
  // Builds a new format, leaving the conversions for vsnprintf: "1501-210 Bad %s" at warning level
  // becomes "1501-210 (W) Bad %s".
  std::snprintf(formatBuffer, sizeof formatBuffer, "%.*s (%c)%s", static_cast<int>(tokenLength),
                text, letter, text + tokenLength);

  // A very long command name would leave no room: keep at least the NUL.
  long limit = MESSAGE_LINE_LIMIT - static_cast<long>(std::strlen(commandName));
  if (limit < 1) limit = 1;
  // Returns the length the whole text would need, not what was stored. For "zqc" the limit is
  // 8167, so anything above 8166 characters was cut and gets the marker.
  int fullLength = std::vsnprintf(messageBuffer, static_cast<std::size_t>(limit), formatBuffer,
                                  arguments);
  va_end(arguments);
  if (fullLength < 0) messageBuffer[0] = '\0';

  if (!halting && severity <= SEV_WARNING && isSuppressedMessage(messageBuffer)) return;

  if (fullLength > limit - 1)
    std::fprintf(stderr, "%s: %s%s\n", commandName, messageBuffer, TRUNCATION_MARKER);
  else
    std::fprintf(stderr, "%s: %s\n", commandName, messageBuffer);

  if (halting) cleanupAndExit(1);
}

int isSuppressedMessage(const char* text) { return matchesList(suppressedIdList, text) ? 1 : 0; }
int isHaltMessage(const char* text) { return matchesList(haltIdList, text) ? 1 : 0; }

void addSuppressMessage(const char* id) { addToList(&suppressedIdList, id); }
void addHaltMessage(const char* id) { addToList(&haltIdList, id); }

void parseSuppress(char* optionText) {
  parseMessageIdOption(optionText, SUPPRESS_PREFIX, "qsuppress", &suppressedIdList);
}

void parseHaltOnMsg(char* optionText) {
  parseMessageIdOption(optionText, HALT_PREFIX, "qhaltonmsg", &haltIdList);
}

void clearSuppressedList() { freeList(&suppressedIdList); }
void clearHaltList() { freeList(&haltIdList); }

// The status is recorded first, whether or not it has a message. Both messages are severe, so the
// halt list cannot end the run from here.
void noteStepStatus(int status) {
  raiseExitStatus(status);
  switch (status) {
    case 34:
      printMessage(MSG_NO_MEMORY, SEV_SEVERE);
      break;
    case 39: case 40: case 41: case 42: case 43: case 46: case 251:
      printMessage(MSG_STEP_FAILED, SEV_SEVERE);
      break;
    default:
      break;
  }
}

// Resetting the handles and the flag prevents a double close and lets a later message open the
// catalogs again.
void closeMessageCatalogs() {
  for (nl_catd& catalog : catalogs) {
    if (catalog != (nl_catd)-1) catclose(catalog);
    catalog = (nl_catd)-1;
  }
  catalogsOpened = false;
}

bool messageCatalogsOpened() { return catalogsOpened; }

// Steps ending with 0, 41 and 1 leave 41, whatever their order.
void raiseExitStatus(int status) {
  if (status > exitStatus) exitStatus = status;
}
