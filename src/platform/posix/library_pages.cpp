#include "platform/posix/library_pages.h"

#if defined(__linux__)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace bh {

#if defined(__linux__)

namespace {

struct LibrarySearch {
  std::uintptr_t address = 0;
  std::uintptr_t pageSize = 0;
};

bool holdsAddress(const dl_phdr_info& info, std::uintptr_t address) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info.dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info.dlpi_addr + segment.p_vaddr;
    if (address >= start && address < start + segment.p_memsz) return true;
  }
  return false;
}

// An object whose code was patched at load time (text relocations) has its
// own copies of those pages: dropped, they would come back unpatched.
bool patchedAtLoad(const dl_phdr_info& info) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    if (info.dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
    const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
    for (; entry->d_tag != DT_NULL; ++entry)
      if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0))
        return true;
  }
  return false;
}

int releaseIfHolding(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  const auto& search = *static_cast<const LibrarySearch*>(data);
  if (!holdsAddress(*info, search.address)) return 0;
  if (patchedAtLoad(*info)) return 1;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    // Writable segments hold the relocated pointers and the library's
    // state: those pages are this process's own and must stay.
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    // Whole pages inside the segment only: an edge page may be a neighbour's.
    const std::uintptr_t first = (start + search.pageSize - 1) & ~(search.pageSize - 1);
    const std::uintptr_t end = (start + segment.p_memsz) & ~(search.pageSize - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  }
  return 1;
}

}  // namespace

void releaseLibraryPages(const void* address) {
  LibrarySearch search{reinterpret_cast<std::uintptr_t>(address), static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE))};
  dl_iterate_phdr(releaseIfHolding, &search);
}

#else

void releaseLibraryPages(const void* /*address*/) {}

#endif

}  // namespace bh
