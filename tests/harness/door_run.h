// The real door program run the way a BBS runs it: in a folder of its own,
// with a test caller on the other end of its link and a pseudo-terminal as
// its controlling terminal, where the sysop's local console is drawn. The
// test types as the caller and reads both screens back.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/door_program.h"
#include "harness/terminal_screen.h"

namespace bh::harness {

enum class CallerLink {
  socketPair,  // --link=fd:3 on a Unix socket pair, raw
  telnetFd,    // fd:3 on a loopback TCP connection: telnet by default
  tcp,         // --link=tcp:127.0.0.1:PORT to a listener of the test's
  stdio,       // --link=stdio: the caller on standard input and output
  serialPty,   // --link=serial:/dev/pts/N: a pseudo-terminal as the serial line
  stdioTerminal,  // --link=stdio where standard I/O is the controlling terminal itself
  telnetClient,   // fd:3 on a TCP connection made by Debian's telnet, which runs on a pseudo-terminal
  telnetBridge,   // --link=tcp:127.0.0.1:PORT,telnet, the test relaying Debian's telnet to that port
};

struct DoorRunOptions {
  std::vector<std::string> args;                // the door's parameters, node first
  CallerLink link = CallerLink::socketPair;
  bool addLinkOption = true;                    // false: the test gives --link itself
  std::map<std::string, std::string> files;     // written into the door's folder
  bool shippedData = true;                      // copy data/ into the folder first
  bool callerUtf8 = false;                      // the caller's terminal shows UTF-8, not CP437
  bool callerBlackOnWhite = false;              // the caller's terminal's own colours are xterm's, not the PC's
  bool smallLinkBuffers = false;                // socketPair: a few kilobytes fill the line
  bool callerAnswers = false;                   // the caller's terminal answers cursor-position requests
  bool headless = false;                        // no controlling terminal, so no local console
  std::function<void(const std::string&)> prepare{};  // given the folder before the door starts
  std::string parent{};                         // where the door's folder is made (default: the temp folder)
  // Started in place of the door, the door's args after its own: a sysop's
  // wrapper script, or socat. BRAMBLEHOLT names the door program for it.
  std::vector<std::string> launcher{};
  bool callerTelnet = false;  // the caller decodes telnet (a wrapper turned it on)
  std::string callerTerm = "ansi";  // telnetClient, telnetBridge: the telnet program's TERM, the terminal type it names
  int callerColumns = 80;           // the caller's window (telnetClient, telnetBridge: the one telnet reports)
  int callerRows = 24;
  // The door runs as this user (the test needs root for it); the door
  // program is then run from a copy in a folder every user may enter.
  std::optional<uid_t> user{};
  bool keepStderr = false;  // the door's standard error is kept for stderrText() (not the local console)
  // stdioTerminal: the door's descriptor 3 is a socket whose other end the
  // test keeps, as a BBS that runs its doors on a terminal connected to the
  // caller hands its caller's socket down.
  bool bbsSocket = false;
  // In launcher and args, "{folder}" stands for the door's folder and, with
  // CallerLink::tcp, "{port}" for the test's listening port.
};

class DoorRun {
 public:
  static constexpr int localRows = 25;
  static constexpr int callerRows = 24;

  explicit DoorRun(DoorRunOptions options);
  ~DoorRun();
  DoorRun(const DoorRun&) = delete;
  DoorRun& operator=(const DoorRun&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The caller types (a 255 is sent doubled on a telnet link).
  void type(std::string_view keys);
  // Bytes as they stand, telnet commands included.
  void sendRaw(std::string_view bytes);
  // The sysop types on the local console (its terminal's bytes: ESC [ A for Up).
  void typeLocal(std::string_view bytes);
  // Reads what both sides show until cond holds or timeoutMs pass.
  bool waitFor(const std::function<bool()>& cond, int timeoutMs = 20000);
  bool waitForCaller(std::string_view text, int timeoutMs = 20000);
  // The caller stops taking the door's output (typing still goes out).
  void stopReading() { callerReading_ = false; }
  // With smallLinkBuffers: the door's end of the line has no room for more.
  bool lineFull() const;
  // Drops the caller's end of the link.
  void hangUp();
  // The door has not closed the caller's socket (bytes may still wait in it).
  bool callerLineOpen() const;
  // The door's exit code once it has ended within timeoutMs (a signal gives
  // 128 + its number).
  std::optional<int> waitExit(int timeoutMs = 20000);
  void signal(int sig);

  TerminalScreen& caller() { return caller_; }
  TerminalScreen& local() { return local_; }
  const std::string& callerBytes() const { return callerBytes_; }
  const std::string& folder() const { return dir_; }
  std::optional<std::string> readFile(const std::string& name) const;
  // With keepStderr: what the door wrote on its standard error so far.
  std::string stderrText() const;
  // Reads what both sides sent within timeoutMs (for a test that waits on
  // another program as well).
  void pump(int timeoutMs);

 private:
  void takeCaller(std::string_view bytes);
  int startTelnet(const std::string& term, int columns, int rows);

  std::string dir_;
  std::unique_ptr<ProgramCopy> programCopy_;  // with user: the program where he can run it
  std::string stderrPath_;
  int bbsSocket_ = -1;  // the test's end of the socket of bbsSocket
  pid_t pid_ = -1;
  int master_ = -1;    // the pseudo-terminal the local console is drawn on
  int callerFd_ = -1;  // the test caller's end
  bool telnet_ = false;
  // What the caller's telnet program is in the middle of: plain data, after
  // IAC, after IAC and a negotiation verb, inside SB, inside SB after IAC.
  enum class Telnet { data, iac, verb, sb, sbIac } telnetState_ = Telnet::data;
  std::optional<int> exitCode_;
  std::string callerBytes_;
  int serialSlave_ = -1;  // kept open so the line stays readable until the door opens it
  bool callerReading_ = true;
  bool callerAnswers_ = false;
  int doorEndCopy_ = -1;  // smallLinkBuffers: to see whether the door can still write
  bool callerOnTerminal_ = false;  // the caller reads the pseudo-terminal: there is no local console
  bool callerPty_ = false;         // callerFd_ is a pseudo-terminal's master, read and written as one
  pid_t telnetPid_ = -1;           // telnetClient, telnetBridge: the telnet program
  pid_t relayPid_ = -1;            // telnetBridge: the bridge between telnet and the door
  TerminalScreen caller_;
  TerminalScreen local_{localRows, 80, TerminalScreen::Charset::utf8};
};

}  // namespace bh::harness
