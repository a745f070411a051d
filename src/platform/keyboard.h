// The local keyboard as the PC BIOS delivers it: printable bytes, ENTER 13,
// backspace 8, ESC 27, and an extended key as 0 followed by its scan code
// (F1-F10 = 59-68, Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79,
// Down 80, PgDn 81, Ins 82, Del 83).
#pragma once

#include <cstdint>

namespace bh {

// The plain keys the door acts on, as the keyboard and the caller's terminal
// send them.
namespace key {
inline constexpr std::uint8_t backspace = 8, enter = 13, escape = 27, del = 127;
}  // namespace key

namespace scan {
inline constexpr std::uint8_t f1 = 59, f10 = 68;
inline constexpr std::uint8_t home = 71, up = 72, pageUp = 73, left = 75, right = 77;
inline constexpr std::uint8_t end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
}  // namespace scan

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // A key (or the second byte of an extended key) is waiting; consumes nothing.
  virtual bool keyPressed() = 0;
  // The next byte; 0 when nothing is waiting (it never blocks).
  virtual std::uint8_t readKey() = 0;
};

}  // namespace bh
