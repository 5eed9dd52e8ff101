// Filling, sending and reading the records of the lister protocol.
#include "ListerMessages.h"
#include <cstring>

namespace VelmorCompilers { namespace Listers {

namespace {

// The caller has checked that the text fits its field with the NUL.
void putText(unsigned char* record, unsigned offset, const char* text) {
  // At most 127 bytes are written, and the record was zeroed when it was constructed, so the last
  // byte of the field stays 0 and ends the text.
  std::strncpy(reinterpret_cast<char*>(record + offset), text, kTextFieldWidth - 1);
}

void sendArgument(Socket& socket, std::uint32_t kind, unsigned index, const void* value,
                  std::size_t valueSize) {
  // The record starts zeroed because not every byte is filled below: the word at 12 is never set,
  // and a 4-byte value covers only bytes 16 to 19 of the 24. A value may be at most 8 bytes long.
  unsigned char record[ArgumentMessage::kWordSize] = {};
  putWord(record, 0, ArgumentMessage::kWordSize);
  putWord(record, 4, kind);
  putWord(record, 8, index);
  std::memcpy(record + 16, value, valueSize);
  socket.send(record, sizeof(record));
}

}  // namespace

void putWord(unsigned char* record, unsigned offset, std::uint32_t value) {
  // Copying bytes avoids a u32 access through a byte pointer, which need not be aligned for one.
  std::memcpy(record + offset, &value, sizeof(value));
}

std::uint32_t getWord(const unsigned char* record, unsigned offset) {
  std::uint32_t value;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

bool HelloMessage::receive() {
  bool whole = IncomingMessage::receive();
  // A name that fills its field is cut at its end, never read beyond it.
  record_[8 + kHelloNameWidth - 1] = 0;
  return whole;
}

void sendStopByte(Socket& control) {
  // Unlike the records, the stop is a single bare byte with no size word and no type code.
  const unsigned char stop = 0;
  control.send(&stop, 1);
}

void CreateReportRequest::send(const char* reportClass, const char* library, const char* stylesheet,
                               unsigned flags, const char* outputFile) {
  putWord(record_, 4, CREATE_REPORT);
  putWord(record_, 8, flags);
  // The offsets step by the field width: 12, 140, 268 and 396, and the last field ends at 524, the
  // size of the record. Changing the width means changing these offsets and the record sizes with
  // it.
  putText(record_, 12, reportClass);
  putText(record_, 140, library);
  putText(record_, 268, stylesheet);
  putText(record_, 396, outputFile);
  sendRecord();
}

void CreateReportByNameRequest::send(const char* reportClass) {
  putWord(record_, 4, CREATE_REPORT_BY_NAME);
  putText(record_, 8, reportClass);
  sendRecord();
}

void DisconnectRequest::send() {
  putWord(record_, 4, DISCONNECT);
  sendRecord();
}

bool CreateReportReply::receive() {
  bool whole = IncomingMessage::receive();
  // The endpoint is the last field, bytes 20 to 147 of the 148, so this ends it inside the record
  // even when the lister filled all of it.
  record_[20 + kTextFieldWidth - 1] = 0;
  return whole;
}

void CloseReportRequest::send() {
  putWord(record_, 4, CLOSE_REPORT);
  sendRecord();
}

void CallHeader::send(unsigned functionId, unsigned argumentCount) {
  // The header announces only how many arguments there are; their values travel in records of
  // their own, built by ArgumentMessage.
  putWord(record_, 4, CALL);
  putWord(record_, 8, functionId);
  putWord(record_, 12, argumentCount);
  sendRecord();
}

void LookupHeader::send(unsigned functionId, unsigned argumentCount) {
  putWord(record_, 4, LOOKUP);
  putWord(record_, 8, functionId);
  putWord(record_, 12, argumentCount);
  sendRecord();
}

void BaseIdRequest::send(unsigned functionId) {
  putWord(record_, 4, BASE_ID);
  putWord(record_, 8, functionId);
  sendRecord();
}

void ListingFormatRequest::send() {
  putWord(record_, 4, LISTING_FORMAT);
  sendRecord();
}

std::size_t ListingOptionsMessage::blockSize(std::size_t length1, std::size_t length2) {
  // This is 4 bytes more than the record that send() builds from the same two lengths.
  return length1 + length2 + 24;
}

void ListingOptionsMessage::send(Socket& socket, const MessageBuffer& block, const char* text1,
                                 std::size_t length1, const char* text2, std::size_t length2) {
  unsigned char* record = block.data();
  if (record == nullptr) return;
  // The block must have been sized by blockSize() for these same lengths. With lengths 3 and 5 the
  // record has 28 bytes: the first text starts at 16, the second at 20, and its NUL is at 25.
  // Bytes 26 and 27 are not written here and go out as the block holds them.
  std::size_t size = length1 + length2 + 20;
  putWord(record, 0, static_cast<std::uint32_t>(size));
  putWord(record, 4, LISTING_OPTIONS);
  putWord(record, 8, static_cast<std::uint32_t>(length1));
  putWord(record, 12, static_cast<std::uint32_t>(length2));
  std::memcpy(record + 16, text1, length1);
  record[16 + length1] = 0;
  std::memcpy(record + 17 + length1, text2, length2);
  record[17 + length1 + length2] = 0;
  socket.send(record, static_cast<unsigned>(size));
}

// A length beyond any listing text is not trusted with an allocation: the
// reply is not read and both texts are empty.
ListingFormatReply::ListingFormatReply(Socket& socket, std::uint32_t length)
    : socket_(socket),
      length_(length),
      block_(length <= kMaxListingFormatLength ? std::size_t(length) + 24 : 0) {}

void ListingFormatReply::receive() {
  if (block_.size() == 0 || length_ > kMaxListingFormatLength) return;
  // The block is zeroed and 8 bytes longer than the record, so both texts end inside it.
  socket_.receive(block_.data(), length_ + 16);
}

std::string ListingFormatReply::getFirst() const {
  if (block_.size() == 0) return std::string();
  return reinterpret_cast<const char*>(block_.data() + 12);
}

std::string ListingFormatReply::getSecond() const {
  if (block_.size() == 0) return std::string();
  // The word at 4 is the length of the first text, which starts at 12 and is followed by a NUL: a
  // length of 5 puts the second text at 18. Widening before the addition keeps a huge length from
  // wrapping round to a small offset.
  std::size_t offset = 12 + std::size_t(getWord(block_.data(), 4)) + 1;
  // The length comes from the lister, so an offset past the block gives an empty text instead of a
  // read outside it.
  if (offset >= block_.size()) return std::string();
  return reinterpret_cast<const char*>(block_.data() + offset);
}

// The record needs only the text's length + 24, so one block sized for the longest text serves
// each text argument of the call in turn.
std::size_t ArgumentMessage::blockSize(std::size_t longestText) { return longestText + 32; }

void ArgumentMessage::sendWord(Socket& socket, std::uint32_t value, unsigned index) {
  sendArgument(socket, KIND_WORD7, index, &value, sizeof(value));
}

void ArgumentMessage::sendWord6(Socket& socket, std::uint32_t value, unsigned index) {
  sendArgument(socket, KIND_WORD6, index, &value, sizeof(value));
}

void ArgumentMessage::sendInteger(Socket& socket, std::int64_t value, unsigned index) {
  sendArgument(socket, KIND_INTEGER64, index, &value, sizeof(value));
}

void ArgumentMessage::sendText(Socket& socket, const MessageBuffer& block, const char* text,
                               unsigned index) {
  unsigned char* record = block.data();
  if (record == nullptr) return;
  std::size_t length = std::strlen(text);
  if (length + 24 > block.size()) return;
  // The block may still hold an earlier, longer argument. A text of 3 characters makes a record of
  // 27 bytes, of which the text and its NUL fill 16 to 19; without the clearing, 20 to 26 could
  // carry old bytes.
  std::memset(record, 0, length + 24);
  putWord(record, 0, static_cast<std::uint32_t>(length + 24));
  putWord(record, 4, KIND_TEXT);
  putWord(record, 8, index);
  std::memcpy(record + 16, text, length + 1);
  socket.send(record, static_cast<unsigned>(length + 24));
}

}}
