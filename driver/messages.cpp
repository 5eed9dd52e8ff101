// Messages.
#include "messages.h"

const char* commandName = "zqc";
int exitStatus = 0;
MessageIdNode* suppressedIdList = nullptr;
MessageIdNode* haltIdList = nullptr;

void printMessage(int number, int severity, ...) {}
const char* getMessageText(int number) { return ""; }
int isSuppressedMessage(const char* text) { return 0; }
int isHaltMessage(const char* text) { return 0; }
void addSuppressMessage(const char* id) {}
void addHaltMessage(const char* id) {}
void parseSuppress(char* optionText) {}
void parseHaltOnMsg(char* optionText) {}
void clearSuppressedList() {}
void clearHaltList() {}
void noteStepStatus(int status) {}
void closeMessageCatalogs() {}
bool messageCatalogsOpened() { return false; }
