// A running door's console offered to the sysop's monitors: a connection
// point named for the node (a UNIX stream socket in the door's folder, or a
// named pipe on Windows; see monitor_transport.h) that monitors of the
// door's own user attach to. Each attached monitor is sent the
// console's cells as they change; the first one has the keyboard, and its
// keys come out of this server as the local keyboard's would. Everything is
// non-blocking: a monitor that stops reading is sent a fresh screen once it
// catches up, or dropped, and never holds the door.
//
//   MonitorServer server(console, idle);   // the door's waits serve it
//   if (auto why = server.open("BHMON.3")) log(*why);   // plays on without
//   server.present();                // before each wait: the changes go out
//   server.close();                  // at the end: monitors told, socket gone
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/monitor_protocol.h"
#include "platform/monitor_transport.h"
#include "platform/text_console.h"

namespace bh {

struct MonitorLimits {
  std::size_t maxMonitors = 8;           // connections at once, listers included
  std::size_t queuedBytes = 64 * 1024;   // unsent bytes before a monitor counts as behind
  std::chrono::milliseconds openingWait{5000};   // to send the opening frame
  std::chrono::milliseconds stuckWait{20000};    // behind or unsent without progress: dropped
  std::size_t readPerServe = 4096;       // bytes taken from one monitor per wait, so a flood cannot hold the door
  std::size_t pendingKeys = 256;         // keys not yet read by the door; more are dropped, as a full BIOS buffer did
};

// The name a node's door listens under: the socket's file in the current
// folder, or on Windows the pipe's name, made from the current folder's.
std::string monitorSocketName(int node);

class MonitorServer {
 public:
  using Clock = std::chrono::steady_clock;

  // The idle wait is where the host's transport and the monitors are served.
  MonitorServer(const TextConsole& console, Idle& idle, MonitorLimits limits = {});
  MonitorServer(const TextConsole& console, std::unique_ptr<MonitorListener> listener, MonitorLimits limits = {});
  ~MonitorServer();
  MonitorServer(const MonitorServer&) = delete;
  MonitorServer& operator=(const MonitorServer&) = delete;

  // Listens on name, a path relative to the current folder (a pipe's name
  // on Windows). A socket left by a door that has gone (nobody answers on
  // it) is replaced. Nothing when listening; otherwise why the door has no
  // monitor socket.
  std::optional<std::string> open(const std::string& name);
  bool listening() const { return listener_->listening(); }
  // After open() found its name held by another door that was running:
  // tries the name again, cheaply, for a door that calls this once a second
  // until it is listening. While the other door's socket file stands
  // unchanged that door is taken to run on, and only every probeEvery-th
  // call asks it (a door killed without its exit steps leaves its socket
  // behind). True once listening.
  bool retry();
  static constexpr int probeEvery = 10;
  // What a hello says about the node; asked whenever one is sent.
  void setHello(std::function<monitor::NodeHello()> hello) { hello_ = std::move(hello); }

  // Queues what changed on the console for every attached monitor and sends
  // what it can; drops the monitors that are late or stuck. Costs nothing
  // while no monitor is connected.
  void present();
  // Tells the monitors the door has ended, closes them and the socket, and
  // removes the socket file when it is still this door's.
  void close();

  // The keyboard holder's keys, in the local keyboard's codes.
  bool keyWaiting() const { return !keys_.empty(); }
  std::uint8_t takeKey();

  std::size_t monitorCount() const { return links_.size(); }

 private:
  struct Link;
  void accept();
  void serveLink(Link& link, PeerEvents events);
  void take(Link& link, const monitor::Frame& frame);
  void takeKeys(const std::string& bytes);
  void queue(Link& link, monitor::FrameType type, std::string_view payload);
  void refuse(Link& link, std::string_view why);
  void send(Link& link);
  void drop(Link& link);
  void reap();
  void handOnKeyboard();

  const TextConsole& console_;
  MonitorLimits limits_;
  std::unique_ptr<MonitorListener> listener_;
  std::vector<std::unique_ptr<Link>> links_;
  Link* keyboard_ = nullptr;
  std::deque<std::uint8_t> keys_;
  std::function<monitor::NodeHello()> hello_;
};

// The local keyboard with the monitor's keys added, as one keyboard: the
// two bytes of an extended key always come from the same side.
class MonitorKeyboard : public Keyboard {
 public:
  MonitorKeyboard(Keyboard& local, MonitorServer& monitors) : local_(local), monitors_(monitors) {}
  bool keyPressed() override;
  std::uint8_t readKey() override;

 private:
  enum class Side { none, local, monitor };
  Side extended_ = Side::none;  // the side whose scan code is owed
  Keyboard& local_;
  MonitorServer& monitors_;
};

}  // namespace bh
