// The Windows door's monitor pipe from a monitor's side: the real program,
// handed a caller through DOOR32.SYS, and a monitor on the node's pipe
// speaking the frames as `brambleholt --monitor` does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/monitor_pipe_name.h"
#include "platform/monitor_protocol.h"
#include "platform/text_console.h"
#include "platform/windows/door32_launcher.h"
#include "platform/windows/win_text.h"

namespace bh::wintest {
namespace {

using monitor::Frame;
using monitor::FrameType;

constexpr int waitMs = 30000;  // Wine starts a process slowly on a loaded machine
constexpr const char* titlePrompt = "Press <ENTER> To Continue";
constexpr const char* boardLegend = "Hall Of Kings";

// A monitor on a door's pipe, every read and write bounded in time.
class PipeMonitor {
 public:
  explicit PipeMonitor(const std::string& name) {
    const std::wstring wide = win::widen(name);
    // Every instance taken: the door makes the next one when it takes the last monitor.
    for (int tries = 0; tries < 2 && pipe_ == INVALID_HANDLE_VALUE; ++tries) {
      pipe_ = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
      if (pipe_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(wide.c_str(), waitMs);
    }
    io_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~PipeMonitor() {
    detach();
    CloseHandle(io_.hEvent);
  }
  PipeMonitor(const PipeMonitor&) = delete;
  PipeMonitor& operator=(const PipeMonitor&) = delete;

  bool open() const { return pipe_ != INVALID_HANDLE_VALUE; }
  void detach() {
    if (open()) CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
  }

  bool sendFrame(FrameType type, std::string_view payload) {
    std::string out;
    monitor::appendFrame(out, type, payload);
    DWORD n = 0;
    return finish(WriteFile(pipe_, out.data(), static_cast<DWORD>(out.size()), nullptr, &io_), n) && n == out.size();
  }

  // Reads frames until done(frames) holds; false when the pipe ends or the time is up first.
  bool readUntil(const std::function<bool(const std::vector<Frame>&)>& done) {
    const ULONGLONG until = GetTickCount64() + waitMs;
    while (!done(frames_)) {
      if (GetTickCount64() >= until) return false;
      char buffer[16384];
      DWORD n = 0;
      if (!finish(ReadFile(pipe_, buffer, sizeof buffer, nullptr, &io_), n, until) ||
          !reader_.feed(std::string_view(buffer, n), frames_))
        return false;
    }
    return true;
  }
  const std::vector<Frame>& frames() const { return frames_; }

 private:
  bool finish(BOOL started, DWORD& n, ULONGLONG until = GetTickCount64() + waitMs) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    const ULONGLONG now = GetTickCount64();
    if (WaitForSingleObject(io_.hEvent, static_cast<DWORD>(until > now ? until - now : 0)) != WAIT_OBJECT_0) {
      CancelIo(pipe_);
      GetOverlappedResult(pipe_, &io_, &n, TRUE);
      return false;
    }
    return GetOverlappedResult(pipe_, &io_, &n, FALSE) != 0;
  }

  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  OVERLAPPED io_{};
  monitor::FrameReader reader_{"HRFCXE"};
  std::vector<Frame> frames_;
};

bool mirrorShows(const std::vector<Frame>& frames, const std::string& text) {
  TextConsole mirror;
  for (const Frame& f : frames)
    if ((f.type == FrameType::screen || f.type == FrameType::changes) && !monitor::applyScreen(f.type, f.payload, mirror))
      return false;
  for (int row = 1; row <= TextConsole::rows; ++row) {
    std::string line;
    for (int column = 1; column <= TextConsole::columns; ++column) line.push_back(static_cast<char>(mirror.cell(column, row).ch));
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The frames' types in order, for a failure's message.
std::string typesOf(const std::vector<Frame>& frames) {
  std::string types;
  for (const Frame& f : frames) types.push_back(static_cast<char>(f.type));
  return types;
}

bool has(const std::vector<Frame>& frames, FrameType type, std::string_view payload) {
  for (const Frame& f : frames)
    if (f.type == type && f.payload == payload) return true;
  return false;
}

// The door's node 1 as `brambleholt --monitor --dir=FOLDER` lists it.
std::string listed(const std::filesystem::path& folder) {
  ScratchFolder out("monitor-list");
  const std::filesystem::path file = out.path() / "list.txt";
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE stdoutFile = CreateFileW(file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = stdoutFile;
  start.hStdError = stdoutFile;
  std::wstring command = L"\"" + win::widen(Door32Launcher::windowsPath(BH_DOOR_BINARY)) + L"\" --monitor \"--dir=" +
                         folder.wstring() + L"\"";
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                                      nullptr, &start, &process) != 0;
  CloseHandle(stdoutFile);
  if (!started) return "(not started)";
  const bool ended = WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) +
         (ended ? "" : "(did not end)");
}

// List, attach (the node, the keyboard, the screen), a key passed to the
// door, detach: and the caller plays on to the end. A second monitor
// watches only, is handed the keyboard when the first detaches, and is told
// when the door ends.
TEST(MonitorPipe, AMonitorListsAttachesTypesAndDetachesWhileTheDoorPlaysOn) {
  Door32Launcher door(BH_DOOR_BINARY, BH_DATA_DIR);
  ASSERT_TRUE(door.started());
  std::string seen;
  ASSERT_TRUE(door.caller().receiveUntil(seen, titlePrompt, waitMs)) << seen;

  const std::string list = listed(door.folder());
  EXPECT_NE(list.find("Node  Player"), std::string::npos) << list;
  EXPECT_NE(list.find("   1  JOHN SMITH"), std::string::npos) << list;

  const std::string pipe = monitorPipeName(win::narrow(door.folder().wstring()), 1);
  std::optional<PipeMonitor> second;  // stays attached after the first has gone
  {
    PipeMonitor first(pipe);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(first.sendFrame(FrameType::attach, monitor::magic));
    ASSERT_TRUE(first.readUntil([](const std::vector<Frame>& f) { return mirrorShows(f, titlePrompt); }));
    EXPECT_EQ(first.frames()[0].type, FrameType::hello);
    EXPECT_TRUE(has(first.frames(), FrameType::role, "\x01"));  // the first monitor has the keyboard

    second.emplace(pipe);
    ASSERT_TRUE(second->open());
    ASSERT_TRUE(second->sendFrame(FrameType::attach, monitor::magic));
    ASSERT_TRUE(second->readUntil([](const std::vector<Frame>& f) { return mirrorShows(f, titlePrompt); }));
    EXPECT_TRUE(has(second->frames(), FrameType::role, std::string(1, '\0')));  // watching only

    ASSERT_TRUE(first.sendFrame(FrameType::keys, "\r"));
    ASSERT_TRUE(door.caller().receiveUntil(seen, boardLegend, waitMs)) << seen;
    EXPECT_TRUE(first.readUntil([](const std::vector<Frame>& f) { return mirrorShows(f, boardLegend); }));
  }  // detached
  EXPECT_TRUE(second->readUntil([](const std::vector<Frame>& f) { return has(f, FrameType::role, "\x01"); }));

  EXPECT_TRUE(door.quitFromTheBoard(seen, waitMs)) << seen;
  EXPECT_TRUE(second->readUntil([](const std::vector<Frame>& f) { return has(f, FrameType::ended, ""); }))
      << typesOf(second->frames());
}

}  // namespace
}  // namespace bh::wintest
