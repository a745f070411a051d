// An anonymous private mapping: the kernel gives each page zeroed when it is
// first written, and a page only read is the shared zero page.
#include "platform/zeroed_pages.h"

#include <sys/mman.h>

#include <new>

namespace bh {

ZeroedPages::ZeroedPages(std::size_t size) : data_(nullptr), size_(size) {
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<std::uint8_t*>(p);
}

ZeroedPages::~ZeroedPages() { ::munmap(data_, size_); }

}  // namespace bh
