#include "platform/windows/handle_link.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/links/hangup_signals.h"
#include "platform/windows/win_text.h"

namespace bh::win {

namespace {

constexpr DWORD readChunk = 4096;
// Longest wait for a stalled caller before a stop request is looked at again.
constexpr DWORD stopCheckMs = 200;
// Input the reading thread holds for the door; beyond it the thread waits,
// so a flood stays in the pipe.
constexpr std::size_t threadInputLimit = 65536;

// Keeps at most one read in flight. The system writes into buffer_ and ov_ until that read ends,
// so the object must stay in place while pending_ is set.
class OverlappedInput : public LinkInput {
 public:
  explicit OverlappedInput(HANDLE h) : h_(h) { ov_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~OverlappedInput() override {
    if (pending_) {
      CancelIoEx(h_, &ov_);
      DWORD got = 0;
      // Waits until the cancelled read has really ended; otherwise the system could still write
      // into freed memory.
      GetOverlappedResult(h_, &ov_, &got, TRUE);
    }
    CloseHandle(ov_.hEvent);
  }
  void* event() const override { return ov_.hEvent; }

  // True means the connection stands, even if no bytes came. A call that finds nothing leaves a
  // read in flight, which is what later signals the event.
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
    // A read that completes at once also leaves its result in ov_, so both cases count as pending
    // and take collects them the same way.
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

  bool write(std::string_view data, int stallMs) override {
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

  bool write(std::string_view data, int stallMs) override {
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
  // Guards data, closed and abandoned.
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
    // The thread captures the shared state and not this, so it can run on after the ThreadInput is
    // destroyed.
    std::thread([h, shared = shared_] {
      char buffer[readChunk];
      for (;;) {
        DWORD got = 0;
        const bool ok = ReadFile(h, buffer, readChunk, &got, nullptr) && got > 0;
        // Taken after ReadFile returns, so a blocked read never holds up take.
        std::unique_lock<std::mutex> held(shared->lock);
        if (!ok) {
          shared->closed = true;
          SetEvent(shared->ready);
          return;
        }
        shared->data.append(buffer, got);
        SetEvent(shared->ready);
        // The limit is tested after appending, so data can reach 65535 + 4096 = 69631 bytes before
        // the thread pauses.
        shared->taken.wait(held, [&] { return shared->data.size() < threadInputLimit || shared->abandoned; });
        if (shared->abandoned) return;
      }
    }).detach();
  }
  // Does not wait for the thread. One paused at the limit wakes and ends; one inside ReadFile sees
  // abandoned when the read returns.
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
    // After the close the event stays set, so a wait on it returns at once.
    if (!shared_->closed) ResetEvent(shared_->ready);
    // The last bytes before a close are still reported as true; the next call, with nothing left,
    // returns false.
    return had || !shared_->closed;
  }

 private:
  std::shared_ptr<ThreadShared> shared_;
};

class PlainOutput : public LinkOutput {
 public:
  explicit PlainOutput(HANDLE h) : h_(h) {}
  bool write(std::string_view data, int) override {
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

HandleTransport::HandleTransport(std::unique_ptr<LinkInput> input, std::unique_ptr<LinkOutput> output,
                                 std::function<void()> closeAtEnd)
    : input_(std::move(input)), output_(std::move(output)), closeAtEnd_(std::move(closeAtEnd)) {}

HandleTransport::~HandleTransport() {
  input_.reset();  // its read is cancelled before the handle goes
  output_.reset();
  if (closeAtEnd_) closeAtEnd_();
}

LinkRead HandleTransport::read(std::string& out) {
  const std::size_t before = out.size();
  if (!input_->take(out)) return LinkRead::closed;
  return out.size() > before ? LinkRead::bytes : LinkRead::empty;
}

HandleLink::HandleLink(std::unique_ptr<LinkInput> input, std::unique_ptr<LinkOutput> output,
                       std::vector<std::unique_ptr<LinkCodec>> codecs, std::function<void()> closeAtEnd,
                       int stallLimitMs)
    : BufferedLink(std::make_unique<HandleTransport>(std::move(input), std::move(output), std::move(closeAtEnd)),
                   std::move(codecs), stallLimitMs) {}

bool HandleLink::news() { return unread() || lost() || WaitForSingleObject(readyEvent(), 0) == WAIT_OBJECT_0; }

}  // namespace bh::win
