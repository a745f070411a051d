// Opening the caller's link on Windows: stdio, fd:N (an inherited socket or
// serial port handle, as DOOR32.SYS names it), tcp:HOST:PORT and
// serial:COMn. On a serial port the carrier is DCD and the door sets the
// line's speed.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <charconv>
#include <string_view>

#include "platform/links/handle_kind.h"
#include "platform/links/link_open.h"
#include "platform/windows/com_port.h"
#include "platform/windows/handle_link.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

constexpr int connectTimeoutMs = 10000;

// What each opener hands back. A null input marks failure, and only then does error count.
struct Ends {
  std::unique_ptr<win::LinkInput> input;
  std::unique_ptr<win::LinkOutput> output;
  // Undoes only what the opener itself opened or changed, so it stays empty for an inherited
  // handle.
  std::function<void()> closeAtEnd;
  std::shared_ptr<win::ComPort> port;  // a serial line's controls
  std::string error;  // why there are none
};

// A serial port's ends: its bytes overlapped, its carrier and speed apart.
Ends portEnds(HANDLE h) {
  Ends e;
  e.port = win::systemComPort(h);
  e.input = win::carrierInput(win::overlappedInput(h), e.port);
  e.output = win::overlappedOutput(h);
  return e;
}

// Also serves Winsock and getaddrinfo codes, which on Windows have system message texts too.
std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the call allocates the text itself and stores its address through the
  // cast pointer, hence the size of 0 and the LocalFree below.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text != nullptr ? win::narrow(text) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  // System texts end in a full stop and a line break: "Access is denied.\r\n" becomes "Access is
  // denied", fit to stand inside a longer message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

Ends openHandle(std::int64_t number) {
  Ends e;
  const HandleKind kind = handleKind(number);
  if (kind == HandleKind::notOpen) {
    e.error = "no such handle";
    return e;
  }
  HANDLE port = reinterpret_cast<HANDLE>(number);
  // A console is no COM port, so it falls through to the refusal below, as files and pipes do.
  if (kind == HandleKind::terminal && win::isComPort(port)) {
    // A port the BBS opened without FILE_FLAG_OVERLAPPED would block the
    // door in its first read.
    if (win::synchronousHandle(port)) {
      e.error = "it is a serial port opened for synchronous I/O, which the door cannot wait on";
      return e;
    }
    // The reason goes straight into e.error, and the input, still null, tells openLinkAt of the
    // failure.
    if (!win::readyComPort(port, e.error)) return e;
    return portEnds(port);
  }
  if (kind != HandleKind::socket) {
    e.error = "it is neither a socket nor a serial port";
    return e;
  }
  win::SocketEnds ends = win::socketEnds(reinterpret_cast<HANDLE>(number));
  e.input = std::move(ends.input);
  e.output = std::move(ends.output);
  return e;
}

Ends openStandardIo() {
  Ends e;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE || out == nullptr || out == INVALID_HANDLE_VALUE) {
    e.error = "the door has no standard input or output";
    return e;
  }
  // A console on standard output shows the door's ANSI and CP437 as a
  // terminal would; a console on standard input sends keys as typed.
  DWORD outMode = 0, inMode = 0;
  // GetConsoleMode fails on a file or pipe, so one call both tells a console and saves the mode to
  // restore.
  const bool outConsole = GetConsoleMode(out, &outMode) != 0;
  const bool inConsole = GetConsoleMode(in, &inMode) != 0;
  // Read before the switch to 437 below, or the restore would put back 437.
  const UINT outputPage = GetConsoleOutputCP();
  if (outConsole) {
    SetConsoleMode(out, outMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    SetConsoleOutputCP(437);
  }
  // The saved mode is replaced, not added to: line input and echo go off, so a key arrives without
  // waiting for Enter.
  if (inConsole) SetConsoleMode(in, ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  e.input = win::threadInput(in);
  e.output = win::plainOutput(out);
  // Captures by value, since it runs after this function's locals are gone.
  e.closeAtEnd = [=] {
    if (outConsole) {
      SetConsoleMode(out, outMode);
      SetConsoleOutputCP(outputPage);
    }
    if (inConsole) SetConsoleMode(in, inMode);
  };
  return e;
}

// Connects within connectTimeoutMs. On success the socket is blocking again; on failure it stays
// non-blocking, error holds the reason and the caller closes it.
bool connectWithin(SOCKET s, const sockaddr* address, int size, int& error) {
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  if (connect(s, address, size) != 0) {
    error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) return false;
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    // Winsock reports a failed non-blocking connect in the except set, not as writable; without
    // this a refusal would wait out the whole limit.
    FD_SET(s, &failed);
    // 10000 ms gives 10 s and 0 µs; 2500 would give 2 s and 500000 µs.
    timeval limit{connectTimeoutMs / 1000, (connectTimeoutMs % 1000) * 1000};
    if (select(0, nullptr, &writable, &failed, &limit) <= 0) {
      error = WSAETIMEDOUT;
      return false;
    }
    int len = sizeof error;
    // Replaces the WSAEWOULDBLOCK left in error with the connect's real outcome, 0 when it
    // succeeded.
    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len);
    if (error != 0) return false;
  }
  nonBlocking = 0;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  return true;
}

Ends openTcp(const std::string& host, const std::string& port) {
  Ends e;
  if (!win::winsockReady()) {
    e.error = "Winsock cannot be started";
    return e;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    e.error = systemMessage(static_cast<DWORD>(rc));
    return e;
  }
  int error = WSAECONNREFUSED;
  SOCKET connected = INVALID_SOCKET;
  // Addresses are tried in the resolver's order until one connects. Each has its own time limit,
  // so three silent ones take about 30 s, and the last failure is the one reported.
  for (addrinfo* a = found; a != nullptr && connected == INVALID_SOCKET; a = a->ai_next) {
    // Overlapped because the link's ends below are; not inheritable, so a child process cannot
    // keep the connection open.
    SOCKET s = WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0,
                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
      error = WSAGetLastError();
      continue;
    }
    if (connectWithin(s, a->ai_addr, static_cast<int>(a->ai_addrlen), error)) {
      const BOOL on = TRUE;
      // Turns off Nagle's delay, so small writes such as single echoed keys go out at once.
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
      connected = s;
    } else {
      closesocket(s);
    }
  }
  freeaddrinfo(found);
  if (connected == INVALID_SOCKET) {
    e.error = systemMessage(static_cast<DWORD>(error));
    return e;
  }
  HANDLE h = reinterpret_cast<HANDLE>(connected);
  e.input = win::overlappedInput(h);
  e.output = win::overlappedOutput(h);
  e.closeAtEnd = [connected] { closesocket(connected); };
  return e;
}

Ends openEnds(const LinkAddress& link) {
  using Kind = LinkAddress::Kind;
  Ends e;
  switch (link.kind()) {
    case Kind::stdio: return openStandardIo();
    case Kind::descriptor: return openHandle(link.descriptor());
    case Kind::tcp: return openTcp(link.host(), link.port());
    case Kind::serial: {
      const win::ComOpenResult opened = win::openComPort(link.device());
      if (opened.handle == nullptr) {
        e.error = opened.error;
        return e;
      }
      e = portEnds(opened.handle);
      // The door opened this port itself, so it closes it; a port inherited as fd:N gets no such
      // step.
      e.closeAtEnd = [h = opened.handle] { CloseHandle(h); };
      return e;
    }
    case Kind::none: break;
  }
  e.error = "not a link this door knows";
  return e;
}

}  // namespace

std::unique_ptr<Connection> openLinkAt(const LinkAddress& address, std::vector<std::unique_ptr<LinkCodec>> codecs,
                                       std::string& error) {
  Ends e = openEnds(address);
  if (e.input == nullptr) {
    error = e.error;
    return nullptr;
  }
  auto link = std::make_unique<win::HandleLink>(std::move(e.input), std::move(e.output), std::move(codecs),
                                                std::move(e.closeAtEnd));
  // The callback shares ownership of the port, which thus outlives e. Only serial links have one,
  // so others get no speed handler.
  if (e.port) link->onSpeed([port = e.port](std::int32_t bitsPerSecond) { port->setSpeed(bitsPerSecond); });
  return link;
}

std::unique_ptr<LinkCodec> webSocketStage(const LinkOptions&) { return nullptr; }

}  // namespace bh
