// A malloc'd block for one record of variable size; freed with the buffer.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

namespace VelmorCompilers { namespace Listers {

class MessageBuffer {
 public:
  explicit MessageBuffer(std::size_t size) : block_(allocate(size)), size_(block_ ? size : 0) {}
  ~MessageBuffer() { std::free(block_); }
  MessageBuffer(const MessageBuffer&) = delete;
  MessageBuffer& operator=(const MessageBuffer&) = delete;

  // Null when the block could not be had: its message is skipped.
  unsigned char* data() const { return block_; }
  std::size_t size() const { return size_; }

 private:
  // Like operator new, asks the new handler (the driver's ends the run) until
  // the block is had; without a handler the block stays null.
  static unsigned char* allocate(std::size_t size) {
    for (;;) {
      void* block = std::calloc(1, size);
      std::new_handler handler = std::get_new_handler();
      if (block != nullptr || handler == nullptr) return static_cast<unsigned char*>(block);
      handler();
    }
  }

  unsigned char* block_;
  std::size_t size_;
};

}}
