#include "monitor/node_list.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/door_reach.h"
#include "monitor/door_socket.h"
#include "platform/monitor_transport.h"

namespace bh {

namespace {

using monitor::Frame;
using monitor::FrameType;

std::string timeText(std::int32_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int32_t s = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// Left-padded to width, as printf's %-Ns would, however long the text.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string nodeColumn(int node) {
  char text[8];
  std::snprintf(text, sizeof text, "%4d", node);
  return text;
}

// The node's row, from the door's first answer; empty for a socket that a
// door which is gone left behind.
std::string row(const DoorSocket& socket, const std::vector<Frame>& frames) {
  const int node = socket.node();
  const std::string first = nodeColumn(node) + "  ";
  if (socket.connectError() != 0 && socket.state() != DoorSocket::State::waiting) {
    if (noDoorThere(socket.connectError())) return {};
    return first + "(" + unreachable(node, socket.connectError()) + ")\n";
  }
  if (frames.empty()) return first + "(no answer)\n";
  const Frame& answer = frames.front();
  if (answer.type == FrameType::refused) return first + "(" + shown(answer.payload) + ")\n";
  const auto hello = answer.type == FrameType::hello ? monitor::decodeHello(answer.payload) : std::nullopt;
  if (!hello) return first + "(an answer a monitor cannot read)\n";
  char time[16];
  std::snprintf(time, sizeof time, "%9s", timeText(hello->secondsLeft).c_str());
  return first + padded(shown(hello->player), 30) + "  " + time + "  " + padded(shown(hello->link), 24) + "  " +
         std::to_string(hello->idleMinutes) + " min\n";
}

}  // namespace

int listNodes() {
  const std::unique_ptr<Idle> wait = monitorWait();
  std::vector<DoorSocket> sockets;
  for (int node : monitorNodesHere()) {
    sockets.emplace_back(node, *wait);
    // A refusal may be waiting even if the ask is never taken.
    sockets.back().queue(FrameType::ask, monitor::magic);
  }
  std::vector<std::vector<Frame>> frames;
  serveUntil(sockets, *wait, frames, MonitorClock::now() + answerWait, anyFrame);
  // Nodes listed, also those that would not say who plays (permission
  // denied): the table's header comes before the first of them.
  bool any = false;
  for (std::size_t i = 0; i < sockets.size(); ++i) {
    const std::string line = row(sockets[i], frames[i]);
    if (line.empty()) continue;
    if (!any) std::printf("%4s  %-30s  %9s  %-24s  %s\n", "Node", "Player", "Time left", "Link", "Idle");
    any = true;
    std::fputs(line.c_str(), stdout);
  }
  if (!any) std::printf("No door is running in %s.\n", currentFolder().c_str());
  return 0;
}

}  // namespace bh
