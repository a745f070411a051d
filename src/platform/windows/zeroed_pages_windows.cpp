// Committed pages of our own: Windows gives each one zeroed when it is first
// touched, and charges nothing to the working set before.
#include <windows.h>

#include <new>

#include "platform/zeroed_pages.h"

namespace bh {

ZeroedPages::ZeroedPages(std::size_t size) : data_(nullptr), size_(size) {
  void* p = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) throw std::bad_alloc();
  data_ = static_cast<std::uint8_t*>(p);
}

ZeroedPages::~ZeroedPages() { ::VirtualFree(data_, 0, MEM_RELEASE); }

}  // namespace bh
