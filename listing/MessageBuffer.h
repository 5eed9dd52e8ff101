// A malloc'd block for one record of variable size; freed with the buffer.
#pragma once
#include <cstddef>
#include <cstdlib>

namespace VelmorCompilers { namespace Listers {

class MessageBuffer {
 public:
  explicit MessageBuffer(std::size_t size)
      : block_(static_cast<unsigned char*>(std::calloc(1, size))), size_(block_ ? size : 0) {}
  ~MessageBuffer() { std::free(block_); }
  MessageBuffer(const MessageBuffer&) = delete;
  MessageBuffer& operator=(const MessageBuffer&) = delete;

  // Null when the block could not be had: its message is skipped.
  unsigned char* data() const { return block_; }
  std::size_t size() const { return size_; }

 private:
  unsigned char* block_;
  std::size_t size_;
};

}}
