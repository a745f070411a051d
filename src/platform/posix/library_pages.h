// Gives back the pages of a shared library's code and constants that a run
// touched once and needs no more: a web caller's handshake runs the digest
// library's code for one request, and an idle door should not keep those
// pages as its own. They stay in the system's file cache and come back at
// the next call, unchanged (read-only pages are the file's own); the
// library's writable data is left alone. Nothing where the system has no
// such call.
#pragma once

namespace bh {

// Drops this process's hold on the read-only pages of the loaded object
// (shared library or program) whose code or data holds address.
void releaseLibraryPages(const void* address);

}  // namespace bh
