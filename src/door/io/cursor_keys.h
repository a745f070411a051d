// The caller's cursor keys as the board's keypad digits. Terminals send the
// arrows as ESC [ A..D (ESC O A..D in application mode, ESC [ 1 ; m A..D
// with a modifier); these become 8 (up), 2 (down), 6 (right) and 4 (left).
// The keypad's digits and ENTER in application mode (ESC O p..y, ESC O M)
// become the digits and CR they stand for.
// The other keys of the cursor pad (Home, End, PgUp, PgDn, Ins, Del, the
// keypad's centre) and a terminal's cursor-position report are dropped (the
// report is kept for the start-up probe that asked for it), and so are the
// arrows while dropArrows is set.
// Every other sequence reaches the door byte for byte as it came, and so
// does one that breaks off, runs past maxHeld bytes or is left unfinished
// when the wait for its rest is over (expire): a lone ESC stays ESC.
//
// Bytes go in one at a time; keys come out in order. A sequence split over
// two reads comes out whole, as the decoder holds its start meanwhile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bh {

// A terminal's answer to ESC [ 6 n: where its cursor is (1-based).
struct CursorReport {
  int row = 0, column = 0;
};

// Where the digits name slots (the screen-reader mode), the arrows come apart
// from them as these keys: control bytes nobody types for a card.
namespace arrowKey {
inline constexpr std::uint8_t right = 0x1C, left = 0x1D, up = 0x1E, down = 0x1F;
}  // namespace arrowKey
// The key an arrow's keypad digit (8, 2, 6, 4) comes as when the arrows are
// apart; any other key as it is.
std::uint8_t arrowApart(std::uint8_t digit);

class CursorKeyDecoder {
 public:
  // A key sequence is a few bytes; anything longer is not one.
  static constexpr std::size_t maxHeld = 16;
  // Keys that may wait to be read: a start-up probe reads on while the
  // caller types ahead.
  static constexpr std::size_t readyCapacity = 64;

  // Only while roomForMore().
  void take(std::uint8_t byte);
  // One more byte cannot overflow the keys waiting to be read.
  bool roomForMore() const { return count_ + maxHeld + 1 <= ready_.size(); }
  // The rest of a sequence did not come in time: what is held is passed on.
  void expire();
  // Where the arrows mean nothing (a chat), they are dropped like Home and
  // End instead of becoming the board's digits.
  void dropArrows(bool drop) { dropArrows_ = drop; }
  // The arrows come as arrowKey's keys instead of digits.
  void arrowsApart(bool apart) { arrowsApart_ = apart; }
  // The start of a sequence is held, waiting for its rest.
  bool holding() const { return held_ > 0; }
  bool keyReady() const { return count_ > 0; }
  // The next key; only when keyReady().
  std::uint8_t nextKey();
  // Cursor-position reports taken so far (they never become keys), and the last.
  std::uint32_t reportsSeen() const { return reports_; }
  CursorReport lastReport() const { return lastReport_; }

 private:
  enum class State : std::uint8_t { text, afterEsc, csi, ss3 };

  void hold(std::uint8_t byte);
  void emit(std::uint8_t byte);
  void passHeld();
  void finish(std::uint8_t final);

  State state_ = State::text;
  std::array<std::uint8_t, maxHeld> heldBytes_{};
  std::size_t held_ = 0;
  std::array<std::uint8_t, readyCapacity> ready_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::uint32_t reports_ = 0;
  CursorReport lastReport_;
  bool dropArrows_ = false;
  bool arrowsApart_ = false;
};

}  // namespace bh
