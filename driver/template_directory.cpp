// Template-directory recompiles.
#include "template_directory.h"

StringHashTable* tempincSizeTable = nullptr;

void destroyHashTable(StringHashTable* /*table*/) {}

int recompileStaleTempincSources(const char* /*dir*/) { return 0; }

int selectTempincSourceIgnoringMarker(const struct dirent* /*entry*/) { return 0; }

int compareByModificationTime(const struct dirent** /*a*/, const struct dirent** /*b*/) { return 0; }

int compileTempincSource(const struct dirent* /*entry*/, int /*optimizing*/) { return 0; }

int selectTempincObject(const struct dirent* /*entry*/) { return 0; }
