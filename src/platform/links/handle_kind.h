// What an inherited descriptor is, before the door trusts it as the caller's
// line: a BBS that names the wrong handle must not get the caller's screens
// written into one of its files.
#pragma once

#include <cstdint>

namespace bh {

enum class HandleKind { notOpen, socket, terminal, other };

HandleKind handleKind(std::int64_t handle);

}  // namespace bh
