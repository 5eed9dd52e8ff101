// Connecting a named socket.
#include "ClientSocket.h"
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>

namespace VelmorCompilers { namespace Sockets {

namespace {

// Only a peer of our own user may hear the driver's requests.
bool peerIsSameUser(int descriptor) {
  struct ucred peer;
  socklen_t size = sizeof(peer);
  return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

ClientSocket::ClientSocket(const char* path, bool connectNow) : NamedSocket(path), connected_(false) {
  if (connectNow) connect();
}

void ClientSocket::connect() {
  const char* path = getPath();
  if (*path == '\0') return;
  struct sockaddr_un address;
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // A path that does not fit whole with its NUL would reach another socket.
  if (std::strlen(path) >= sizeof(address.sun_path)) throw new SocketError(kConnectFailed);
  std::strcpy(address.sun_path, path);
  int result = ::connect(getDescriptor(), reinterpret_cast<struct sockaddr*>(&address), sizeof(address));
  if (result != 0 || !peerIsSameUser(getDescriptor())) throw new SocketError(kConnectFailed);
  connected_ = true;
}

}}
