#include "door/io/cursor_keys.h"

#include "platform/control_codes.h"

#include <algorithm>

namespace bh {

namespace {

constexpr std::uint8_t dropped = 0;  // a key the door never sees

// The key a complete sequence stands for, by its final byte. A 0 key drops
// the sequence; finals not listed pass it on as it came.
struct FinalKey {
  std::uint8_t final;
  std::uint8_t key;
};

constexpr FinalKey cursorFinals[] = {
    {'A', '8'},      // CUU: up
    {'B', '2'},      // CUD: down
    {'C', '6'},      // CUF: right
    {'D', '4'},      // CUB: left
    {'H', dropped},  // Home
    {'F', dropped},  // End
    {'E', dropped},  // the keypad's centre key without Num Lock
};

// The numeric keypad in application mode (a terminal a BBS left after
// ESC =): ESC O p..y are its digits, ESC O M its ENTER.
constexpr FinalKey keypadFinals[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', '\r'},
};

// ESC [ n ~ for n = 1..8: Home, Ins, Del, End, PgUp, PgDn, and Home and End
// again as some terminals send them.
constexpr int editingKeyFirst = 1, editingKeyLast = 8;

constexpr bool isParameter(std::uint8_t b) { return (b >= '0' && b <= '9') || b == ';'; }
constexpr bool isCsiByte(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }  // parameters, intermediates
constexpr bool isFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

std::uint8_t arrowApart(std::uint8_t digit) {
  switch (digit) {
    case '8': return arrowKey::up;
    case '2': return arrowKey::down;
    case '6': return arrowKey::right;
    case '4': return arrowKey::left;
    default: return digit;
  }
}

void CursorKeyDecoder::emit(std::uint8_t byte) {
  if (count_ == ready_.size()) return;  // cannot happen while bytes are taken only with room for them
  ready_[(first_ + count_) % ready_.size()] = byte;
  ++count_;
}

std::uint8_t CursorKeyDecoder::nextKey() {
  const std::uint8_t key = ready_[first_];
  first_ = (first_ + 1) % ready_.size();
  --count_;
  return key;
}

void CursorKeyDecoder::hold(std::uint8_t byte) { heldBytes_[held_++] = byte; }

void CursorKeyDecoder::passHeld() {
  for (std::size_t i = 0; i < held_; ++i) emit(heldBytes_[i]);
  held_ = 0;
  state_ = State::text;
}

void CursorKeyDecoder::expire() { passHeld(); }

// A whole sequence is held, its final byte given: the key it stands for,
// nothing, or its bytes as they came.
void CursorKeyDecoder::finish(std::uint8_t final) {
  // The parameters between the introducer and the final byte.
  const std::uint8_t* first = heldBytes_.data() + 2;
  const std::uint8_t* last = heldBytes_.data() + held_;
  const bool plainParameters = std::all_of(first, last, isParameter);
  const auto numberAt = [&](const std::uint8_t* p) {
    int n = 0;
    for (; p != last && *p >= '0' && *p <= '9'; ++p) n = std::min(n * 10 + (*p - '0'), 1000);
    return n;
  };
  const int count = static_cast<int>(std::count(first, last, ';')) + (first != last ? 1 : 0);

  int key = -1;  // -1: pass the sequence on
  if (plainParameters) {
    for (const FinalKey& f : cursorFinals)
      if (f.final == final) key = dropArrows_ ? dropped : arrowsApart_ ? arrowApart(f.key) : f.key;
    if (state_ == State::ss3 && first == last)
      for (const FinalKey& f : keypadFinals)
        if (f.final == final) key = f.key;
    if (state_ == State::csi && final == '~') {
      const int n = numberAt(first);
      if (n >= editingKeyFirst && n <= editingKeyLast && first != last && *first != ';') key = dropped;
    }
    // CPR, row ; column: a terminal's answer, never a key. One number is no
    // report the door asked for, but no key either.
    if (state_ == State::csi && final == 'R') key = dropped;
    if (state_ == State::csi && final == 'R' && count == 2) {
      const std::uint8_t* semicolon = std::find(first, last, ';');
      lastReport_ = CursorReport{numberAt(first), numberAt(semicolon + 1)};
      ++reports_;
    }
  }
  if (key < 0) {
    hold(final);
    passHeld();
    return;
  }
  held_ = 0;
  state_ = State::text;
  if (key != dropped) emit(static_cast<std::uint8_t>(key));
}

void CursorKeyDecoder::take(std::uint8_t byte) {
  switch (state_) {
    case State::text:
      break;
    case State::afterEsc:
      if (byte == '[' || byte == 'O') {
        hold(byte);
        state_ = byte == '[' ? State::csi : State::ss3;
        return;
      }
      passHeld();  // ESC and some other byte: both as they came (a new ESC starts afresh)
      break;
    case State::csi:
    case State::ss3:
      if (isFinal(byte)) {
        finish(byte);
        return;
      }
      // The held bytes leave room for the final byte.
      if (isCsiByte(byte) && held_ + 1 < maxHeld) {
        hold(byte);
        return;
      }
      passHeld();  // broken off or too long: no key, every byte as it came
      break;
  }
  if (byte == ascii::escape) {
    hold(byte);
    state_ = State::afterEsc;
    return;
  }
  emit(byte);
}

}  // namespace bh
