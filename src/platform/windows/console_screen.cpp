/*
 * Shows the door's text console in a console screen buffer and turns Windows key events into
 * BIOS-style bytes. Drawing and key polling both go through decide, which opens the console on the
 * first call and settles the outcome for good. After that the handles steer everything: without
 * input_ no keys are taken, without screen_ nothing is drawn. Key bytes queue in pending_, and
 * drawn_ keeps the last picture so that an unchanged screen is not written again. leave hands the
 * console back before the object itself goes.
 */
#include "platform/windows/console_screen.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/links/utf8_codec.h"

namespace bh::win {

namespace {

struct VirtualKeyScan {
  std::uint16_t virtualKey;
  std::uint8_t scanCode;
};

// The keys the door reads that have no character, as their PC scan codes.
constexpr VirtualKeyScan extendedKeys[] = {
    {VK_F1, scan::f1},     {VK_F2, 60},          {VK_F3, 61},           {VK_F4, 62},
    {VK_F5, 63},           {VK_F6, 64},          {VK_F7, 65},           {VK_F8, 66},
    {VK_F9, 67},           {VK_F10, scan::f10},  {VK_HOME, scan::home}, {VK_UP, scan::up},
    {VK_PRIOR, scan::pageUp}, {VK_LEFT, scan::left}, {VK_RIGHT, scan::right}, {VK_END, scan::end},
    {VK_DOWN, scan::down}, {VK_NEXT, scan::pageDown}, {VK_INSERT, scan::insert}, {VK_DELETE, scan::del},
};

// CONIN$ and CONOUT$ reach the console even when the standard handles are redirected. A failure
// becomes null, so the handle members have one value for "none".
HANDLE openConsole(const wchar_t* name) {
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// Standard input or output is a console: a caller there is on this one.
bool standardIoIsConsole() {
  // GetConsoleMode succeeds on console handles alone, so its success is the test and the mode
  // itself is not used.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) || GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

}  // namespace

// The table is searched before the character. F2 gives count 2 with bytes 0 and 60, the letter A
// gives count 1 with byte 65, and a character without a CP437 code gives count 0.
PcKey pcKeyOf(char32_t character, std::uint16_t virtualKey) {
  PcKey key;
  for (const VirtualKeyScan& k : extendedKeys) {
    if (k.virtualKey == virtualKey) {
      key.count = 2;
      key.bytes[1] = k.scanCode;
      return key;
    }
  }
  if (character == 0) return key;
  const int code = character < 0x80 ? static_cast<int>(character) : unicodeToCp437(character);
  if (code < 0) return key;
  key.count = 1;
  key.bytes[0] = static_cast<std::uint8_t>(code);
  return key;
}

// Clearing bit 7 turns 0x9E, blinking yellow on blue, into 0x1E.
std::uint16_t consoleAttributeOf(std::uint8_t pcAttribute) { return pcAttribute & 0x7F; }

ConsoleScreen::ConsoleScreen(std::function<bool()> callerOnStandardIo)
    : callerOnStandardIo_(std::move(callerOnStandardIo)) {}

// The sysop's side would draw over the caller's screen and take his keys
// when the caller is on standard I/O and that is this console.
void ConsoleScreen::decide() {
  if (decided_) return;
  // Set before the attempt, so a console that cannot be opened is not tried again at each call.
  decided_ = true;
  input_ = openConsole(L"CONIN$");
  original_ = openConsole(L"CONOUT$");
  if (input_ == nullptr || original_ == nullptr || (callerOnStandardIo_() && standardIoIsConsole())) {
    if (input_ != nullptr) CloseHandle(input_);
    if (original_ != nullptr) CloseHandle(original_);
    input_ = original_ = nullptr;
    return;
  }
  screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen_ == INVALID_HANDLE_VALUE) screen_ = nullptr;
  if (screen_ == nullptr) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen_, &info);
  // Each dimension takes the larger value, so the buffer is never shrunk; if the query failed,
  // info is still zero and the door's own size is used.
  COORD size{static_cast<SHORT>(std::max<int>(TextConsole::columns, info.dwSize.X)),
             static_cast<SHORT>(std::max<int>(TextConsole::rows, info.dwSize.Y))};
  SetConsoleScreenBufferSize(screen_, size);
  SetConsoleActiveScreenBuffer(screen_);
  // Saved before the mode is replaced, for the destructor to put back.
  GetConsoleMode(input_, &inputMode_);
  // Keys only, unechoed; Ctrl-C still reaches the stop handler.
  SetConsoleMode(input_, ENABLE_PROCESSED_INPUT);
}

// The earlier screen is made active before the door's buffer is closed. After leave, screen_ is
// already null and that step is skipped.
ConsoleScreen::~ConsoleScreen() {
  if (screen_ != nullptr) {
    SetConsoleActiveScreenBuffer(original_);
    CloseHandle(screen_);
  }
  if (input_ != nullptr) {
    SetConsoleMode(input_, inputMode_);
    CloseHandle(input_);
  }
  if (original_ != nullptr) CloseHandle(original_);
}

void ConsoleScreen::present(const TextConsole& console) {
  decide();
  if (screen_ == nullptr) return;
  // drawn_ starts out zeroed and proves nothing about the real screen, so the first call draws
  // whatever the cells hold.
  bool changed = !drawnValid_;
  CHAR_INFO cells[TextConsole::columns * TextConsole::rows];
  for (int row = 1; row <= TextConsole::rows; ++row) {
    for (int column = 1; column <= TextConsole::columns; ++column) {
      const std::size_t at = static_cast<std::size_t>((row - 1) * TextConsole::columns + column - 1);
      const Cell c = console.cell(column, row);
      // The loop runs on after a difference is found, because a single write sends the whole cells
      // array and drawn_ must match it.
      changed = changed || !(drawn_[at] == c);
      drawn_[at] = c;
      cells[at].Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(c.ch));
      cells[at].Attributes = consoleAttributeOf(c.attr);
    }
  }
  if (changed) {
    // The rectangle's right and bottom edges are inclusive, hence the minus 1.
    SMALL_RECT area{0, 0, TextConsole::columns - 1, TextConsole::rows - 1};
    WriteConsoleOutputW(screen_, cells, COORD{TextConsole::columns, TextConsole::rows}, COORD{0, 0}, &area);
    drawnValid_ = true;
  }
  SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(console.cursorColumn() - 1),
                                          static_cast<SHORT>(console.cursorRow() - 1)});
  const int shown = console.cursorVisible() ? 1 : 0;
  // cursorShown_ starts at -1, which equals neither 0 nor 1, so the first call sets the cursor's
  // visibility.
  if (shown != cursorShown_) {
    CONSOLE_CURSOR_INFO cursor{25, shown != 0};
    SetConsoleCursorInfo(screen_, &cursor);
    cursorShown_ = shown;
  }
}

void ConsoleScreen::takeEvents() {
  decide();
  if (input_ == nullptr) return;
  DWORD waiting = 0;
  // ReadConsoleInputW blocks on an empty queue, so the count is checked before each read.
  while (GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) {
    INPUT_RECORD events[32];
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, events, 32, &got) || got == 0) return;
    for (DWORD i = 0; i < got; ++i) {
      if (events[i].EventType != KEY_EVENT || !events[i].Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& k = events[i].Event.KeyEvent;
      const PcKey key = pcKeyOf(static_cast<char32_t>(k.uChar.UnicodeChar), k.wVirtualKeyCode);
      // A held key can arrive as one event with a count: F2 with count 2 queues 0, 60, 0, 60. A
      // count of 0 is taken as 1.
      for (WORD repeat = 0; repeat < std::max<WORD>(1, k.wRepeatCount); ++repeat)
        for (int b = 0; b < key.count; ++b) pending_.push_back(key.bytes[b]);
    }
  }
}

bool ConsoleScreen::keyPressed() {
  if (pending_.empty()) takeEvents();
  return !pending_.empty();
}

// Never waits. A function key takes two calls, and its leading 0 looks the same as the 0 for no
// key, so ask keyPressed first.
std::uint8_t ConsoleScreen::readKey() {
  if (!keyPressed()) return 0;
  const std::uint8_t key = pending_.front();
  pending_.pop_front();
  return key;
}

void ConsoleScreen::leave(const TextConsole& console) {
  if (screen_ == nullptr) return;
  SetConsoleActiveScreenBuffer(original_);
  CloseHandle(screen_);
  // Keeps the destructor from closing the buffer twice and makes any later present do nothing.
  screen_ = nullptr;
  int lastRow = TextConsole::rows;
  while (lastRow > 0 && console.rowText(lastRow).find_first_not_of(' ') == std::string::npos) --lastRow;
  std::wstring text;
  for (int row = 1; row <= lastRow; ++row) {
    std::string line = console.rowText(row);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased
    // and just the line break remains.
    line.erase(line.find_last_not_of(' ') + 1);
    for (const char c : line) text.push_back(static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(c))));
    text += L"\r\n";
  }
  DWORD put = 0;
  WriteConsoleW(original_, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
}

}  // namespace bh::win
