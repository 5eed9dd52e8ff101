// Numbered catalog messages, the user's suppression and halt lists, and the
// combination of step statuses.
#pragma once

// Severities, shown as the letter at that index of "IWES".
enum Severity { SEV_INFO = 0, SEV_WARNING = 1, SEV_ERROR = 2, SEV_SEVERE = 3 };

// Message numbers of set 5 of the catalog.
enum MessageNumber {
  MSG_CONFIG_BAD = 1,               // file cannot be examined; modes_configure missing or bad
  MSG_CONFIG_SHORT_READ = 2,
  MSG_STANZA_NOT_FOUND = 3,
  MSG_STANZA_NOT_ENDED = 4,         // also: stanza reached twice through use
  MSG_BAD_ATTRIBUTE_LINE = 5,
  MSG_LETTERS_NOT_QUOTED = 6,
  MSG_CONFIG_NEEDS_VALUE = 7,
  MSG_NEEDS_VALUE = 8,
  MSG_CONFIG_BAD_W_PROGRAM = 9,
  MSG_BAD_VALUE = 10,
  MSG_CONFIG_UNKNOWN_OPTION = 15,
  MSG_UNKNOWN_OPTION = 16,
  MSG_CONFIG_NO_DASH = 17,
  MSG_SUFFIX = 18,                  // -o with a source suffix (S); unknown suffix (W)
  MSG_NO_MEMORY = 19,
  MSG_DIRECTORY_NOT_WRITABLE = 20,
  MSG_CANNOT_EXEC = 21,
  MSG_FORK_FAILED = 22,
  MSG_PROGRAM_NOT_SET = 23,
  MSG_KILLED_BY_SIGNAL = 24,
  MSG_TEMP_FILE = 25,
  MSG_UNKNOWN_ERROR = 26,
  MSG_NOT_READABLE = 28,
  MSG_STEP_FAILED = 30,
  MSG_NO_HELP = 31,
  MSG_PERMISSION_DENIED = 33,
  MSG_NAME_CUT = 35,
  MSG_CONFIG_MISSING = 38,
  MSG_C_WITH_O = 39,
  MSG_TEMPINC_FAILED = 40,
  MSG_DIS_FAILED = 42,
  MSG_OUTPUT_NOT_WRITABLE = 43,
  MSG_S_WITH_O = 44,
  MSG_MISSING_VALUE = 46,
  MSG_CONFIG_STRICT_DIRECTORY = 47,
  MSG_STRICT_DIRECTORY = 48,
  MSG_LISTING_CREATE = 50,
  MSG_LISTING_WRITE = 51,
  MSG_CONFIG_SHARED = 52,
  MSG_OBJECT_MODE_BOTH = 54,
  MSG_OBJECT_MODE_BAD = 55,
  MSG_Q_IGNORED = 57,
  MSG_SOURCETYPE_CONFLICT = 59,
  MSG_STATICLINK_CONFLICT = 64,
  MSG_CPP_FRONT_END_MISSING = 65,
  MSG_NOT_READABLE_FOR = 69,        // systemcfg unreadable; -qdebug=zqcpp given
  MSG_CONFIGURE_TOOL = 70,
  MSG_GCC_VERSION = 74,
  MSG_HVZ_32 = 80,
  MSG_CONFIG_MISSING_VALUE = 81,
  MSG_PROCESSOR_UNKNOWN = 82,
  MSG_USER_CONFIG_RELATIVE = 83,
  MSG_DFP_CONFIG = 86,
  MSG_FRAMEWORK_89 = 89,
  MSG_FRAMEWORK_90 = 90,
  MSG_FRAMEWORK_92 = 92,
  MSG_FRAMEWORK_93 = 93,
};

// The program path as invoked (argv[0]), written before every message.
extern const char* commandName;

// The run's status so far: the highest step status and non-fatal driver status.
extern int exitStatus;

struct MessageIdNode {
  char id[12];
  MessageIdNode* next;
};
extern MessageIdNode* suppressedIdList;
extern MessageIdNode* haltIdList;

// Shows message `number`; the arguments fill the catalog text's conversions.
// Ends the run with status 1 when the message is a halting one.
void printMessage(int number, int severity, ...);

// The catalog text of `number`, or "" when no catalog has one.
const char* getMessageText(int number);

int isSuppressedMessage(const char* text);
int isHaltMessage(const char* text);
void addSuppressMessage(const char* id);
void addHaltMessage(const char* id);

// `optionText` is the option without its "-" ("qsuppress=..."); invalid ids
// are removed from it in place.
void parseSuppress(char* optionText);
void parseHaltOnMsg(char* optionText);
void clearSuppressedList();
void clearHaltList();

void noteStepStatus(int status);
// exitStatus becomes `status` when that is higher; no message.
void raiseExitStatus(int status);

// Closes the catalogs that the first message opened (the exit routine's step).
void closeMessageCatalogs();
// Whether the first message has opened the catalogs.
bool messageCatalogsOpened();
