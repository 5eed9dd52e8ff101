// The transformation report and its remote-call stubs. Every stub is a row of
// StubTable (its function id, pattern, argument kinds and key) and one call
// of the pattern's routine.
#include "TransformationReport.h"
#include <algorithm>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>
#include "InternCache.h"
#include "ListerMessages.h"
#include "RequestGuard.h"

namespace VelmorCompilers { namespace Listers {

namespace {

// Turns the report's calls into numbered remote calls to the lister, with the new ids handed out
// on this side. A public stub passes its function id and parameters to the routine of its pattern,
// which finds the row, settles the id and has remoteCall send a header and the arguments. Counters
// and caches belong to the function and not to the report, so ids run on from one report to the
// next. The lister is asked back only for a counter's base and for keys it may already know.
const char kReportClass[] = "TransformationReport";
const char kReportLibrary[] = "libzqlisting.so.1";
const char kReportStylesheet[] = "zqlisting.xsl";
const char kTimeFormat[] = "%D %T %Z";
const int kTimeTextSize = 100;

// PLAIN sends the parameters alone, ID_RETURNING puts a new id before them on every call,
// INTERNING gives a known key its old id and sends nothing, and DEFINE_ONCE sends an id chosen by
// the caller the first time it is seen.
enum Pattern { PLAIN, ID_RETURNING, INTERNING, DEFINE_ONCE };

// Argument kinds, one letter per parameter: '7' and '6' 32-bit words, '9' a
// 64-bit integer, 't' a text, 'T' the local time sent in place of the
// parameter. The key lists the positions of the key parameters.
struct StubRow {
  unsigned function;
  Pattern pattern;
  const char* kinds;
  const char* key;
};
// Kinds needs a letter for every value passed, since the senders index it by position. A key digit
// is one character, so only positions 0 to 9 can be keys: "03" in row 7 picks p1 and p4.
const StubRow StubTable[] = {
    {0, PLAIN, "6ttT", ""},
    {1, INTERNING, "t", "0"},
    {2, ID_RETURNING, "777", ""},
    {3, PLAIN, "77t", ""},
    {4, PLAIN, "77t", ""},
    {5, ID_RETURNING, "t", ""},
    {6, INTERNING, "777t", "03"},
    {7, INTERNING, "777t7", "03"},
    {8, INTERNING, "7777777799", "01"},
    {9, PLAIN, "77777", ""},
    {10, PLAIN, "777", ""},
    {11, DEFINE_ONCE, "7t", "0"},
    {12, ID_RETURNING, "7776", ""},
    {13, ID_RETURNING, "777", ""},
    {14, PLAIN, "77", ""},
    {15, ID_RETURNING, "777766", ""},
    {16, INTERNING, "t", "0"},
    {17, ID_RETURNING, "7777777799", ""},
    {18, PLAIN, "77", ""},
    {19, PLAIN, "7t", ""},
    {20, PLAIN, "777", ""},
    {21, PLAIN, "t", ""},
    {22, ID_RETURNING, "7t77t76", ""},
    {23, ID_RETURNING, "7777766", ""},
    {24, PLAIN, "t", ""},
    {25, PLAIN, "tt", ""},
    {26, ID_RETURNING, "777776", ""},
    {27, ID_RETURNING, "777776", ""},
    {28, ID_RETURNING, "777776", ""},
    {29, ID_RETURNING, "7t776", ""},
    {30, ID_RETURNING, "777t7776", ""},
    {32, ID_RETURNING, "7t77tt6", ""},
    {33, DEFINE_ONCE, "7t", "0"},
    {34, ID_RETURNING, "777776", ""},
};
// One above the highest function id, 34, because the states are indexed by id; a higher id must
// raise it.
const unsigned kFunctionCount = 35;

// One parameter of a stub, read as its row's kind says.
struct Value {
  // Each constructor fills one field and leaves the others at zero or empty, so a parameter's C++
  // type must agree with its row's letter: a word read as '9' would go out as 0.
  Value(unsigned value) : word(value) {}
  // The bits are kept, so -1 travels as 0xFFFFFFFF.
  Value(int value) : word(static_cast<std::uint32_t>(value)) {}
  Value(std::int64_t value) : integer(value) {}
  // Null becomes the empty text, which lets strlen and the key take the text unchecked. The
  // pointer is only borrowed and must stay valid until the stub returns.
  Value(const char* value) : text(value != nullptr ? value : "") {}
  std::uint32_t word = 0;
  std::int64_t integer = 0;
  const char* text = "";
};
using Values = std::vector<Value>;

// Searches by id because position and id part at the gap: id 32 sits at index 31. The result is
// dereferenced as it comes, so the function must have a row.
const StubRow& stubRow(unsigned function) {
  return *std::find_if(std::begin(StubTable), std::end(StubTable),
                       [function](const StubRow& row) { return row.function == function; });
}

// The counter and cache of each stub, shared by every report of the run.
struct StubState {
  bool started = false;
  // The last id given out; the next one is one higher.
  unsigned counter = 0;
  InternCache cache;
};
// The array is static, so it is built on first use and keeps its counters and caches after a
// report is gone.
StubState& stubState(unsigned function) {
  static StubState states[kFunctionCount];
  return states[function];
}

// 'T' counts as text because the caller has already put the formatted time among the values.
bool isText(char kind) { return kind == 't' || kind == 'T'; }

// One block for every text argument of an exchange: the longest + 32.
std::size_t textBlockSize(const char* kinds, const Values& values, const std::vector<unsigned>& positions) {
  std::size_t longest = 0;
  bool texts = false;
  // Only the positions to be sent are measured: a lookup for function 7 looks at p1 and p4 and
  // sizes the block by p4.
  for (unsigned position : positions) {
    if (!isText(kinds[position])) continue;
    texts = true;
    longest = std::max(longest, std::strlen(values[position].text));
  }
  return texts ? ArgumentMessage::blockSize(longest) : 0;
}

void sendArgument(Socket& socket, const MessageBuffer& block, char kind, const Value& value, unsigned index) {
  switch (kind) {
    case '7': ArgumentMessage::sendWord(socket, value.word, index); break;
    case '6': ArgumentMessage::sendWord6(socket, value.word, index); break;
    case '9': ArgumentMessage::sendInteger(socket, value.integer, index); break;
    // Both 't' and 'T' land here. The same block serves one text after another, so it must hold
    // the longest.
    default: ArgumentMessage::sendText(socket, block, value.text, index); break;
  }
}

std::vector<unsigned> allPositions(const Values& values) {
  std::vector<unsigned> positions;
  for (unsigned i = 0; i < values.size(); ++i) positions.push_back(i);
  return positions;
}

std::vector<unsigned> keyPositions(const StubRow& row) {
  std::vector<unsigned> positions;
  for (const char* digit = row.key; *digit != '\0'; ++digit) positions.push_back(*digit - '0');
  return positions;
}

// The call: the new id (when there is one) as argument 0, then the parameters.
void remoteCall(ListingBase& report, const StubRow& row, const Values& values, const unsigned* id) {
  ReportConnection* connection = report.getConnection();
  // The call is dropped without a word to the caller, whose id has been counted, and perhaps
  // cached, by then.
  if (connection == nullptr) return;
  std::vector<unsigned> positions = allPositions(values);
  // Had before the guard raises the semaphore, so a new handler that ends the run does so with
  // this request not yet begun. It is also freed after the guard's wait, as locals go in reverse
  // order.
  MessageBuffer block(textBlockSize(row.kinds, values, positions));
  Socket& socket = connection->getSocket();
  RequestGuard guard(*connection);
  if (!guard.active()) return;
  unsigned index = 0;
  // The count must match the arguments that follow, the id included: function 2 with an id
  // announces 4, the id at index 0 and its parameters at 1 to 3.
  CallHeader(socket).send(row.function, static_cast<unsigned>(values.size()) + (id != nullptr ? 1 : 0));
  if (id != nullptr) ArgumentMessage::sendWord(socket, *id, index++);
  for (unsigned position : positions) sendArgument(socket, block, row.kinds[position], values[position], index++);
}

// The lister's id for the key, 0 when it has none (or is not reached).
unsigned lookup(ListingBase& report, const StubRow& row, const Values& values) {
  // 0 also stands for a lister that is not reached, so the callers go on as for an unknown key.
  if (!report.isConnected()) return 0;
  ReportConnection* connection = report.getConnection();
  std::vector<unsigned> positions = keyPositions(row);
  MessageBuffer block(textBlockSize(row.kinds, values, positions));
  Socket& socket = connection->getSocket();
  RequestGuard guard(*connection);
  if (!guard.active()) return 0;
  LookupHeader(socket).send(row.function, static_cast<unsigned>(positions.size()));
  unsigned index = 0;
  // Arguments are numbered by their place in the key and not in the call: for function 6, p1 goes
  // as 0 and p4 as 1.
  for (unsigned position : positions) sendArgument(socket, block, row.kinds[position], values[position], index++);
  LookupReply reply(socket);
  // The reply is read while the guard is still active; its wait for the semaphore comes only on
  // return.
  reply.receive();
  return reply.getValue();
}

std::string keyText(const StubRow& row, const Values& values) {
  std::string key;
  // Numbers enter the key through their 32-bit word, so a '9' position could not serve as a key;
  // no row names one.
  for (unsigned position : keyPositions(row))
    InternCache::addPart(key, isText(row.kinds[position]) ? std::string(values[position].text)
                                                          : std::to_string(values[position].word));
  return key;
}

// Runs before a counter is first used. The first id is one above the base: a base of 10 makes it
// 11. Later reports find the counter started and do not ask again.
void startCounter(ListingBase& report, StubState& state, unsigned function) {
  if (state.started) return;
  state.counter = report.queryBaseId(function);
  state.started = true;
}

void plainStub(ListingBase& report, unsigned function, std::initializer_list<Value> values) {
  remoteCall(report, stubRow(function), values, nullptr);
}

// Keeps no cache: two calls with equal parameters get two ids and are both sent. The id is
// returned even when the call could not be sent.
unsigned idReturningStub(ListingBase& report, unsigned function, std::initializer_list<Value> values) {
  StubState& state = stubState(function);
  startCounter(report, state, function);
  unsigned id = ++state.counter;
  remoteCall(report, stubRow(function), values, &id);
  return id;
}

// Tries the run's cache, then the lister, and only then makes a new id. Parameters outside the key
// play no part in the match, so a call that differs only in those gets the earlier id and its
// values are not sent.
unsigned interningStub(ListingBase& report, unsigned function, std::initializer_list<Value> parameters) {
  const StubRow& row = stubRow(function);
  Values values = parameters;
  StubState& state = stubState(function);
  startCounter(report, state, function);
  std::string key = keyText(row, values);
  unsigned id;
  if (state.cache.find(key, id)) return id;
  // Ids the lister may know beyond those of this run's cache.
  if (state.cache.size() < state.counter) {
    id = lookup(report, row, values);
    if (id != 0) {
      // The counter stays as it is, since this id was given out before.
      state.cache.enter(key, id);
      return id;
    }
  }
  id = ++state.counter;
  // Entered whether or not the call gets through, so the key keeps this id for the rest of the
  // run.
  state.cache.enter(key, id);
  remoteCall(report, row, values, &id);
  return id;
}

// The id comes from the caller and is itself the key, so no counter is started. A second text for
// an id already seen is not sent.
void defineOnceStub(ListingBase& report, unsigned function, unsigned id, const char* text) {
  const StubRow& row = stubRow(function);
  Values values = {Value(id), Value(text)};
  StubState& state = stubState(function);
  std::string key = keyText(row, values);
  unsigned known;
  if (state.cache.find(key, known)) return;
  // The id takes the counter's place in the test: id 3 with two ids cached asks the lister, while
  // id 2 with two cached is sent without asking.
  if (state.cache.size() < id) {
    known = lookup(report, row, values);
    if (known != 0) {
      state.cache.enter(key, known);
      return;
    }
  }
  state.cache.enter(key, id);
  // Null, because the id already travels as the first parameter.
  remoteCall(report, row, values, nullptr);
}

}  // namespace

// The report is created in the lister while the base's arguments are evaluated, before any part of
// this object exists; the lister must not be null.
TransformationReport::TransformationReport(ListerConnection* lister, unsigned flags, const char* outputFile)
    : ListingBase(lister, lister->createReport(kReportClass, kReportLibrary, kReportStylesheet, flags, outputFile)) {}

TransformationReport::TransformationReport(ListerConnection* lister, unsigned flags, const char* outputFile,
                                           const char* text)
    : TransformationReport(lister, flags, outputFile) {}

// Hands over the class name alone, without library, stylesheet, flags or output file.
TransformationReport::TransformationReport(ListerConnection* lister)
    : ListingBase(lister, lister->createReportByName(kReportClass)) {}

TransformationReport::TransformationReport(ListerConnection* lister, const char* text)
    : TransformationReport(lister) {}

void TransformationReport::sendCommandLine(const char* commandLine) { plainStub(*this, 24, {commandLine}); }

// Both texts pass through one block sized for the longer of them.
void TransformationReport::sendStylesheet(const char* stylesheet, const char* language) {
  plainStub(*this, 25, {stylesheet, language});
}

void TransformationReport::remoteCall0(int p1, const char* p2, const char* p3, const char* p4) {
  // Starts empty, so an empty text is sent when the local time cannot be had.
  char now[kTimeTextSize] = "";
  std::time_t seconds = std::time(nullptr);
  struct tm local;
  if (localtime_r(&seconds, &local) != nullptr) std::strftime(now, sizeof(now), kTimeFormat, &local);
  // The time takes the fourth place, where the row has 'T'; p4 itself is not sent.
  plainStub(*this, 0, {p1, p2, p3, now});
}
// Shares nothing with function 16, which has the same shape: each has its own cache and counter,
// so one text may have different ids in the two.
unsigned TransformationReport::remoteCall1(const char* p1) { return interningStub(*this, 1, {p1}); }
unsigned TransformationReport::remoteCall2(unsigned p1, unsigned p2, unsigned p3) {
  return idReturningStub(*this, 2, {p1, p2, p3});
}
void TransformationReport::remoteCall3(unsigned p1, unsigned p2, const char* p3) { plainStub(*this, 3, {p1, p2, p3}); }
void TransformationReport::remoteCall4(unsigned p1, unsigned p2, const char* p3) { plainStub(*this, 4, {p1, p2, p3}); }
// Takes a single text as function 1 does, but gives a new id each time, even for a repeated text.
unsigned TransformationReport::remoteCall5(const char* p1) { return idReturningStub(*this, 5, {p1}); }
unsigned TransformationReport::remoteCall6(unsigned p1, unsigned p2, unsigned p3, const char* p4) {
  return interningStub(*this, 6, {p1, p2, p3, p4});
}
// p5 is outside the key: when p1 and p4 match an earlier call, a new p5 does not reach the lister.
unsigned TransformationReport::remoteCall7(unsigned p1, unsigned p2, unsigned p3, const char* p4, unsigned p5) {
  return interningStub(*this, 7, {p1, p2, p3, p4, p5});
}
unsigned TransformationReport::remoteCall8(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5,
                                           unsigned p6, unsigned p7, unsigned p8, std::int64_t p9,
                                           std::int64_t p10) {
  // Only p1 and p2 form the key; the other eight values are those of the first call with that
  // pair.
  return interningStub(*this, 8, {p1, p2, p3, p4, p5, p6, p7, p8, p9, p10});
}
void TransformationReport::remoteCall9(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5) {
  plainStub(*this, 9, {p1, p2, p3, p4, p5});
}
void TransformationReport::remoteCall10(unsigned p1, unsigned p2, unsigned p3) { plainStub(*this, 10, {p1, p2, p3}); }
// Ids seen here are kept apart from those of function 33, so the same id can be sent once through
// each.
void TransformationReport::remoteCall11(unsigned id, const char* text) { defineOnceStub(*this, 11, id, text); }
unsigned TransformationReport::remoteCall12(unsigned p1, unsigned p2, unsigned p3, int p4) {
  return idReturningStub(*this, 12, {p1, p2, p3, p4});
}
unsigned TransformationReport::remoteCall13(unsigned p1, unsigned p2, unsigned p3) {
  return idReturningStub(*this, 13, {p1, p2, p3});
}
void TransformationReport::remoteCall14(unsigned p1, unsigned p2) { plainStub(*this, 14, {p1, p2}); }
unsigned TransformationReport::remoteCall15(unsigned p1, unsigned p2, unsigned p3, unsigned p4, int p5, int p6) {
  return idReturningStub(*this, 15, {p1, p2, p3, p4, p5, p6});
}
unsigned TransformationReport::remoteCall16(const char* p1) { return interningStub(*this, 16, {p1}); }
unsigned TransformationReport::remoteCall17(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5,
                                            unsigned p6, unsigned p7, unsigned p8, std::int64_t p9,
                                            std::int64_t p10) {
  // The same ten kinds as function 8, but without a key, so every call is a record of its own.
  return idReturningStub(*this, 17, {p1, p2, p3, p4, p5, p6, p7, p8, p9, p10});
}
void TransformationReport::remoteCall18(unsigned p1, unsigned p2) { plainStub(*this, 18, {p1, p2}); }
void TransformationReport::remoteCall19(unsigned p1, const char* p2) { plainStub(*this, 19, {p1, p2}); }
void TransformationReport::remoteCall20(unsigned p1, unsigned p2, unsigned p3) { plainStub(*this, 20, {p1, p2, p3}); }
void TransformationReport::remoteCall21(const char* p1) { plainStub(*this, 21, {p1}); }
unsigned TransformationReport::remoteCall22(unsigned p1, const char* p2, unsigned p3, unsigned p4, const char* p5,
                                            unsigned p6, int p7) {
  return idReturningStub(*this, 22, {p1, p2, p3, p4, p5, p6, p7});
}
unsigned TransformationReport::remoteCall23(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6,
                                            int p7) {
  return idReturningStub(*this, 23, {p1, p2, p3, p4, p5, p6, p7});
}
unsigned TransformationReport::remoteCall26(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6) {
  return idReturningStub(*this, 26, {p1, p2, p3, p4, p5, p6});
}
unsigned TransformationReport::remoteCall27(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6) {
  return idReturningStub(*this, 27, {p1, p2, p3, p4, p5, p6});
}
unsigned TransformationReport::remoteCall28(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6) {
  return idReturningStub(*this, 28, {p1, p2, p3, p4, p5, p6});
}
unsigned TransformationReport::remoteCall29(unsigned p1, const char* p2, unsigned p3, unsigned p4, int p5) {
  return idReturningStub(*this, 29, {p1, p2, p3, p4, p5});
}
unsigned TransformationReport::remoteCall30(unsigned p1, unsigned p2, unsigned p3, const char* p4, unsigned p5,
                                            unsigned p6, unsigned p7, int p8) {
  // Nine arguments go out: the id at index 0 and p1 to p8 at 1 to 8, which puts the text p4 at
  // index 4.
  return idReturningStub(*this, 30, {p1, p2, p3, p4, p5, p6, p7, p8});
}
unsigned TransformationReport::remoteCall32(unsigned p1, const char* p2, unsigned p3, unsigned p4, const char* p5,
                                            const char* p6, int p7) {
  // Three texts, p2, p5 and p6, go one after another through the block, which is sized for the
  // longest.
  return idReturningStub(*this, 32, {p1, p2, p3, p4, p5, p6, p7});
}
void TransformationReport::remoteCall33(unsigned id, const char* text) { defineOnceStub(*this, 33, id, text); }
unsigned TransformationReport::remoteCall34(unsigned p1, unsigned p2, unsigned p3, unsigned p4, unsigned p5, int p6) {
  return idReturningStub(*this, 34, {p1, p2, p3, p4, p5, p6});
}

}}
