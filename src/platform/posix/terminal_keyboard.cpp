#include "platform/posix/terminal_keyboard.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include <array>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace bh {

namespace {

constexpr std::uint32_t deleteChar = 127;
// Keys read in one poll at most, so a flood of input cannot hold the door.
constexpr int maxKeysPerPoll = 64;
// Pending bytes at most; further keys are dropped, as a full BIOS buffer did.
constexpr std::size_t maxPendingKeys = 256;

struct ExtendedKey {
  int curses;
  std::uint8_t scan;
};
// Curses key codes and the PC scan codes they stand for; the keypad's own
// codes (A1 ... C3) are the same keys on the numeric pad.
const std::array<ExtendedKey, 26> extendedKeys = {{
    {KEY_F(1), scan::f1},        {KEY_F(2), 60},          {KEY_F(3), 61},
    {KEY_F(4), 62},              {KEY_F(5), 63},          {KEY_F(6), 64},
    {KEY_F(7), 65},              {KEY_F(8), 66},          {KEY_F(9), 67},
    {KEY_F(10), scan::f10},      {KEY_HOME, scan::home},  {KEY_UP, scan::up},
    {KEY_PPAGE, scan::pageUp},   {KEY_LEFT, scan::left},  {KEY_RIGHT, scan::right},
    {KEY_END, scan::end},        {KEY_DOWN, scan::down},  {KEY_NPAGE, scan::pageDown},
    {KEY_IC, scan::insert},      {KEY_DC, scan::del},     {KEY_A1, scan::home},
    {KEY_A3, scan::pageUp},      {KEY_B2, 76},            {KEY_C1, scan::end},
    {KEY_C3, scan::pageDown},    {KEY_BTAB, 15},
}};

struct PlainKey {
  int curses;
  std::uint8_t byte;
};
const std::array<PlainKey, 2> plainKeys = {{{KEY_BACKSPACE, key::backspace}, {KEY_ENTER, key::enter}}};

PcKey one(std::uint8_t b) { return PcKey{1, {b, 0}}; }

}  // namespace

PcKey decodeKey(bool functionKey, std::uint32_t key) {
  if (functionKey) {
    // The keypad's digits in application mode (see ncurses_terminal.h).
    const std::uint32_t keypadDigit = key - static_cast<std::uint32_t>(keypadDigitCode);
    if (keypadDigit <= 9) return one(static_cast<std::uint8_t>('0' + keypadDigit));
    for (const auto& k : extendedKeys) {
      if (static_cast<std::uint32_t>(k.curses) == key) return PcKey{2, {0, k.scan}};
    }
    for (const auto& k : plainKeys) {
      if (static_cast<std::uint32_t>(k.curses) == key) return one(k.byte);
    }
    return PcKey{};
  }
  if (key == deleteChar) return one(key::backspace);
  if (key < 0x80) return one(static_cast<std::uint8_t>(key));
  for (int code = 0x80; code < 0x100; ++code) {
    if (cp437ToUnicode(static_cast<std::uint8_t>(code)) == key) return one(static_cast<std::uint8_t>(code));
  }
  return PcKey{};
}

void TerminalKeyboard::poll() {
  terminal_.activate();
  for (int i = 0; i < maxKeysPerPoll; ++i) {
    wint_t key = 0;
    int status = wget_wch(stdscr, &key);
    if (status == ERR) return;
    if (status == KEY_CODE_YES && key == KEY_RESIZE) {
      terminal_.requestRepaint();
      continue;
    }
    PcKey pc = decodeKey(status == KEY_CODE_YES, static_cast<std::uint32_t>(key));
    if (pending_.size() + static_cast<std::size_t>(pc.count) > maxPendingKeys) continue;
    for (int b = 0; b < pc.count; ++b) pending_.push_back(pc.bytes[b]);
  }
}

bool TerminalKeyboard::keyPressed() {
  if (pending_.empty()) poll();
  return !pending_.empty();
}

std::uint8_t TerminalKeyboard::readKey() {
  if (pending_.empty()) poll();
  if (pending_.empty()) return 0;
  std::uint8_t b = pending_.front();
  pending_.pop_front();
  return b;
}

}  // namespace bh
