// Helpers of the Windows tests: the scratch folder of every test, and a pair
// of connected loopback sockets.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/windows/win_text.h"
#include "support/scratch_folder.h"

namespace bh::wintest {

// The shared tests' scratch folder, by the name these tests have used.
using bh::ScratchFolder;

// Two ends of one loopback TCP connection; closed at the end unless taken.
// The door's end is made as a BBS makes it: by socket(), overlapped, or by
// WSASocket without WSA_FLAG_OVERLAPPED, on which every ReadFile and
// WriteFile is synchronous.
struct SocketPair {
  enum class Kind { overlapped, synchronous };

  SOCKET caller = INVALID_SOCKET;  // the caller's end
  SOCKET door = INVALID_SOCKET;    // the end a BBS would hand the door

  explicit SocketPair(Kind kind = Kind::overlapped) {
    if (!win::winsockReady()) throw std::runtime_error("no Winsock");
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      throw std::runtime_error("no loopback listener");
    // The connecting end is made as asked; the accepted end is the other.
    SOCKET connecting = kind == Kind::overlapped ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)
                                                 : WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
    if (connect(connecting, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) throw std::runtime_error("no connect");
    SOCKET accepted = accept(listener, nullptr, nullptr);
    closesocket(listener);
    if (accepted == INVALID_SOCKET) throw std::runtime_error("no accept");
    caller = kind == Kind::overlapped ? connecting : accepted;
    door = kind == Kind::overlapped ? accepted : connecting;
    // Only what a test hands on by a duplicate reaches a child: a caller's
    // end inherited by the door would keep the connection open after the
    // caller closes it.
    SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(reinterpret_cast<HANDLE>(door), HANDLE_FLAG_INHERIT, 0);
  }
  ~SocketPair() {
    closeCaller();
    if (door != INVALID_SOCKET) closesocket(door);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;

  void closeCaller() {
    if (caller != INVALID_SOCKET) closesocket(caller);
    caller = INVALID_SOCKET;
  }

  void send(const std::string& bytes) const { ::send(caller, bytes.data(), static_cast<int>(bytes.size()), 0); }

  // What the caller receives within ms milliseconds, appended to seen, until
  // seen holds marker; true when it does.
  bool receiveUntil(std::string& seen, const std::string& marker, int ms) const {
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
    while (seen.find(marker) == std::string::npos) {
      const ULONGLONG now = GetTickCount64();
      if (now >= until) return false;
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(caller, &readable);
      const long left = static_cast<long>(until - now);
      timeval limit{left / 1000, (left % 1000) * 1000};
      if (select(0, &readable, nullptr, nullptr, &limit) <= 0) continue;
      char buffer[4096];
      const int n = recv(caller, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
};

}  // namespace bh::wintest
