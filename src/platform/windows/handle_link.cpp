#include "platform/windows/handle_link.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/links/hangup_signals.h"
#include "platform/links/utf8_codec.h"
#include "platform/windows/win_text.h"

namespace bh::win {

namespace {

constexpr DWORD readChunk = 4096;
// Output gathered before a write is forced; a screen of the door fits.
constexpr std::size_t outputCapacity = 16384;
// Longest wait for a stalled caller before a stop request is looked at again.
constexpr DWORD stopCheckMs = 200;
// Input the reading thread holds for the door; beyond it the thread waits,
// so a flood stays in the pipe.
constexpr std::size_t threadInputLimit = 65536;

class OverlappedInput : public LinkInput {
 public:
  explicit OverlappedInput(HANDLE h) : h_(h) { ov_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~OverlappedInput() override {
    if (pending_) {
      CancelIoEx(h_, &ov_);
      DWORD got = 0;
      GetOverlappedResult(h_, &ov_, &got, TRUE);
    }
    CloseHandle(ov_.hEvent);
  }
  void* event() const override { return ov_.hEvent; }

  bool take(std::string& out) override {
    if (closed_) return false;
    if (!pending_) start();
    if (!pending_) return !closed_;
    DWORD got = 0;
    if (!GetOverlappedResult(h_, &ov_, &got, FALSE)) {
      if (GetLastError() == ERROR_IO_INCOMPLETE) return true;
      pending_ = false;
      closed_ = true;  // reset, aborted: the caller is gone
      ResetEvent(ov_.hEvent);
      return false;
    }
    pending_ = false;
    ResetEvent(ov_.hEvent);  // the next read is started when the door asks again
    if (got == 0) {
      closed_ = true;  // the caller closed the connection
      return false;
    }
    out.append(buffer_, got);
    return true;
  }

 private:
  void start() {
    if (ReadFile(h_, buffer_, readChunk, nullptr, &ov_) || GetLastError() == ERROR_IO_PENDING)
      pending_ = true;
    else
      closed_ = true;  // end of file, a broken or reset connection
  }

  HANDLE h_;
  OVERLAPPED ov_{};
  char buffer_[readChunk];
  bool pending_ = false;
  bool closed_ = false;
};

class OverlappedOutput : public LinkOutput {
 public:
  explicit OverlappedOutput(HANDLE h) : h_(h) { ov_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~OverlappedOutput() override { CloseHandle(ov_.hEvent); }

  bool write(const std::string& data, int stallMs) override {
    std::size_t offset = 0;
    while (offset < data.size()) {
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(data.size() - offset, 1u << 20));
      if (!WriteFile(h_, data.data() + offset, size, nullptr, &ov_) && GetLastError() != ERROR_IO_PENDING)
        return false;
      DWORD waited = 0;
      while (WaitForSingleObject(ov_.hEvent, stopCheckMs) == WAIT_TIMEOUT) {
        waited += stopCheckMs;
        if (waited >= static_cast<DWORD>(stallMs) || hangUpSignalled()) {
          CancelIoEx(h_, &ov_);
          DWORD ignored = 0;
          GetOverlappedResult(h_, &ov_, &ignored, TRUE);
          return false;
        }
      }
      DWORD put = 0;
      if (!GetOverlappedResult(h_, &ov_, &put, FALSE) || put == 0) return false;
      offset += put;
    }
    return true;
  }

 private:
  HANDLE h_;
  OVERLAPPED ov_{};
};

// A socket made without WSA_FLAG_OVERLAPPED, on which ReadFile and WriteFile
// block whatever OVERLAPPED they are given: read and written through
// Winsock, which never blocks on it once WSAEventSelect has made it
// non-blocking. The event is set while the caller has sent something or
// has closed.
class SocketInput : public LinkInput {
 public:
  explicit SocketInput(SOCKET s) : s_(s), event_(WSACreateEvent()) {
    if (WSAEventSelect(s_, event_, FD_READ | FD_CLOSE) != 0) closed_ = true;
  }
  ~SocketInput() override {
    WSAEventSelect(s_, nullptr, 0);
    WSACloseEvent(event_);
  }
  void* event() const override { return event_; }

  bool take(std::string& out) override {
    if (closed_) return false;
    WSANETWORKEVENTS events{};
    WSAEnumNetworkEvents(s_, event_, &events);  // resets the event; a recv that leaves bytes sets it again
    char buffer[readChunk];
    const int got = recv(s_, buffer, static_cast<int>(sizeof buffer), 0);
    if (got > 0) {
      out.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return true;
    closed_ = true;  // closed by the caller, reset, aborted: he is gone
    return false;
  }

 private:
  SOCKET s_;
  WSAEVENT event_;
  bool closed_ = false;
};

class SocketOutput : public LinkOutput {
 public:
  explicit SocketOutput(SOCKET s) : s_(s) {}

  bool write(const std::string& data, int stallMs) override {
    std::size_t offset = 0;
    DWORD waited = 0;
    while (offset < data.size()) {
      const int size = static_cast<int>(std::min<std::size_t>(data.size() - offset, 1u << 20));
      const int put = send(s_, data.data() + offset, size, 0);
      if (put > 0) {
        offset += static_cast<std::size_t>(put);
        waited = 0;
        continue;
      }
      if (put < 0 && WSAGetLastError() != WSAEWOULDBLOCK) return false;
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(s_, &writable);
      timeval limit{0, static_cast<long>(stopCheckMs) * 1000};
      if (select(0, nullptr, &writable, nullptr, &limit) == 0) {
        waited += stopCheckMs;
        if (waited >= static_cast<DWORD>(stallMs) || hangUpSignalled()) return false;
      }
    }
    return true;
  }

 private:
  SOCKET s_;
};

}  // namespace

// The file's mode, as ntdll reports it (a socket made without
// WSA_FLAG_OVERLAPPED is synchronous).
bool synchronousHandle(void* h) {
  struct IoStatus {
    void* status;
    ULONG_PTR information;
  };
  using Query = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
  constexpr int fileModeInformation = 16;
  constexpr ULONG synchronousModes = 0x10 | 0x20;  // FILE_SYNCHRONOUS_IO_ALERT, _NONALERT
  static const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  if (query == nullptr) return false;
  IoStatus status{};
  ULONG mode = 0;
  return query(h, &status, &mode, sizeof mode, fileModeInformation) >= 0 && (mode & synchronousModes) != 0;
}

namespace {

// What the reading thread and the link share; the thread may outlive the
// link (a read that never returns), so it holds its own share.
struct ThreadShared {
  std::mutex lock;
  std::condition_variable taken;
  std::string data;
  bool closed = false;
  bool abandoned = false;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~ThreadShared() { CloseHandle(ready); }
};

class ThreadInput : public LinkInput {
 public:
  explicit ThreadInput(HANDLE h) : shared_(std::make_shared<ThreadShared>()) {
    std::thread([h, shared = shared_] {
      char buffer[readChunk];
      for (;;) {
        DWORD got = 0;
        const bool ok = ReadFile(h, buffer, readChunk, &got, nullptr) && got > 0;
        std::unique_lock<std::mutex> held(shared->lock);
        if (!ok) {
          shared->closed = true;
          SetEvent(shared->ready);
          return;
        }
        shared->data.append(buffer, got);
        SetEvent(shared->ready);
        shared->taken.wait(held, [&] { return shared->data.size() < threadInputLimit || shared->abandoned; });
        if (shared->abandoned) return;
      }
    }).detach();
  }
  ~ThreadInput() override {
    std::lock_guard<std::mutex> held(shared_->lock);
    shared_->abandoned = true;
    shared_->taken.notify_all();
  }
  void* event() const override { return shared_->ready; }

  bool take(std::string& out) override {
    std::lock_guard<std::mutex> held(shared_->lock);
    out += shared_->data;
    const bool had = !shared_->data.empty();
    shared_->data.clear();
    shared_->taken.notify_all();
    if (!shared_->closed) ResetEvent(shared_->ready);
    return had || !shared_->closed;
  }

 private:
  std::shared_ptr<ThreadShared> shared_;
};

class PlainOutput : public LinkOutput {
 public:
  explicit PlainOutput(HANDLE h) : h_(h) {}
  bool write(const std::string& data, int) override {
    std::size_t offset = 0;
    while (offset < data.size()) {
      DWORD put = 0;
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(data.size() - offset, 1u << 20));
      if (!WriteFile(h_, data.data() + offset, size, &put, nullptr) || put == 0) return false;
      offset += put;
    }
    return true;
  }

 private:
  HANDLE h_;
};

}  // namespace

std::unique_ptr<LinkInput> overlappedInput(void* handle) { return std::make_unique<OverlappedInput>(handle); }
std::unique_ptr<LinkOutput> overlappedOutput(void* handle) { return std::make_unique<OverlappedOutput>(handle); }

SocketEnds socketEnds(void* handle) {
  if (!synchronousHandle(handle)) return {overlappedInput(handle), overlappedOutput(handle)};
  if (isStreamSocket(reinterpret_cast<long long>(handle))) {
    const SOCKET s = reinterpret_cast<SOCKET>(handle);
    return {std::make_unique<SocketInput>(s), std::make_unique<SocketOutput>(s)};
  }
  // Wine's view of an inherited socket, which its Winsock does not know
  // (WSAENOTSOCK): read by a thread and written as it stands, as Wine lets
  // a read and a write on one synchronous handle go at once.
  return {threadInput(handle), plainOutput(handle)};
}
std::unique_ptr<LinkInput> threadInput(void* handle) { return std::make_unique<ThreadInput>(handle); }
std::unique_ptr<LinkOutput> plainOutput(void* handle) { return std::make_unique<PlainOutput>(handle); }

HandleLink::HandleLink(std::unique_ptr<LinkInput> input, std::unique_ptr<LinkOutput> output,
                       std::vector<std::unique_ptr<LinkCodec>> codecs, std::function<void()> closeAtEnd,
                       int stallLimitMs)
    : input_(std::move(input)),
      output_(std::move(output)),
      codecs_(std::move(codecs)),
      closeAtEnd_(std::move(closeAtEnd)),
      stallLimitMs_(stallLimitMs) {
  pending_.reserve(outputCapacity);
  for (auto& codec : codecs_) codec->opening(wire_);
  if (!wire_.empty()) sendWire();
}

HandleLink::~HandleLink() {
  flush();
  input_.reset();  // its read is cancelled before the handle goes
  output_.reset();
  if (closeAtEnd_) closeAtEnd_();
}

void HandleLink::useUtf8(bool on) {
  if (on == (utf8_ != nullptr)) return;
  flush();
  if (on) {
    auto stage = std::make_unique<Utf8Codec>();
    utf8_ = stage.get();
    codecs_.insert(codecs_.begin(), std::move(stage));
  } else {
    std::erase_if(codecs_, [&](const std::unique_ptr<LinkCodec>& c) { return c.get() == utf8_; });
    utf8_ = nullptr;
  }
}

// A hang-up with keys still unread is left to the reads, so the keys a caller
// typed before leaving are not lost.
bool HandleLink::connected() {
  if (!lost_ && !unread()) takeIn();
  return !lost_;
}

void HandleLink::takeIn() {
  std::string data;
  if (!input_->take(data)) lost_ = true;
  if (!data.empty()) {
    spoke_ = true;
    for (auto it = codecs_.rbegin(); it != codecs_.rend(); ++it) {
      std::string decoded;
      (*it)->decode(data, decoded, wire_);
      data = std::move(decoded);
      if ((*it)->broken()) lost_ = true;
    }
    received_.erase(0, receivedPos_);
    receivedPos_ = 0;
    received_ += data;
  }
  if (!wire_.empty()) sendWire();  // answers to the caller's negotiations go out at once
}

bool HandleLink::news() {
  return unread() || lost_ || WaitForSingleObject(input_->event(), 0) == WAIT_OBJECT_0;
}

bool HandleLink::byteWaiting() {
  if (unread()) return true;
  if (lost_) return false;
  takeIn();
  return unread();
}

int HandleLink::readByte() {
  if (!byteWaiting()) return -1;
  return static_cast<std::uint8_t>(received_[receivedPos_++]);
}

LinkCaller HandleLink::linkCaller() {
  for (const auto& codec : codecs_) {
    if (const LinkCaller* caller = codec->caller()) {
      const bool waiting = caller->handshake == LinkCaller::Handshake::pending ||
                           caller->terminalQuery == LinkCaller::TerminalQuery::asked || !spoke_;
      if (waiting && !lost_) byteWaiting();
      LinkCaller seen = *caller;
      seen.spoke = spoke_;
      return seen;
    }
  }
  return {};
}

void HandleLink::writeByte(std::uint8_t byte) {
  if (lost_) return;
  pending_.push_back(static_cast<char>(byte));
  if (pending_.size() >= outputCapacity) flush();
}

void HandleLink::flush() {
  if (pending_.empty() && wire_.empty()) return;
  if (lost_) {
    pending_.clear();
    wire_.clear();
    return;
  }
  std::string data = std::move(pending_);
  pending_.clear();
  for (auto& codec : codecs_) {
    std::string encoded;
    codec->encode(data, encoded);
    data = std::move(encoded);
  }
  wire_ += data;
  sendWire();
}

void HandleLink::sendWire() {
  if (!lost_ && !output_->write(wire_, stallLimitMs_)) lost_ = true;
  wire_.clear();
}

}  // namespace bh::win
