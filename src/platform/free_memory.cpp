#include "platform/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bh {

void returnFreeMemory() {
#if defined(__GLIBC__)
  // Free pages inside the heap too, not only at its top.
  ::malloc_trim(0);
#endif
}

}  // namespace bh
