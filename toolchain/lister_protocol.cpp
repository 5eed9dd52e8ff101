#include "lister_protocol.h"

#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "ListerMessages.h"
#include "Semaphore.h"
#include "Socket.h"

namespace ListerPeer {

namespace {

using VelmorCompilers::Semaphores::Semaphore;
using VelmorCompilers::Sockets::Socket;

namespace Listers = VelmorCompilers::Listers;
using Listers::getWord;
using Listers::kHelloNameWidth;
using Listers::kTextFieldWidth;
using Listers::putWord;

// The records' sizes, as the client reads and sends them.
const unsigned kHelloSize = Listers::HelloMessage::kSize;
const unsigned kAckSize = Listers::AckMessage::kSize;
const unsigned kCreateReplySize = Listers::CreateReportReply::kSize;
const unsigned kValueReplySize = Listers::ValueReply::kSize;
const unsigned kCreateRequestSize = Listers::CreateReportRequest::kSize;
const unsigned kCreateByNameSize = Listers::CreateReportByNameRequest::kSize;
const unsigned kSmallestRecord = 8;
// Beyond any record a driver sends: a larger size word is a broken peer.
const std::uint32_t kLargestRecord = 16u << 20;
const char kKeyCharacter = 'a';
const char kDirectoryTemplate[] = "/zql.XXXXXX";
// The longest file name in the directory ("m", "r" and a report number).
const std::size_t kLongestEntry = 12;
const int kNameAttempts = 1000;

const char* programName = "zqclist";
int janitorPipe = -1;

void complain(const char* format, const char* detail) {
  std::fprintf(stderr, "%s: ", programName);
  std::fprintf(stderr, format, detail);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void tellJanitor(char what, const std::string& value) {
  if (janitorPipe < 0) return;
  std::string line = std::string(1, what) + value + "\n";
  if (write(janitorPipe, line.data(), line.size()) < 0) complain("cannot reach the janitor: %s", std::strerror(errno));
}

std::string textField(const std::vector<unsigned char>& record, std::size_t offset, std::size_t width) {
  if (offset >= record.size()) return std::string();
  width = std::min(width, record.size() - offset);
  const char* start = reinterpret_cast<const char*>(record.data() + offset);
  return std::string(start, strnlen(start, width));
}

std::uint32_t wordAt(const std::vector<unsigned char>& record, unsigned offset) {
  return offset + 4 <= record.size() ? getWord(record.data(), offset) : 0;
}

// One record, its size word first; false at end of file or on a size no
// record has.
bool readRecord(Socket& socket, std::vector<unsigned char>* record) {
  unsigned char size[4];
  if (socket.receive(size, 4) != 4) return false;
  std::uint32_t length = getWord(size, 0);
  if (length < kSmallestRecord || length > kLargestRecord) return false;
  record->assign(length, 0);
  std::memcpy(record->data(), size, 4);
  return socket.receive(record->data() + 4, length - 4) == static_cast<int>(length - 4);
}

void sendWords(Socket& socket, std::uint32_t first, std::uint32_t second) {
  unsigned char reply[kValueReplySize] = {};
  putWord(reply, 0, first);
  putWord(reply, 4, second);
  socket.send(reply, sizeof(reply));
}

// Only a peer of the lister's own user is served.
bool peerIsSameUser(int descriptor) {
  struct ucred peer;
  socklen_t size = sizeof(peer);
  return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// A listening socket and the semaphore set keyed by its name.
class Endpoint {
 public:
  // Null when no name could be listened on.
  static std::unique_ptr<Endpoint> make(const std::string& directory, const std::string& prefix, int* counter);
  // The janitor forgets what is removed here, so that it never removes a
  // set of the same number made later by another program.
  ~Endpoint() {
    if (semaphore_ && semaphore_->getIdentifier() != -1) {
      std::string identifier = std::to_string(semaphore_->getIdentifier());
      semaphore_.reset();
      tellJanitor('S', identifier);
    }
    listener_.reset();
    if (!path_.empty() && unlink(path_.c_str()) == 0) tellJanitor('F', path_);
  }
  const std::string& path() const { return path_; }
  int listenDescriptor() const { return listener_->getDescriptor(); }
  // The client raised it before its request; handled, the request counts off.
  void lower() const {
    struct sembuf down = {0, -1, IPC_NOWAIT};
    if (semaphore_ && semaphore_->getIdentifier() != -1) semop(semaphore_->getIdentifier(), &down, 1);
  }
  std::unique_ptr<Report> report;
  std::uint32_t reportId = 0;

 private:
  std::string path_;
  std::unique_ptr<Socket> listener_;
  std::unique_ptr<Semaphore> semaphore_;
};

bool keyIsFree(const std::string& path) {
  key_t key = ftok(path.c_str(), kKeyCharacter);
  return key != -1 && semget(key, 1, 0) == -1 && errno == ENOENT;
}

std::unique_ptr<Endpoint> Endpoint::make(const std::string& directory, const std::string& prefix, int* counter) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::unique_ptr<Endpoint> endpoint(new Endpoint);
    endpoint->path_ = directory + "/" + prefix + std::to_string((*counter)++);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (endpoint->path_.size() >= sizeof(address.sun_path)) return nullptr;
    std::strcpy(address.sun_path, endpoint->path_.c_str());
    try {
      endpoint->listener_.reset(new Socket());
    } catch (Socket::SocketError* error) {
      complain("%s", error->getMessage());
      delete error;
      return nullptr;
    }
    int fd = endpoint->listener_->getDescriptor();
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0) {
      complain("cannot listen: %s", std::strerror(errno));
      endpoint->path_.clear();
      return nullptr;
    }
    tellJanitor('f', endpoint->path_);
    // Another set on the same key (another file with the same inode bits)
    // means another name; the key is tried quietly before the set is made.
    if (!keyIsFree(endpoint->path_)) continue;
    endpoint->semaphore_.reset(new Semaphore(endpoint->path_.c_str(), true));
    if (endpoint->semaphore_->getIdentifier() == -1) continue;
    tellJanitor('s', std::to_string(endpoint->semaphore_->getIdentifier()));
    return endpoint;
  }
  return nullptr;
}

struct Connection {
  std::unique_ptr<Socket> socket;
  Endpoint* endpoint;
};

class Server {
 public:
  Server(int control, const std::string& directory, ListerReports& reports)
      : control_(control), directory_(directory), reports_(reports) {}
  ~Server() { removeEverything(); }
  bool listenAndGreet();
  void serve();

 private:
  void accept(Endpoint* endpoint);
  bool handleMain(Connection& connection, const std::vector<unsigned char>& record);
  bool handleReport(Connection& connection, const std::vector<unsigned char>& record);
  bool readArguments(Socket& socket, std::uint32_t count, std::vector<Argument>* arguments);
  void dropEndpoint(Endpoint* endpoint);
  void removeEverything();
  void stop();

  Socket control_;
  std::string directory_;
  ListerReports& reports_;
  std::unique_ptr<Endpoint> main_;
  std::vector<std::unique_ptr<Endpoint>> reportEndpoints_;
  std::vector<Connection> connections_;
  int nameCounter_ = 0;
  std::uint32_t nextReportId_ = 1;
};

bool Server::listenAndGreet() {
  if (!directory_.empty()) main_ = Endpoint::make(directory_, "m", &nameCounter_);
  unsigned char hello[kHelloSize] = {};
  putWord(hello, 0, kHelloSize);
  putWord(hello, 4, 1);
  if (main_ && main_->path().size() < kHelloNameWidth)
    std::memcpy(hello + 8, main_->path().c_str(), main_->path().size());
  control_.send(hello, sizeof(hello));
  return main_ != nullptr;
}

void Server::accept(Endpoint* endpoint) {
  int fd = accept4(endpoint->listenDescriptor(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  if (!peerIsSameUser(fd)) {
    complain("%s", "refused a connection of another user");
    close(fd);
    return;
  }
  connections_.push_back({std::unique_ptr<Socket>(new Socket(fd)), endpoint});
}

bool Server::readArguments(Socket& socket, std::uint32_t count, std::vector<Argument>* arguments) {
  std::vector<unsigned char> record;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!readRecord(socket, &record)) return false;
    Argument argument;
    argument.kind = wordAt(record, 4);
    argument.index = wordAt(record, 8);
    if (argument.kind == 1) {
      argument.text = textField(record, 16, record.size() - 16);
    } else if (argument.kind == 9 && record.size() >= 24) {
      std::int64_t value;
      std::memcpy(&value, record.data() + 16, sizeof(value));
      argument.number = static_cast<std::uint64_t>(value);
    } else {
      argument.number = wordAt(record, 16);
    }
    arguments->push_back(argument);
  }
  return true;
}

// The reply goes out before the semaphore counts the request off: the
// client reads it only after its wait.
bool Server::handleMain(Connection& connection, const std::vector<unsigned char>& record) {
  std::uint32_t type = wordAt(record, 4);
  if (type == Listers::CREATE_REPORT || type == Listers::CREATE_REPORT_BY_NAME) {
    CreateRequest request;
    request.byName = type == Listers::CREATE_REPORT_BY_NAME;
    if (request.byName && record.size() >= kCreateByNameSize) {
      request.reportClass = textField(record, 8, kTextFieldWidth);
    } else if (!request.byName && record.size() >= kCreateRequestSize) {
      request.flags = wordAt(record, 8);
      request.reportClass = textField(record, 12, kTextFieldWidth);
      request.library = textField(record, 140, kTextFieldWidth);
      request.stylesheet = textField(record, 268, kTextFieldWidth);
      request.outputFile = textField(record, 396, kTextFieldWidth);
    }
    unsigned char reply[kCreateReplySize] = {};
    putWord(reply, 0, kCreateReplySize);
    putWord(reply, 4, 1);
    std::unique_ptr<Endpoint> endpoint = Endpoint::make(directory_, "r", &nameCounter_);
    if (endpoint && endpoint->path().size() < kTextFieldWidth) {
      endpoint->reportId = nextReportId_++;
      endpoint->report = reports_.create(endpoint->reportId, request);
      putWord(reply, 8, endpoint->reportId);
      std::memcpy(reply + 20, endpoint->path().c_str(), endpoint->path().size());
      reportEndpoints_.push_back(std::move(endpoint));
    }
    connection.socket->send(reply, sizeof(reply));
  }
  connection.endpoint->lower();
  return true;
}

bool Server::handleReport(Connection& connection, const std::vector<unsigned char>& record) {
  Endpoint& endpoint = *connection.endpoint;
  Socket& socket = *connection.socket;
  Report* report = endpoint.report.get();
  bool whole = true;
  switch (wordAt(record, 4)) {
    case Listers::CLOSE_REPORT:
      if (report) report->close();
      endpoint.report.reset();
      break;
    case Listers::CALL: {
      std::vector<Argument> arguments;
      whole = readArguments(socket, wordAt(record, 12), &arguments);
      if (report) report->remoteCall(wordAt(record, 8), arguments);
      break;
    }
    case Listers::BASE_ID:
      sendWords(socket, kValueReplySize, report ? report->baseId(wordAt(record, 8)) : 0);
      break;
    case Listers::LOOKUP: {
      std::vector<Argument> key;
      whole = readArguments(socket, wordAt(record, 12), &key);
      sendWords(socket, kValueReplySize, report && whole ? report->lookup(wordAt(record, 8), key) : 0);
      break;
    }
    case Listers::LISTING_OPTIONS: {
      std::uint32_t length1 = wordAt(record, 8);
      std::uint32_t length2 = wordAt(record, 12);
      if (report && std::size_t(length1) + length2 + 18 <= record.size())
        report->listingOptions(textField(record, 16, length1), textField(record, 17 + length1, length2));
      break;
    }
    case Listers::LISTING_FORMAT: {
      std::string first, second;
      if (report) report->listingFormat(&first, &second);
      std::uint32_t length = static_cast<std::uint32_t>(first.size() + second.size() + 2);
      sendWords(socket, kValueReplySize, length);
      std::vector<unsigned char> reply(length + 16, 0);
      putWord(reply.data(), 0, length + 16);
      putWord(reply.data(), 4, static_cast<std::uint32_t>(first.size()));
      std::memcpy(reply.data() + 12, first.c_str(), first.size() + 1);
      std::memcpy(reply.data() + 13 + first.size(), second.c_str(), second.size() + 1);
      socket.send(reply.data(), static_cast<unsigned>(reply.size()));
      break;
    }
    default:
      break;
  }
  endpoint.lower();
  return whole;
}

void Server::dropEndpoint(Endpoint* endpoint) {
  for (auto it = reportEndpoints_.begin(); it != reportEndpoints_.end(); ++it) {
    if (it->get() != endpoint) continue;
    if (endpoint->report) endpoint->report->close();
    reportEndpoints_.erase(it);
    return;
  }
}

void Server::removeEverything() {
  connections_.clear();
  for (std::unique_ptr<Endpoint>& endpoint : reportEndpoints_)
    if (endpoint->report) endpoint->report->close();
  reportEndpoints_.clear();
  main_.reset();
  if (!directory_.empty()) rmdir(directory_.c_str());
  directory_.clear();
}

// Everything is removed before the acknowledgement, so that a driver that
// has it finds nothing of the lister left.
void Server::stop() {
  removeEverything();
  unsigned char ack[kAckSize] = {};
  putWord(ack, 0, kAckSize);
  control_.send(ack, sizeof(ack));
}

void Server::serve() {
  for (;;) {
    std::vector<struct pollfd> watched;
    std::vector<Endpoint*> listening;
    watched.push_back({control_.getDescriptor(), POLLIN, 0});
    if (main_) listening.push_back(main_.get());
    for (std::unique_ptr<Endpoint>& endpoint : reportEndpoints_) listening.push_back(endpoint.get());
    for (Endpoint* endpoint : listening) watched.push_back({endpoint->listenDescriptor(), POLLIN, 0});
    std::size_t watchedConnections = connections_.size();
    for (Connection& connection : connections_) watched.push_back({connection.socket->getDescriptor(), POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      complain("cannot wait for requests: %s", std::strerror(errno));
      return;
    }
    if (watched[0].revents != 0) {
      unsigned char byte = 1;
      // The stop byte, or the driver gone: either ends the lister.
      if (control_.receive(&byte, 1) != 1 || byte == 0) {
        stop();
        return;
      }
    }
    std::size_t slot = 1;
    for (Endpoint* endpoint : listening)
      if (watched[slot++].revents & POLLIN) accept(endpoint);
    // Connections accepted now are watched from the next round on; one at
    // its end goes, and a report's endpoint with its last connection.
    std::vector<Endpoint*> ended;
    for (std::size_t i = 0; i < watchedConnections; ++i, ++slot) {
      if (watched[slot].revents == 0) continue;
      Connection& connection = connections_[i];
      std::vector<unsigned char> record;
      bool open = readRecord(*connection.socket, &record);
      if (open)
        open = connection.endpoint == main_.get() ? handleMain(connection, record) : handleReport(connection, record);
      if (!open) {
        if (connection.endpoint != main_.get()) ended.push_back(connection.endpoint);
        connection.socket.reset();
      }
    }
    std::vector<Connection> kept;
    for (Connection& connection : connections_)
      if (connection.socket) kept.push_back(std::move(connection));
    connections_ = std::move(kept);
    for (Endpoint* endpoint : ended) {
      bool stillUsed = false;
      for (Connection& connection : connections_) stillUsed = stillUsed || connection.endpoint == endpoint;
      if (!stillUsed) dropEndpoint(endpoint);
    }
  }
}

}  // namespace

std::string makeSocketDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::vector<std::string> bases;
  if (tmpdir != nullptr && *tmpdir == '/') bases.push_back(tmpdir);
  bases.push_back("/tmp");
  for (const std::string& base : bases) {
    std::string path = base + kDirectoryTemplate;
    // Every name handed out must fit the hello's field with its NUL.
    if (path.size() + 1 + kLongestEntry >= kHelloNameWidth) continue;
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) return buffer.data();
  }
  complain("%s", "cannot make a directory for its sockets");
  return std::string();
}

void startJanitor(const std::string& socketDirectory) {
  int fds[2];
  if (pipe(fds) != 0) {
    complain("cannot start its janitor: %s", std::strerror(errno));
    return;
  }
  // An interrupt of the terminal reaches the whole group: the janitor stays
  // until the lister has gone, and holds nothing of the driver's open. The
  // signals are held across the fork, so that one that comes before the
  // janitor ignores it cannot end it.
  const int ignored[] = {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE};
  sigset_t interrupts, previous;
  sigemptyset(&interrupts);
  for (int sig : ignored) sigaddset(&interrupts, sig);
  sigprocmask(SIG_BLOCK, &interrupts, &previous);
  pid_t pid = fork();
  if (pid != 0) sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) {
    complain("cannot start its janitor: %s", std::strerror(errno));
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid > 0) {
    close(fds[0]);
    janitorPipe = fds[1];
    tellJanitor('d', socketDirectory);
    return;
  }
  for (int sig : ignored) signal(sig, SIG_IGN);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  long highest = sysconf(_SC_OPEN_MAX);
  if (highest < 0 || highest > 4096) highest = 4096;
  for (int fd = 0; fd < highest; ++fd)
    if (fd != fds[0]) close(fd);
  std::string text;
  char buffer[512];
  ssize_t count;
  while ((count = read(fds[0], buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR))
    if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
  // Lines of a letter and a value: s and S a set made and removed, f and F
  // a socket file, d the directory.
  std::set<std::string> sets, files;
  std::string directory;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end == start) continue;
    std::string value = text.substr(start + 1, end - start - 1);
    switch (text[start]) {
      case 's': sets.insert(value); break;
      case 'S': sets.erase(value); break;
      case 'f': files.insert(value); break;
      case 'F': files.erase(value); break;
      case 'd': directory = value; break;
    }
  }
  for (const std::string& set : sets) semctl(std::atoi(set.c_str()), 0, IPC_RMID);
  for (const std::string& file : files) unlink(file.c_str());
  if (!directory.empty()) rmdir(directory.c_str());
  _exit(0);
}

bool serveLister(int controlDescriptor, const std::string& socketDirectory, ListerReports& reports) {
  Server server(controlDescriptor, socketDirectory, reports);
  bool listening = server.listenAndGreet();
  // Without a name the driver makes no requests, but still stops the lister.
  server.serve();
  return listening;
}

}  // namespace ListerPeer
