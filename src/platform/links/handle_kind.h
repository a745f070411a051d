// What an inherited descriptor is, before the door trusts it as the caller's
// line: a BBS that names the wrong handle must not get the caller's screens
// written into one of its files.
#pragma once

#include <cstdint>

namespace bh {

enum class HandleKind { notOpen, socket, terminal, other };

HandleKind handleKind(std::int64_t handle);

// The handle is a TCP stream socket (IPv4 or IPv6); on Windows, one that
// Winsock knows as a stream socket.
bool isTcpSocket(std::int64_t handle);

// Where the caller is when a drop file names a handle that is not his line.
// A Linux BBS that runs its doors on standard I/O writes such a handle (0,
// or one the door never inherits): there he is on the door's standard I/O.
// A Windows BBS hands over the socket or port it names, and a door on its
// own standard I/O would play his session on the sysop's window: there such
// a handle is the set-up's fault, refused at start-up (--link=stdio asks
// for standard I/O).
bool standardIoForAnUnusableHandle();

// What the door's standard input is when it names a caller's line a BBS
// made for the door: "a pseudo-terminal" or "a socket"; empty for anything
// else (a real terminal, a file, nothing).
const char* standardInputLine();

}  // namespace bh
