// The listing client's receiving of the lister's replies, fed through a
// socket pair: the input is everything the lister sends, read in the order
// of a run (hello, create-report reply, listing format, a base id, a lookup,
// the acknowledgement of the stop byte); a reply cut short reads as zeros.
#include <sys/socket.h>
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <string>
#include "ListerMessages.h"
#include "Socket.h"
#include "fuzz_support.h"

using namespace VelmorCompilers::Listers;
using VelmorCompilers::Sockets::Socket;

namespace {
std::size_t touched = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  // The whole input fits the pair's buffer at the fuzzer's -max_len.
  std::size_t sent = 0;
  while (sent < size) {
    ssize_t n = send(pair[1], data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  shutdown(pair[1], SHUT_WR);
  {
    Socket socket(pair[0]);
    try {
      HelloMessage hello(socket);
      if (hello.receive()) touched += std::strlen(hello.getName());
      CreateReportReply reply(socket);
      reply.receive();
      touched += std::strlen(reply.getEndpoint()) + reply.getReportId();
      ListingFormatHeader header(socket);
      header.receive();
      ListingFormatReply format(socket, header.getLength());
      format.receive();
      touched += format.getFirst().size() + format.getSecond().size();
      BaseIdReply baseId(socket);
      baseId.receive();
      LookupReply lookup(socket);
      lookup.receive();
      touched += baseId.getValue() + lookup.getValue();
      AckMessage(socket).receive();
    } catch (const FatalExit&) {
    }
  }
  close(pair[1]);
  return 0;
}
