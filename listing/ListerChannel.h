// A socket and a semaphore on one name (the lister's, or a report endpoint):
// the common part of the main connection and the report connections.
#pragma once
#include "ClientSocket.h"
#include "ListerState.h"
#include "Semaphore.h"

namespace VelmorCompilers { namespace Listers {

class ListerChannel {
 public:
  // Attaches to the name's semaphore set and connects; an empty name makes a
  // channel that is not connected. Throws Socket::SocketError* as ClientSocket does.
  explicit ListerChannel(const char* name) : semaphore_(name, false), socket_(name, true) {}
  ListerChannel(const ListerChannel&) = delete;
  ListerChannel& operator=(const ListerChannel&) = delete;

  Semaphores::Semaphore* getSemaphore() { return &semaphore_; }
  Sockets::Socket& getSocket() { return socket_; }
  bool isConnected() const { return socket_.isConnected(); }
  // After an exchange: a send or receive on the connection that failed
  // leaves the lister lost. A channel not connected fails quietly.
  bool exchangeFailed() {
    if (!isConnected() || socket_.failedStep() == nullptr) return false;
    loseLister(socket_.failedStep(), socket_.failedError());
    return true;
  }

 protected:
  ~ListerChannel() = default;

 private:
  Semaphores::Semaphore semaphore_;
  Sockets::ClientSocket socket_;
};

}}
