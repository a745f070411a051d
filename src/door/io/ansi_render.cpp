// The local ANSI interpreter: raw ANSI art drawn on the local console as the
// caller's terminal would draw it (cursor moves, clears, colours), and the
// local cursor operations.
#include "door/io/ansi_render.h"

#include <array>
#include <string>

#include "door/io/screen.h"
#include "platform/bounded_text.h"
#include "platform/control_codes.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int tabStop = 8;
constexpr int blinkOffset = 32;  // added to a PC colour: the console sets the blink bit
constexpr int missingNumber = -1;
constexpr int moveDefault = 1;

// ANSI colour k as a PC colour, normal and bold.
constexpr std::array<int, 8> normalColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<int, 8> brightColour = {8, 12, 10, 14, 9, 13, 11, 15};

constexpr std::string_view finalCharacters = "ABCDHJKfkmsu\x0e";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The one- or two-digit number at pos, or missingNumber; pos is left after it.
int readNumber(std::string_view s, std::size_t& pos) {
  if (pos >= s.size() || !isDigit(s[pos])) return missingNumber;
  int n = s[pos++] - '0';
  if (pos < s.size() && isDigit(s[pos])) n = n * 10 + (s[pos++] - '0');
  return n;
}

int orDefault(int n) { return n == missingNumber ? moveDefault : n; }

void setConsoleFore(Screen& screen, int colour) { screen.console().setForeground(static_cast<std::uint8_t>(colour)); }
int bright(const AnsiState& a) { return brightColour[a.ansiForeground]; }
int plain(const AnsiState& a) { return normalColour[a.ansiForeground]; }

void selectGraphics(Screen& screen, std::string_view s) {
  AnsiState& a = screen.ansi;
  for (std::size_t pos = 1; pos + 1 < s.size(); ++pos) {
    if (!isDigit(s[pos])) continue;
    int value = s[pos] - '0';
    if (pos + 2 < s.size() && isDigit(s[pos + 1])) value = value * 10 + (s[++pos] - '0');
    ansiAttribute(screen, value);
  }
  TextConsole& con = screen.console();
  if (a.resetSeen) {
    if (!a.foregroundGiven) {
      setConsoleFore(screen, 7);
      a.ansiForeground = 7;
      if (!a.backgroundGiven) con.setBackground(0);
      if (a.bold && a.blink) {
        setConsoleFore(screen, bright(a) + blinkOffset);
      } else if (a.bold) {
        setConsoleFore(screen, bright(a));
      } else if (a.blink) {
        setConsoleFore(screen, plain(a) + blinkOffset);
      }
    } else if (!a.backgroundGiven) {
      con.setBackground(0);
    }
  }
  if (!a.somethingChanged) setConsoleFore(screen, bright(a));
  if (!a.foregroundGiven) {
    if (a.bold) {
      setConsoleFore(screen, bright(a) + (a.blink ? blinkOffset : 0));
    } else if (a.blink) {
      setConsoleFore(screen, plain(a) + blinkOffset);
    }
  }
  a.resetSeen = a.somethingChanged = a.foregroundGiven = a.backgroundGiven = false;
}

// CUP: row first, then one separator, then the column.
void moveTo(Screen& screen, std::string_view s) {
  std::size_t pos = 1;
  int row = orDefault(readNumber(s, pos));
  ++pos;
  int column = moveDefault;
  if (pos + 1 < s.size()) column = orDefault(readNumber(s, pos));
  screen.console().gotoXY(column, row);
}

void moveBy(Screen& screen, std::string_view s, int dx, int dy) {
  std::size_t pos = 1;
  int n = orDefault(readNumber(s, pos));
  TextConsole& con = screen.console();
  int x = con.whereX() + dx * n;
  int y = con.whereY() + dy * n;
  if (x < 1 || x > TextConsole::columns || y < 1 || y > TextConsole::rows) return;
  con.gotoXY(x, y);
}

}  // namespace

void ansiWrite(Screen& screen, std::string_view text) {
  AnsiState& a = screen.ansi;
  TextConsole& con = screen.console();
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    if (ch == ascii::formFeed) {
      con.clearWindow();
    } else if (ch == ascii::tab) {
      // At most one tab stop's worth: a window narrower than a stop would
      // otherwise never reach one.
      int spaces = 0;
      do {
        con.writeChar(' ');
      } while (++spaces < tabStop && con.whereX() % tabStop != 0);
    } else if (ch == ascii::escape) {
      // A new sequence starts empty, whatever an earlier one left behind.
      a.inSequence = true;
      a.justEscaped = true;
      a.sequence.clear();
    } else if (a.inSequence) {
      if (a.justEscaped && c != '[') {
        a.inSequence = false;
        a.bold = a.blink = false;
        a.sequence.clear();
        con.writeChar(ascii::escape);
        continue;
      }
      a.justEscaped = false;
      if (a.sequence.size() < maxTextLength) a.sequence.push_back(c);
      if (ch == ascii::carriageReturn) {
        a.inSequence = false;
      } else if (finalCharacters.find(c) != std::string_view::npos) {
        a.inSequence = false;
        std::string s = std::move(a.sequence);
        a.sequence.clear();
        ansiSequence(screen, s);
      }
    } else {
      con.writeChar(ch);
    }
  }
}

void ansiSequence(Screen& screen, std::string_view s) {
  if (s.empty()) return;
  TextConsole& con = screen.console();
  AnsiState& a = screen.ansi;
  switch (s.back()) {
    case 'K':  // EL
    case 'k':
      con.clearEol();
      break;
    case 's':  // SCP
      a.savedColumn = static_cast<std::uint8_t>(con.whereX());
      a.savedRow = static_cast<std::uint8_t>(con.whereY());
      break;
    case 'u':  // RCP
      con.gotoXY(a.savedColumn, a.savedRow);
      break;
    case 'C':  // CUF
      moveBy(screen, s, 1, 0);
      break;
    case 'D':  // CUB
      moveBy(screen, s, -1, 0);
      break;
    case 'A':  // CUU
      moveBy(screen, s, 0, -1);
      break;
    case 'B':  // CUD
      moveBy(screen, s, 0, 1);
      break;
    case 'H':  // CUP
    case 'f':
      moveTo(screen, s);
      break;
    case 'm':  // SGR
    case 'J':  // ED, read as SGR: "2" clears
      selectGraphics(screen, s);
      break;
    default:
      con.write(s);
      con.newLine();
      break;
  }
}

void ansiAttribute(Screen& screen, int p) {
  AnsiState& a = screen.ansi;
  TextConsole& con = screen.console();
  if (p == 0) {
    a.bold = a.blink = false;
    a.resetSeen = a.somethingChanged = true;
  } else if (p == 1) {
    a.bold = true;
  } else if (p == 2) {
    con.clearWindow();
    a.somethingChanged = true;
  } else if (p == 5) {
    a.blink = true;
    a.somethingChanged = true;
  } else if (p >= 30 && p <= 37) {
    a.ansiForeground = static_cast<std::uint8_t>(p - 30);
    setConsoleFore(screen, (a.bold ? bright(a) : plain(a)) + (a.blink ? blinkOffset : 0));
    a.foregroundGiven = a.somethingChanged = true;
  } else if (p >= 40 && p <= 47) {
    con.setBackground(static_cast<std::uint8_t>(normalColour[static_cast<std::size_t>(p - 40)]));
    a.backgroundGiven = a.somethingChanged = true;
  }
}

void ansiReset(Screen& screen) {
  AnsiState& a = screen.ansi;
  a.inSequence = false;
  a.sequence.clear();
  a.bold = a.blink = false;
}

namespace {
// Character height in scan lines by adapter kind; the cursor is an underline
// on the last two.
constexpr std::array<int, 4> characterHeight = {14, 8, 16, 16};
}  // namespace

void cursorOff(Screen& screen) {
  screen.console().setCursorShape(TextConsole::hiddenShape, 0);
}

void cursorOn(Screen& screen) {
  TextConsole& con = screen.console();
  int h = characterHeight[static_cast<std::size_t>(con.videoKind() & 3)];
  con.setCursorShape(static_cast<std::uint8_t>(h - 2), static_cast<std::uint8_t>(h - 1));
  con.setCursorVisible(true);
}

int videoKind(Screen& screen) { return screen.console().videoKind(); }

}  // namespace bh
