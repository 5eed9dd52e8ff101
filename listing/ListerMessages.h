// The records of the lister protocol. Each is serialised into a byte record of
// exactly its protocol size: words are u32 in host order at fixed offsets, the
// first word the record's size, the second (in requests) its type code.
#pragma once
#include <cstdint>
#include <string>
#include "MessageBuffer.h"
#include "Socket.h"

namespace VelmorCompilers { namespace Listers {

using Sockets::Socket;

// The type codes of the requests, counted per channel.
enum MainRequestType : std::uint32_t { CREATE_REPORT = 1, CREATE_REPORT_BY_NAME = 2, DISCONNECT = 3 };
enum ReportRequestType : std::uint32_t {
  CLOSE_REPORT = 1,
  CALL = 2,
  BASE_ID = 4,
  LOOKUP = 5,
  LISTING_OPTIONS = 6,
  LISTING_FORMAT = 7
};

// The width of every text field of the create-report requests and reply.
const unsigned kTextFieldWidth = 128;
const unsigned kHelloNameWidth = 100;

void putWord(unsigned char* record, unsigned offset, std::uint32_t value);
std::uint32_t getWord(const unsigned char* record, unsigned offset);

// A request as the driver holds it: the socket to send on, then the record.
template <unsigned Size>
class OutgoingMessage {
 public:
  explicit OutgoingMessage(Socket& socket) : socket_(socket), record_() { putWord(record_, 0, Size); }
  static const unsigned kSize = Size;

 protected:
  void sendRecord() { socket_.send(record_, Size); }
  Socket& socket_;
  unsigned char record_[Size];
};

// A reply: the socket to read from, then room for the record. A reply that
// does not arrive whole reads as zeros.
template <unsigned Size>
class IncomingMessage {
 public:
  explicit IncomingMessage(Socket& socket) : socket_(socket), record_() {}
  static const unsigned kSize = Size;
  // Whether the whole record came in.
  bool receive() {
    if (socket_.receive(record_, Size) == static_cast<int>(Size)) return true;
    for (unsigned char& byte : record_) byte = 0;
    return false;
  }

 protected:
  Socket& socket_;
  unsigned char record_[Size];
};

// Control pair.
class HelloMessage : public IncomingMessage<108> {
 public:
  using IncomingMessage::IncomingMessage;
  bool receive();
  const char* getName() const { return reinterpret_cast<const char*>(record_ + 8); }
};
using AckMessage = IncomingMessage<8>;
void sendStopByte(Socket& control);

// Main connection.
class CreateReportRequest : public OutgoingMessage<524> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send(const char* reportClass, const char* library, const char* stylesheet, unsigned flags,
            const char* outputFile);
};
class CreateReportByNameRequest : public OutgoingMessage<136> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send(const char* reportClass);
};
class DisconnectRequest : public OutgoingMessage<8> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send();
};
class CreateReportReply : public IncomingMessage<148> {
 public:
  using IncomingMessage::IncomingMessage;
  bool receive();
  std::uint32_t getReportId() const { return getWord(record_, 8); }
  const char* getEndpoint() const { return reinterpret_cast<const char*>(record_ + 20); }
};

// Report connection.
class CloseReportRequest : public OutgoingMessage<8> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send();
};
class CallHeader : public OutgoingMessage<16> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send(unsigned functionId, unsigned argumentCount);
};
class LookupHeader : public OutgoingMessage<16> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send(unsigned functionId, unsigned argumentCount);
};
class BaseIdRequest : public OutgoingMessage<12> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send(unsigned functionId);
};
class ListingFormatRequest : public OutgoingMessage<8> {
 public:
  using OutgoingMessage::OutgoingMessage;
  void send();
};
class ValueReply : public IncomingMessage<8> {
 public:
  using IncomingMessage::IncomingMessage;
  std::uint32_t getValue() const { return getWord(record_, 4); }
};
using BaseIdReply = ValueReply;
using LookupReply = ValueReply;
class ListingFormatHeader : public ValueReply {
 public:
  using ValueReply::ValueReply;
  std::uint32_t getLength() const { return getValue(); }
};

// The listing options, built in a block of length1 + length2 + 24 bytes.
namespace ListingOptionsMessage {
std::size_t blockSize(std::size_t length1, std::size_t length2);
void send(Socket& socket, const MessageBuffer& block, const char* text1, std::size_t length1,
          const char* text2, std::size_t length2);
}

// The longest listing-format text read; a header announcing more is refused.
const std::uint32_t kMaxListingFormatLength = 16u << 20;

// The reply to a listing-format request, read into a block of length + 24.
class ListingFormatReply {
 public:
  ListingFormatReply(Socket& socket, std::uint32_t length);
  void receive();
  std::string getFirst() const;
  std::string getSecond() const;

 private:
  Socket& socket_;
  std::uint32_t length_;
  MessageBuffer block_;
};

// One argument of a call or of a lookup key.
namespace ArgumentMessage {
enum Kind : std::uint32_t { KIND_TEXT = 1, KIND_WORD6 = 6, KIND_WORD7 = 7, KIND_INTEGER64 = 9 };
const unsigned kWordSize = 24;
// The block for the text arguments of one call: the longest text + 32.
std::size_t blockSize(std::size_t longestText);
void sendWord(Socket& socket, std::uint32_t value, unsigned index);
void sendWord6(Socket& socket, std::uint32_t value, unsigned index);
void sendInteger(Socket& socket, std::int64_t value, unsigned index);
// Built in `block`; skipped when the block is null.
void sendText(Socket& socket, const MessageBuffer& block, const char* text, unsigned index);
}

}}
