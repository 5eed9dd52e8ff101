// Listing options, listing format and base ids of a report.
#include "ListingBase.h"
#include <cstring>
#include "ListerMessages.h"
#include "RequestGuard.h"

namespace VelmorCompilers { namespace Listers {

namespace {

const char kBracketFormat[] = "LISTFMT(XML(NOINLINES),(NOTRANSFORMS),(NODATA),(NOPDF),VERSION(V1))";
const char kEqualsFormat[] = "LISTFMT=XML=NOINLINES:NOTRANSFORMS:NODATA:NOPDF:VERSION=V1";

}  // namespace

// Only the report's own connection is deleted, which may be null; the lister's connection is not
// owned here.
ListingBase::~ListingBase() { delete connection_; }

void ListingBase::setListingOptions(const std::string& text1, const std::string& text2) {
  if (connection_ == nullptr) return;
  // The block is made before the guard, so the guard's life covers little more than the send.
  MessageBuffer block(ListingOptionsMessage::blockSize(text1.size(), text2.size()));
  Socket& socket = connection_->getSocket();
  RequestGuard guard(*connection_);
  if (guard.active())
    ListingOptionsMessage::send(socket, block, text1.data(), text1.size(), text2.data(), text2.size());
}

void ListingBase::getListingFormat(std::string& text1, std::string& text2, bool bracketForm) {
  if (!isConnected()) {
    text1 = bracketForm ? kBracketFormat : kEqualsFormat;
    text2.clear();
    return;
  }
  Socket& socket = connection_->getSocket();
  RequestGuard guard(*connection_);
  // Leaving here keeps both strings as the caller passed them.
  if (!guard.active()) return;
  ListingFormatRequest(socket).send();
  ListingFormatHeader header(socket);
  header.receive();
  // The header must be read first, because its length sizes the block for the texts that follow.
  ListingFormatReply reply(socket, header.getLength());
  reply.receive();
  text1 = reply.getFirst();
  text2 = reply.getSecond();
}

unsigned ListingBase::queryBaseId(unsigned functionId) {
  if (!isConnected()) return 0;
  Socket& socket = connection_->getSocket();
  RequestGuard guard(*connection_);
  if (!guard.active()) return 0;
  BaseIdRequest(socket).send(functionId);
  BaseIdReply reply(socket);
  // The result needs no check: a reply that is not whole reads as zeros, so the caller gets 0, the
  // same as when not connected.
  reply.receive();
  return reply.getValue();
}

}}
