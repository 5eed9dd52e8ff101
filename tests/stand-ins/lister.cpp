// A stand-in lister: keeps to the driver's side of the lister protocol and
// appends one line per record it receives to $STANDIN_LISTER_LOG.
// Controls: STANDIN_LISTER_DIR (where its sockets live; default $TMPDIR or
// /tmp), STANDIN_LISTER_BASE (the base id it answers, default 10),
// STANDIN_LISTER_LOOKUP (its lookup answer, default 0), and
// STANDIN_LISTER_MODE, one of: empty-name, no-hello, not-listening,
// die-mid-request (at the first create-report request), die-after-first
// (once the first report is closed), late-ack, report-not-listening (each
// report's endpoint has its set but no listener), and the hostile ones, which
// ignore SIGTERM and never end by themselves: silent (never says hello),
// stuck-semaphore (never lowers a semaphore), no-ack (never acknowledges the
// stop); each logs "hanging" once it hangs.
// A janitor child removes its semaphore sets and socket files however it
// ends; it outlives a signal sent to the whole process group.
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Plays the lister's side of a socket protocol for driver tests and writes a text trace of what it
// reads. main takes the control descriptor from the command line, starts the janitor, opens the
// main endpoint and sends its name in a hello; serve then polls the control socket, the listening
// endpoints and the accepted connections in one thread. A create request on the main connection
// adds a report endpoint, whose own connection carries calls and lookups. Connections refer to
// endpoints by index, with 0 for the main one, so endpoints are closed in place and not erased.
const char* environmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

const std::string kMode = environmentOr("STANDIN_LISTER_MODE", "");
const bool kHostile = kMode == "silent" || kMode == "stuck-semaphore" || kMode == "no-ack";
FILE* logFile = nullptr;
int janitorPipe = -1;

// Flushed line by line: _exit in die-mid-request does not flush stdio, and text still buffered at
// the fork could be written twice.
void logLine(const std::string& line) {
  if (logFile == nullptr) return;
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

// A record too short for the word yields 0 instead of a read past its end: offset 8 in an 8-byte
// record gives 0.
std::uint32_t wordAt(const std::vector<unsigned char>& record, std::size_t offset) {
  std::uint32_t value = 0;
  if (offset + 4 <= record.size()) std::memcpy(&value, record.data() + offset, 4);
  return value;
}

// Does no range check; the caller must have sized the record to at least offset + 4 bytes.
void putWord(std::vector<unsigned char>& record, std::size_t offset, std::uint32_t value) {
  std::memcpy(record.data() + offset, &value, 4);
}

std::string textAt(const std::vector<unsigned char>& record, std::size_t offset, std::size_t width) {
  if (offset >= record.size()) return "<none>";
  // The field may be cut off by the end of the record. If no terminating zero lies within what is
  // left, the log shows a marker and not a partial text.
  width = std::min(width, record.size() - offset);
  const char* start = reinterpret_cast<const char*>(record.data() + offset);
  std::size_t length = strnlen(start, width);
  if (length == width) return "<unterminated>";
  return std::string(start, length);
}

bool readFull(int fd, void* buffer, std::size_t length) {
  char* bytes = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < length) {
    ssize_t count = read(fd, bytes + got, length - got);
    if (count < 0 && errno == EINTR) continue;
    // End of file counts as failure even when part of the data has arrived.
    if (count <= 0) return false;
    got += static_cast<std::size_t>(count);
  }
  return true;
}

void writeFull(int fd, const void* buffer, std::size_t length) {
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t sent = 0;
  while (sent < length) {
    // MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE would kill the
    // lister. It also means that fd must be a socket.
    ssize_t count = send(fd, bytes + sent, length - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

// One record: its size word first; false at end of file.
bool readRecord(int fd, std::vector<unsigned char>& record) {
  std::uint32_t size = 0;
  if (!readFull(fd, &size, 4)) return false;
  // The size counts its own four bytes, so 8 is a size word plus one more word. The upper bound of
  // 1048576 keeps a garbled size from causing a huge allocation. After a bad size the start of the
  // next record is unknown, hence the failure.
  if (size < 8 || size > (1u << 20)) {
    logLine("bad-size " + std::to_string(size));
    return false;
  }
  record.assign(size, 0);
  // The size word is put back so that offsets count from the start of the whole record.
  std::memcpy(record.data(), &size, 4);
  return readFull(fd, record.data() + 4, size - 4);
}

// Removes what it was told of once the lister has gone, however it went.
void startJanitor(int controlFd) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Held across the fork, so that a signal to the group that comes before
  // the janitor ignores it cannot end the janitor.
  sigset_t interrupts, previous;
  sigemptyset(&interrupts);
  for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) sigaddset(&interrupts, signalNumber);
  sigprocmask(SIG_BLOCK, &interrupts, &previous);
  pid_t pid = fork();
  if (pid != 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(fds[0]);
    janitorPipe = fds[1];
    return;
  }
  close(fds[1]);
  // Only the lister's end, which closes the pipe, ends the janitor.
  for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) signal(signalNumber, SIG_IGN);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (controlFd >= 0) close(controlFd);
  // Nothing of the driver's may be held open by the janitor.
  for (int fd = 0; fd < 3; ++fd) close(fd);
  if (logFile != nullptr) std::fclose(logFile);
  std::string text;
  char buffer[256];
  ssize_t count;
  while ((count = read(fds[0], buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR))
    if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() < 2) continue;
    if (line[0] == 's') semctl(std::atoi(line.c_str() + 2), 0, IPC_RMID);
    if (line[0] == 'f') unlink(line.c_str() + 2);
  }
  _exit(0);
}

void tellJanitor(char what, const std::string& value) {
  if (janitorPipe < 0) return;
  std::string line = std::string(1, what) + " " + value + "\n";
  if (write(janitorPipe, line.data(), line.size()) < 0) return;
}

// A listening socket with its semaphore set on one name.
struct Endpoint {
  std::string path;
  // -1 means that nothing listens here; serve leaves such endpoints out of its poll.
  int listenFd = -1;
  int semaphore = -1;
  std::uint32_t reportId = 0;
};

std::string socketDirectory() {
  const char* dir = std::getenv("STANDIN_LISTER_DIR");
  if (dir == nullptr || *dir == '\0') dir = environmentOr("TMPDIR", "/tmp");
  return dir;
}

int nameCounter = 0;

// A fresh name; a key that another set holds already means another name, so
// runs side by side never share a set. The names tried stay bound until one
// is found: a socket file removed at once would leave its inode, and with it
// the same key, to the next one.
bool makeEndpoint(const char* prefix, Endpoint& endpoint) {
  std::vector<std::pair<int, std::string>> taken;
  bool made = false;
  for (int attempt = 0; attempt < 100 && !made; ++attempt) {
    std::string path = socketDirectory() + "/" + prefix + std::to_string(getpid()) + "." +
                       std::to_string(nameCounter++);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) break;
    std::strcpy(address.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0) {
      logLine("cannot bind " + path + ": " + std::strerror(errno));
      close(fd);
      break;
    }
    tellJanitor('f', path);
    key_t key = ftok(path.c_str(), 'a');
    int set = key == -1 ? -1 : semget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
    if (set < 0) {
      if (errno != EEXIST) logLine("cannot make a set for " + path + ": " + std::strerror(errno));
      taken.emplace_back(fd, path);
      continue;
    }
    tellJanitor('s', std::to_string(set));
    logLine("set " + std::to_string(set));
    endpoint.path = path;
    endpoint.listenFd = fd;
    endpoint.semaphore = set;
    made = true;
  }
  for (auto& name : taken) {
    close(name.first);
    unlink(name.second.c_str());
  }
  return made;
}

// May be called again for the same endpoint: the descriptors are reset to -1, and a second unlink
// merely fails. The entry stays in the vector, so the indexes held by connections remain valid.
void dropEndpoint(Endpoint& endpoint) {
  if (endpoint.listenFd >= 0) close(endpoint.listenFd);
  if (endpoint.semaphore >= 0) semctl(endpoint.semaphore, 0, IPC_RMID);
  if (!endpoint.path.empty()) unlink(endpoint.path.c_str());
  endpoint.listenFd = -1;
  endpoint.semaphore = -1;
}

std::string semaphoreValue(int set) { return std::to_string(semctl(set, 0, GETVAL)); }

// Stays alive, answering nothing more, until it is killed.
[[noreturn]] void hang() {
  logLine("hanging");
  for (;;) pause();
}

// The driver raised the semaphore before its request; it is lowered once the
// request is dealt with.
void lowerSemaphore(int set) {
  if (kMode == "stuck-semaphore") hang();
  struct sembuf lower = {0, -1, IPC_NOWAIT};
  if (semop(set, &lower, 1) != 0) logLine("semaphore-not-raised");
}

struct Connection {
  int fd;
  int endpoint;  // index into the endpoints; 0 is the main connection
};

std::vector<Endpoint> endpoints;
std::vector<Connection> connections;
// Starts at 1, since an id of 0 in the reply goes with a report that could not be opened.
std::uint32_t nextReportId = 1;

std::string describeArgument(const std::vector<unsigned char>& record) {
  std::uint32_t kind = wordAt(record, 4);
  std::string line = "arg size=" + std::to_string(record.size()) + " kind=" + std::to_string(kind) +
                     " index=" + std::to_string(wordAt(record, 8));
  if (kind == 1) return line + " text=" + textAt(record, 16, record.size() - 16);
  if (kind == 9 && record.size() >= 24) {
    std::int64_t value;
    std::memcpy(&value, record.data() + 16, 8);
    return line + " value=" + std::to_string(value);
  }
  return line + " value=" + std::to_string(wordAt(record, 16));
}

// The arguments announced by a call or lookup header.
bool readArguments(int fd, std::uint32_t count) {
  std::vector<unsigned char> argument;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Blocks until the announced records have come; the poll loop serves nobody else meanwhile.
    if (!readRecord(fd, argument)) return false;
    logLine(describeArgument(argument));
  }
  return true;
}

void answerWord(int fd, std::uint32_t value) {
  std::vector<unsigned char> reply(8, 0);
  putWord(reply, 0, 8);
  putWord(reply, 4, value);
  writeFull(fd, reply.data(), reply.size());
}

void handleMainRequest(int fd, const std::vector<unsigned char>& record, int set) {
  // Read before the request is handled, so the log shows the value as the driver raised it.
  std::string size = " size=" + std::to_string(record.size()) + " sem=" + semaphoreValue(set);
  std::uint32_t type = wordAt(record, 4);
  if (type == 1 || type == 2) {
    // The flags are at 8, followed by four fields of 128 bytes at 12, 140, 268 and 396, which end
    // at 524.
    if (type == 1)
      logLine("create" + size + " flags=" + std::to_string(wordAt(record, 8)) + " class=" +
              textAt(record, 12, 128) + " library=" + textAt(record, 140, 128) + " stylesheet=" +
              textAt(record, 268, 128) + " file=" + textAt(record, 396, 128));
    else
      logLine("create-by-name" + size + " class=" + textAt(record, 8, 128));
    // Leaves without a reply and with the semaphore still raised; clean-up falls to the janitor.
    if (kMode == "die-mid-request") {
      logLine("dying");
      _exit(3);
    }
    Endpoint endpoint;
    // The path goes in at offset 20, which leaves 128 bytes, more than a socket path that
    // makeEndpoint accepts. If no endpoint can be made, the reply still goes out, with id and path
    // left zero.
    std::vector<unsigned char> reply(148, 0);
    putWord(reply, 0, 148);
    putWord(reply, 4, 1);
    if (makeEndpoint("r", endpoint)) {
      // The semaphore set is kept, so the driver can raise it and then fail at the connect.
      if (kMode == "report-not-listening") {
        close(endpoint.listenFd);
        endpoint.listenFd = -1;
        unlink(endpoint.path.c_str());
      }
      endpoint.reportId = nextReportId++;
      putWord(reply, 8, endpoint.reportId);
      std::strcpy(reinterpret_cast<char*>(reply.data() + 20), endpoint.path.c_str());
      // This may move the vector's elements, which is why the main semaphore is passed in by value
      // and not through a reference to its endpoint.
      endpoints.push_back(endpoint);
      logLine("report " + std::to_string(endpoint.reportId));
    }
    writeFull(fd, reply.data(), reply.size());
  } else if (type == 3) {
    logLine("disconnect" + size);
  } else {
    logLine("main-unknown type=" + std::to_string(type) + size);
  }
  lowerSemaphore(set);
}

// False when the connection is to be dropped.
bool handleReportRequest(int fd, const std::vector<unsigned char>& record, const Endpoint& endpoint) {
  int set = endpoint.semaphore;
  std::string size = " size=" + std::to_string(record.size()) + " sem=" + semaphoreValue(set);
  std::string report = " report=" + std::to_string(endpoint.reportId);
  std::uint32_t type = wordAt(record, 4);
  bool fine = true;
  switch (type) {
    case 1:
      logLine("close" + size + report);
      if (kMode == "die-after-first") {
        logLine("dying");
        _exit(3);
      }
      break;
    case 2:
      logLine("call" + size + report + " function=" + std::to_string(wordAt(record, 8)) + " count=" +
              std::to_string(wordAt(record, 12)));
      fine = readArguments(fd, wordAt(record, 12));
      break;
    case 4: {
      std::uint32_t base = static_cast<std::uint32_t>(std::atoi(environmentOr("STANDIN_LISTER_BASE", "10")));
      logLine("base-id" + size + report + " function=" + std::to_string(wordAt(record, 8)));
      answerWord(fd, base);
      break;
    }
    case 5: {
      logLine("lookup" + size + report + " function=" + std::to_string(wordAt(record, 8)) + " count=" +
              std::to_string(wordAt(record, 12)));
      fine = readArguments(fd, wordAt(record, 12));
      answerWord(fd, static_cast<std::uint32_t>(std::atoi(environmentOr("STANDIN_LISTER_LOOKUP", "0"))));
      break;
    }
    case 6: {
      std::uint32_t length1 = wordAt(record, 8);
      std::uint32_t length2 = wordAt(record, 12);
      logLine("listing-options" + size + report + " length1=" + std::to_string(length1) + " length2=" +
              std::to_string(length2) + " text1=" + textAt(record, 16, length1 + 1) + " text2=" +
              textAt(record, 17 + length1, length2 + 1));
      break;
    }
    case 7: {
      logLine("listing-format" + size + report);
      const std::string first = "FIRST";
      const std::string second = "SECOND";
      std::uint32_t length = static_cast<std::uint32_t>(first.size() + second.size() + 2);
      answerWord(fd, length);
      std::vector<unsigned char> reply(length + 16, 0);
      putWord(reply, 4, static_cast<std::uint32_t>(first.size()));
      std::memcpy(reply.data() + 12, first.c_str(), first.size() + 1);
      std::memcpy(reply.data() + 13 + first.size(), second.c_str(), second.size() + 1);
      writeFull(fd, reply.data(), reply.size());
      break;
    }
    default:
      logLine("report-unknown type=" + std::to_string(type) + size + report);
  }
  lowerSemaphore(set);
  return fine;
}

void sendHello(int control, const std::string& name) {
  std::vector<unsigned char> hello(108, 0);
  putWord(hello, 0, 108);
  putWord(hello, 4, 1);
  // Copies at most 99 bytes, up to offset 106, so the last byte stays zero and ends the text. A
  // longer name would be cut, so the socket directory must have a short path.
  std::strncpy(reinterpret_cast<char*>(hello.data() + 8), name.c_str(), 99);
  writeFull(control, hello.data(), hello.size());
  logLine("hello " + (name.empty() ? std::string("<empty>") : name));
}

void removeEverything() {
  for (Endpoint& endpoint : endpoints) dropEndpoint(endpoint);
}

void stop(int control) {
  logLine("stop");
  if (kMode == "no-ack") hang();
  removeEverything();
  if (kMode == "late-ack") sleep(1);
  std::vector<unsigned char> ack(8, 0);
  putWord(ack, 0, 8);
  // Logged first: once the driver has the acknowledgement, the log is whole.
  logLine("ack");
  writeFull(control, ack.data(), ack.size());
}

void serve(int control) {
  for (;;) {
    // Rebuilt on each pass in a fixed order: control, listening endpoints, connections. The loops
    // below find their entries by counting slots, so they must walk the same order and skip the
    // same endpoints.
    std::vector<struct pollfd> watched;
    watched.push_back({control, POLLIN, 0});
    for (const Endpoint& endpoint : endpoints)
      if (endpoint.listenFd >= 0) watched.push_back({endpoint.listenFd, POLLIN, 0});
    for (const Connection& connection : connections) watched.push_back({connection.fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tests for any event, not just POLLIN, so that a hang-up also reaches the read and is noticed
    // as end of file.
    if (watched[0].revents != 0) {
      unsigned char byte = 1;
      if (!readFull(control, &byte, 1)) {
        logLine("driver-gone");
        return;
      }
      if (byte == 0) {
        stop(control);
        return;
      }
      logLine("control-unknown " + std::to_string(byte));
    }
    std::size_t slot = 1;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
      if (endpoints[i].listenFd < 0) continue;
      if (watched[slot++].revents & POLLIN) {
        int fd = accept4(endpoints[i].listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // A connection accepted now has no slot in watched yet. The bounds check in the next loop
        // carries it over to the following pass unread.
        if (fd >= 0) connections.push_back({fd, static_cast<int>(i)});
      }
    }
    std::vector<Connection> open;
    for (std::size_t i = 0; i < connections.size(); ++i, ++slot) {
      Connection connection = connections[i];
      bool keep = true;
      if (slot < watched.size() && watched[slot].revents != 0) {
        std::vector<unsigned char> record;
        // A create request adds endpoints: each is looked up afresh.
        if (!readRecord(connection.fd, record))
          keep = false;
        else if (connection.endpoint == 0)
          handleMainRequest(connection.fd, record, endpoints[0].semaphore);
        else
          keep = handleReportRequest(connection.fd, record, endpoints[connection.endpoint]);
        // When a main connection ends, endpoint 0 goes on listening, so a new connection to it can
        // still be accepted.
        if (!keep) {
          close(connection.fd);
          // A report's endpoint goes with its connection.
          if (connection.endpoint != 0) dropEndpoint(endpoints[connection.endpoint]);
        }
      }
      if (keep) open.push_back(connection);
    }
    connections = open;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* logPath = std::getenv("STANDIN_LISTER_LOG");
  if (logPath != nullptr) logFile = std::fopen(logPath, "a");
  logLine("pid " + std::to_string(getpid()));
  int control = -1;
  for (int i = 0; i < argc; ++i) {
    logLine("argv[" + std::to_string(i) + "] " + argv[i]);
    if (std::strncmp(argv[i], "-qsocket=", 9) == 0) control = std::atoi(argv[i] + 9);
  }
  if (control < 0) return 2;
  // The driver's own guards never reach the lister.
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  if (sigismember(&blocked, SIGINT) || sigismember(&blocked, SIGHUP) || sigismember(&blocked, SIGQUIT))
    logLine(std::string("interrupts-blocked") + (sigismember(&blocked, SIGINT) ? " INT" : "") +
            (sigismember(&blocked, SIGHUP) ? " HUP" : "") + (sigismember(&blocked, SIGQUIT) ? " QUIT" : ""));
  if (kMode == "no-hello") {
    logLine("no hello");
    return 0;
  }
  if (kHostile) signal(SIGTERM, SIG_IGN);
  startJanitor(control);
  if (kMode == "silent") hang();
  Endpoint main;
  std::string name;
  if (kMode == "not-listening") {
    name = socketDirectory() + "/nobody";
  } else if (kMode != "empty-name") {
    if (!makeEndpoint("m", main)) {
      logLine("cannot listen");
      return 2;
    }
    name = main.path;
  }
  endpoints.push_back(main);
  sendHello(control, name);
  serve(control);
  removeEverything();
  return 0;
}
