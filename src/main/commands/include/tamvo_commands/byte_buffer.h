// A byte buffer of fixed capacity whose room is not zero-filled, for one-pass decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tamvo::commands {

class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity)
      : data_(new std::uint8_t[capacity == 0 ? 1 : capacity]), capacity_(capacity) {}

  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // The writer sets how many bytes it filled; never more than the capacity.
  void set_size(std::size_t size) { size_ = size; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace tamvo::commands
