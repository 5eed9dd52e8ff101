// The lister's side of the lister protocol: the hello on the control pair,
// one listening socket with its semaphore set per name (the lister's own and
// one per report), every request read whole, answered, and counted off its
// semaphore, and the stop byte acknowledged. What a report does with its
// requests is the ListerReports given to serveLister. Every socket file, set
// and the socket directory are removed however the lister ends: normally by
// serveLister, otherwise by a janitor process that outlives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ListerPeer {

// One argument of a remote call or of a lookup key.
struct Argument {
  std::uint32_t kind = 0;    // 1 text, 6 and 7 a word, 9 a 64-bit integer
  std::uint32_t index = 0;
  std::uint64_t number = 0;  // kinds 6, 7 and 9
  std::string text;          // kind 1
};

struct CreateRequest {
  std::uint32_t flags = 0;  // 1 inlines, 2 transforms, 4 data, 8 pdf
  std::string reportClass, library, stylesheet, outputFile;
  bool byName = false;      // only the class was given
};

// What one report does with the requests on its connection.
class Report {
 public:
  virtual ~Report() = default;
  virtual void listingOptions(const std::string& all, const std::string& given) = 0;
  virtual void remoteCall(std::uint32_t function, const std::vector<Argument>& arguments) = 0;
  virtual std::uint32_t baseId(std::uint32_t function) = 0;
  // 0: the key has no id yet.
  virtual std::uint32_t lookup(std::uint32_t function, const std::vector<Argument>& key) = 0;
  virtual void listingFormat(std::string* first, std::string* second) = 0;
  // Closed by its client, or left open when the lister stops.
  virtual void close() = 0;
};

class ListerReports {
 public:
  virtual ~ListerReports() = default;
  virtual std::unique_ptr<Report> create(std::uint32_t reportId, const CreateRequest& request) = 0;
};

// A directory of this user only (mode 0700) for the lister's sockets, in
// TMPDIR or else /tmp, short enough for every name the lister hands out; ""
// when none could be made.
std::string makeSocketDirectory();

// Forks the janitor, which removes the directory, its socket files and the
// sets it was told of once the lister has ended, however it ended. The
// janitor ignores the interrupts a terminal sends to the whole group.
void startJanitor(const std::string& socketDirectory);

// Sends the hello and serves until the stop byte (acknowledged after
// everything is removed) or the driver's end of the control pair. Returns
// false when the lister could not listen; the hello then carries "".
bool serveLister(int controlDescriptor, const std::string& socketDirectory, ListerReports& reports);

}  // namespace ListerPeer
