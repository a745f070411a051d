// The monitor's transport on Windows: a named pipe per node whose name is
// made from the door's folder (monitor_pipe_name.h). Its security
// descriptor's only entry lets the door's own user read, write and make
// instances, so no other account (administrators and the system included)
// can open it; the first instance is made as the first one only, so a
// second door for the node finds the name held. Every read, write and wait
// for a monitor is overlapped, each with an event the door's idle wait
// serves (wait_idle.h): a monitor that stops reading holds one bounded
// write and nothing else.
#include <windows.h>

#include <cerrno>
#include <vector>

#include "platform/monitor_pipe_name.h"
#include "platform/monitor_server.h"
#include "platform/monitor_transport.h"
#include "platform/windows/wait_idle.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

// One read or write of a monitor at a time; a pipe's own buffer of the same size.
constexpr DWORD chunkSize = 64 * 1024;
constexpr DWORD readSize = 4096;
constexpr int lastPipeNode = 255;

std::string windowsError(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string said = n > 0 ? win::narrow(std::wstring_view(text, n)) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) said.pop_back();
  return said;
}

int handleNumber(HANDLE h) { return HandleToLong(h); }

// The door's own user as the pipe's only one: a DACL of one entry.
class OwnerOnly {
 public:
  OwnerOnly() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool known = size > 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
    CloseHandle(token);
    if (!known) return;
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
    acl_.resize(aclSize);
    auto* acl = reinterpret_cast<PACL>(acl_.data());
    ready_ = InitializeAcl(acl, aclSize, ACL_REVISION) &&
             AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ | GENERIC_WRITE, sid) &&
             InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
    attributes_ = {sizeof attributes_, &descriptor_, FALSE};
  }
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  // Null when the user could not be told: no pipe is made then.
  SECURITY_ATTRIBUTES* attributes() { return ready_ ? &attributes_ : nullptr; }

 private:
  std::vector<BYTE> user_;
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool ready_ = false;
};

class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

class PipePeer : public MonitorPeer {
 public:
  PipePeer(HANDLE pipe, Idle& idle, PeerHandler handler) : pipe_(pipe), idle_(idle), handler_(std::move(handler)) {
    reading_.hEvent = readEvent_.handle();
    writing_.hEvent = writeEvent_.handle();
    readSource_ = idle_.addWakeSource(handleNumber(readEvent_.handle()), 0, [this](short) { readDone(); });
    writeSource_ = idle_.addWakeSource(handleNumber(writeEvent_.handle()), 0, [this](short) { writeDone(); });
    startRead();
  }
  ~PipePeer() override {
    idle_.removeWakeSource(readSource_);
    idle_.removeWakeSource(writeSource_);
    // Pending reads and writes end with the handle; they are waited for,
    // since they still point into this peer's buffers.
    CancelIo(pipe_);
    DWORD n = 0;
    if (readPending_) GetOverlappedResult(pipe_, &reading_, &n, TRUE);
    if (writePending_) GetOverlappedResult(pipe_, &writing_, &n, TRUE);
    // Closed, not disconnected: what was written (a refusal, the end) stays
    // for the other side to read.
    CloseHandle(pipe_);
  }
  PipePeer(const PipePeer&) = delete;
  PipePeer& operator=(const PipePeer&) = delete;

  long write(std::string_view data) override {
    // A write that has ended since is seen here too, not only in the wait:
    // the door's last frames are written just before it ends.
    if (writePending_ && !finishWrite()) return broken_ ? -1 : 0;
    if (broken_) return -1;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(data.size(), chunkSize));
    outgoing_.assign(data.substr(0, size));
    ResetEvent(writing_.hEvent);
    if (WriteFile(pipe_, outgoing_.data(), size, nullptr, &writing_) || GetLastError() == ERROR_IO_PENDING) {
      writePending_ = true;  // taken: writeDone() sees it through
      return static_cast<long>(size);
    }
    broken_ = true;
    return -1;
  }

  long read(char* buffer, std::size_t size) override {
    if (arrived_.empty()) return broken_ ? -1 : 0;
    const std::size_t n = std::min(size, arrived_.size());
    std::copy_n(arrived_.data(), n, buffer);
    arrived_.erase(0, n);
    if (arrived_.empty()) startRead();
    return static_cast<long>(n);
  }

  // The write event is always watched: it is set only while a write has ended.
  void watchOutput(bool) override {}
  // The pipe's security descriptor admits the door's own user only.
  bool mayAttach() const override { return true; }

 private:
  void startRead() {
    if (broken_ || readPending_) return;
    ResetEvent(reading_.hEvent);
    if (ReadFile(pipe_, incoming_, readSize, nullptr, &reading_) || GetLastError() == ERROR_IO_PENDING) {
      readPending_ = true;
    } else {
      broken_ = true;
      SetEvent(reading_.hEvent);  // the server hears of it in the wait
    }
  }

  void readDone() {
    if (readPending_) {
      DWORD n = 0;
      if (!GetOverlappedResult(pipe_, &reading_, &n, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return;
        broken_ = true;
      }
      readPending_ = false;
      arrived_.append(incoming_, n);
    }
    ResetEvent(reading_.hEvent);
    PeerEvents events;
    events.input = true;
    const PeerHandler handler = handler_;  // this peer may be gone when it returns
    if (arrived_.empty()) startRead();  // a read of nothing: a message of no bytes
    handler(events);
  }

  // False while the pending write goes on, or when it failed.
  bool finishWrite() {
    DWORD n = 0;
    if (!GetOverlappedResult(pipe_, &writing_, &n, FALSE)) {
      if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
      broken_ = true;
    }
    writePending_ = false;
    ResetEvent(writing_.hEvent);
    return !broken_;
  }

  void writeDone() {
    if (!writePending_) return (void)ResetEvent(writing_.hEvent);
    if (!finishWrite() && !broken_) return;
    PeerEvents events;
    events.output = true;
    events.failed = broken_;
    const PeerHandler handler = handler_;
    handler(events);
  }

  HANDLE pipe_;
  Idle& idle_;
  PeerHandler handler_;
  Event readEvent_;
  Event writeEvent_;
  OVERLAPPED reading_{};
  OVERLAPPED writing_{};
  bool readPending_ = false;
  bool writePending_ = false;
  bool broken_ = false;
  char incoming_[readSize];
  std::string arrived_;
  std::string outgoing_;
  int readSource_ = 0;
  int writeSource_ = 0;
};

class PipeListener : public MonitorListener {
 public:
  explicit PipeListener(Idle& idle) : idle_(idle) { connecting_.hEvent = connectEvent_.handle(); }
  ~PipeListener() override { close(); }
  PipeListener(const PipeListener&) = delete;
  PipeListener& operator=(const PipeListener&) = delete;

  std::optional<std::string> open(const std::string& name, std::function<void()> onConnect) override {
    if (listening()) return std::nullopt;
    onConnect_ = std::move(onConnect);
    name_ = win::widen(name);
    if (owner_.attributes() == nullptr) return "the door's own user cannot be told, so no pipe is made for it";
    if (auto why = nextInstance(true)) return why;
    source_ = idle_.addWakeSource(handleNumber(connectEvent_.handle()), 0, [this](short) { onConnect_(); });
    return std::nullopt;
  }

  bool listening() const override { return pending_ != INVALID_HANDLE_VALUE; }

  // A door that ends takes its pipe with it, whatever way it ends: the name
  // is tried again as it is.
  bool retry() override { return listening() || (held_ && !open(win::narrow(name_), onConnect_).has_value()); }

  std::unique_ptr<MonitorPeer> accept(PeerHandler handler) override {
    if (!listening() || !connected()) return nullptr;
    HANDLE pipe = pending_;
    pending_ = INVALID_HANDLE_VALUE;
    auto peer = std::make_unique<PipePeer>(pipe, idle_, std::move(handler));
    // The next monitor's instance; without one no more monitors come, and
    // the ones there play on.
    if (nextInstance(false)) ResetEvent(connectEvent_.handle());
    return peer;
  }

  void close() override {
    if (source_ != 0) idle_.removeWakeSource(source_);
    source_ = 0;
    if (!listening()) return;
    CancelIo(pending_);
    DWORD n = 0;
    GetOverlappedResult(pending_, &connecting_, &n, TRUE);
    CloseHandle(pending_);
    pending_ = INVALID_HANDLE_VALUE;
  }

 private:
  // Makes the instance the next monitor connects to and waits for it.
  std::optional<std::string> nextInstance(bool first) {
    held_ = false;
    const DWORD mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    HANDLE pipe = CreateNamedPipeW(name_.c_str(), mode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS,
                                   PIPE_UNLIMITED_INSTANCES, chunkSize, chunkSize, 0, owner_.attributes());
    if (pipe == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (first && (error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY)) {
        held_ = true;
        return std::string("another door for this node is running in this folder");
      }
      return "cannot make the pipe " + win::narrow(name_) + ": " + windowsError(error);
    }
    ResetEvent(connectEvent_.handle());
    connecting_ = {};
    connecting_.hEvent = connectEvent_.handle();
    if (!ConnectNamedPipe(pipe, &connecting_)) {
      const DWORD error = GetLastError();
      if (error == ERROR_PIPE_CONNECTED) {
        SetEvent(connectEvent_.handle());  // came between the two calls
      } else if (error != ERROR_IO_PENDING) {
        CloseHandle(pipe);
        return "cannot wait on the pipe " + win::narrow(name_) + ": " + windowsError(error);
      }
    }
    pending_ = pipe;
    return std::nullopt;
  }

  // A monitor came (the connect ended: one that has gone again already is
  // handed out all the same, and its first read tells the server so).
  bool connected() const { return WaitForSingleObject(connectEvent_.handle(), 0) == WAIT_OBJECT_0; }

  Idle& idle_;
  OwnerOnly owner_;
  std::function<void()> onConnect_;
  std::wstring name_;
  HANDLE pending_ = INVALID_HANDLE_VALUE;
  Event connectEvent_;
  OVERLAPPED connecting_{};
  int source_ = 0;
  bool held_ = false;
};

std::string currentFolderName() {
  std::wstring folder(MAX_PATH, L'\0');
  DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  if (n > folder.size()) {
    folder.resize(n);
    n = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  }
  folder.resize(n);
  return win::narrow(folder);
}

}  // namespace

std::string monitorSocketName(int node) { return monitorPipeName(currentFolderName(), node); }

std::unique_ptr<MonitorListener> hostMonitorListener(Idle& idle) { return std::make_unique<PipeListener>(idle); }

std::unique_ptr<MonitorPeer> connectToMonitor(const std::string& name, Idle& idle, PeerHandler handler, int& error) {
  HANDLE pipe = CreateFileW(win::widen(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    const DWORD why = GetLastError();
    // Every instance is taken: the door makes the next one as it takes a monitor.
    error = why == ERROR_PIPE_BUSY ? EAGAIN : win::errnoFrom(why);
    return nullptr;
  }
  error = 0;
  return std::make_unique<PipePeer>(pipe, idle, std::move(handler));
}

// Pipes are not files in the door's folder: every node's name is tried.
std::vector<int> monitorNodesHere() {
  std::vector<int> nodes;
  for (int node = 0; node <= lastPipeNode; ++node) nodes.push_back(node);
  return nodes;
}

std::unique_ptr<Idle> monitorWait() { return std::make_unique<win::WaitIdle>(); }

}  // namespace bh
