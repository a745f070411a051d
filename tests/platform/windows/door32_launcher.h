// The BBS's side of a DOOR32.SYS hand-over, as a Windows BBS does it: the
// caller's socket duplicated as an inheritable handle, its number on line 2
// of DOOR32.SYS (comm type 2, telnet) in the node's folder, and the door
// started there with handles inherited and without a console (as a BBS
// starts a door hidden). The caller's end stays with the test. A BBS set up
// wrongly may name another handle on line 2 instead.
#pragma once

#include <windows.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/windows/windows_scratch.h"

namespace bh::wintest {

class Door32Launcher {
 public:
  // prepare, when given, sets the node's folder up further before the door starts.
  Door32Launcher(const std::string& door, const std::string& dataFolder,
                 std::optional<std::string> handleLine = std::nullopt,
                 const std::function<void(const std::filesystem::path&)>& prepare = {},
                 SocketPair::Kind socketKind = SocketPair::Kind::overlapped)
      : folder_("door32"), pair_(socketKind) {
    HANDLE inherited = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(pair_.door), GetCurrentProcess(), &inherited,
                         0, TRUE, DUPLICATE_SAME_ACCESS))
      return;
    write("BH.1", "SYSOPFIRST Ada\r\nSYSOPLAST Lovelace\r\nBBSNAME Bramble Test BBS\r\nBBSTYPE DOOR32\r\nSTATUS ON\r\n");
    write("DOOR32.SYS", "2\r\n" + handleLine.value_or(std::to_string(reinterpret_cast<std::uintptr_t>(inherited))) +
                            "\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n");
    std::filesystem::copy_file(windowsPath(dataFolder) + "\\BHOLT.ANS", folder_.path() / "BHOLT.ANS");
    if (prepare) prepare(folder_.path());
    std::wstring command = L"\"" + win::widen(windowsPath(door)) + L"\" 1";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                              folder_.path().wstring().c_str(), &start, &process_) != 0;
    CloseHandle(inherited);  // the door has its own now
  }
  ~Door32Launcher() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  Door32Launcher(const Door32Launcher&) = delete;
  Door32Launcher& operator=(const Door32Launcher&) = delete;

  bool started() const { return started_; }
  SocketPair& caller() { return pair_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // The door's exit code once it has ended within ms; -1 when it has not.
  int waitExit(int ms) {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }

  // The caller, at the board, quits the way the game asks him to; true
  // when every prompt came and the door ended with 0, all within ms each.
  bool quitFromTheBoard(std::string& seen, int ms) {
    pair_.send("q");
    if (!pair_.receiveUntil(seen, "Are you sure? (Y/n)", ms)) return false;
    pair_.send("y");
    if (!pair_.receiveUntil(seen, "Press Any Key", ms)) return false;
    pair_.send(" ");
    return waitExit(ms) == 0;
  }

  // A path the build gave as a Linux one, as Wine's Windows side names it.
  static std::string windowsPath(std::string path) {
    if (path.starts_with("/")) path = "Z:" + path;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

 private:
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_.path() / name, std::ios::binary) << text;
  }

  ScratchFolder folder_;
  SocketPair pair_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

}  // namespace bh::wintest
