// Hands the heap's free pages back to the system, so a door that sleeps
// long keeps in memory only what it uses; nothing where the allocator
// cannot.
#pragma once

namespace bh {

void returnFreeMemory();

}  // namespace bh
