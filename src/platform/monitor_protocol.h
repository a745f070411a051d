// What a running door and the sysop's monitor say to each other over the
// node's monitor socket. Every message is a frame: one type byte, the
// payload's length as two bytes (low first), and the payload, never longer
// than maxPayload. Readers take frames of the types they expect only, so a
// peer that sends garbage is found out at once and dropped.
//
//   monitor -> door   attach ("A", magic)   watch the node, with the keys if free
//                     ask    ("I", magic)   answer a hello, then close
//                     keys   ("K", bytes)   as the local keyboard gives them:
//                                           a byte, or 0 and a scan code
//   door -> monitor   hello   ("H")  node, player, link, time left, idle minutes
//                     role    ("R")  1: this monitor has the keyboard; 0: watch only
//                     screen  ("F")  cursor and all 2000 cells
//                     changes ("C")  cursor and the runs of cells that changed
//                     refused ("X")  why the door will not serve this monitor
//                     ended   ("E")  the door has ended
//
// A cursor is column, row (1-based) and 1 when shown. A cell is its CP437
// code and attribute. A run of changes is its first cell's index (row-major
// from 0, two bytes, low first), a count of 1 to 255, and that many cells.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_console.h"

namespace bh::monitor {

enum class FrameType : char {
  attach = 'A',
  ask = 'I',
  keys = 'K',
  hello = 'H',
  role = 'R',
  screen = 'F',
  changes = 'C',
  refused = 'X',
  ended = 'E',
};

// A whole screen with its header fits with room to spare.
inline constexpr std::size_t maxPayload = 8192;
inline constexpr std::size_t headerSize = 3;
// What a monitor sends after its opening frame's type, so a stray program
// that connects is told apart from a monitor of this program.
inline constexpr std::string_view magic = "BHM1";

struct Frame {
  FrameType type{};
  std::string payload;
};

void appendFrame(std::string& out, FrameType type, std::string_view payload);

// Cuts a byte stream into frames. Bounded: it holds at most one frame.
class FrameReader {
 public:
  // accepted: the type bytes this side takes.
  explicit FrameReader(std::string_view accepted) : accepted_(accepted) {}
  // Takes bytes in and appends the whole frames they complete. False at the
  // first byte that cannot start or belong to a frame; the reader then stays
  // failed.
  bool feed(std::string_view bytes, std::vector<Frame>& frames);
  bool failed() const { return failed_; }
  // Part of a frame is held.
  bool midFrame() const { return !partial_.empty(); }

 private:
  std::string accepted_;
  std::string partial_;
  bool failed_ = false;
};

struct NodeHello {
  std::string node;    // the node number as text
  std::string player;  // first and last name, "[TAG]" first for a door server's caller
  std::string link;    // how the caller is connected, "local" for none
  std::int32_t secondsLeft = 0;
  std::uint16_t idleMinutes = 0;
  friend bool operator==(const NodeHello&, const NodeHello&) = default;
};

std::string encodeHello(const NodeHello& hello);
// Nothing when the payload is not a whole hello.
std::optional<NodeHello> decodeHello(std::string_view payload);

// What one monitor was last sent, to send it only what changed since.
class SentScreen {
 public:
  // The "F" payload for the console; afterwards the monitor has it all.
  std::string full(const TextConsole& console);
  // The "C" payload for what changed since; nothing when nothing did, and
  // nothing before full() has been sent.
  std::optional<std::string> changes(const TextConsole& console);
  bool valid() const { return valid_; }
  void forget() { valid_ = false; }

 private:
  std::array<Cell, TextConsole::columns * TextConsole::rows> cells_{};
  std::array<std::uint8_t, 3> cursor_{};
  bool valid_ = false;
};

// Applies an "F" or "C" payload to a console (cells and cursor). False, and
// nothing applied, when the payload does not fit the screen.
bool applyScreen(FrameType type, std::string_view payload, TextConsole& console);

}  // namespace bh::monitor
