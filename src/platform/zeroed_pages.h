// A block of memory that reads as zeros and costs nothing until written:
// pages the system hands out zeroed on first touch, never written here. The
// emulated PC's 1 MiB of real-mode memory is one; a door whose drivers never
// hand a buffer over by segment:offset keeps all of it untouched.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bh {

class ZeroedPages {
 public:
  // Throws std::bad_alloc when the system has no room for the reservation.
  explicit ZeroedPages(std::size_t size);
  ~ZeroedPages();
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace bh
