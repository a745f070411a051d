// The caller's terminal and the local console kept in step. The caller gets
// ANSI sequences built from what it was last sent (TerminalState); the local
// console is written directly, or through the ANSI interpreter for raw art.
#include "door/io/colour_output.h"

#include <algorithm>
#include <array>
#include <string>

#include "door/io/screen.h"
#include "door/io/serial_layer.h"
#include "door/io/text_format.h"
#include "door/run/program_exit.h"
#include "door/run/session_log.h"
#include "door/io/ansi_render.h"
#include "platform/bounded_text.h"
#include "platform/control_codes.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int maxFore = 31;
constexpr int maxBack = 7;
constexpr int greyFore = 7;
constexpr int blackBack = 0;
constexpr int offNoticeTitleRow = 10;
constexpr int offNoticeRow = 12;
constexpr int offNoticeColumn = 26;
constexpr const char* offNotice = "Local screen mode turned off.";

// PC colour k (0..7) as the ANSI colour digit.
constexpr std::array<int, 8> ansiDigit = {0, 4, 2, 6, 1, 5, 3, 7};

struct ColourCode {
  char code;
  int colour;
};
constexpr std::array<ColourCode, 17> colourCodes = {{
    {'*', 0},  {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},
    {'9', 9},  {'0', 10}, {'!', 11}, {'@', 12}, {'#', 13}, {'$', 14}, {'%', 15}, {'+', 30},
}};

// Foreground classes: normal, bold, blinking, bold and blinking.
enum ColourClass { normal, bold, blinking, boldBlinking };
ColourClass classOf(int fore) { return static_cast<ColourClass>(fore / 8); }

struct Prefix {
  const char* text;
  bool resets;
};
// [new class][previous class]: the fewest bytes that take the terminal's
// bold and blink from the previous class to the new one.
constexpr Prefix prefixTable[4][4] = {
    /* normal */ {{"", false}, {"0;", true}, {"0;", true}, {"0;", true}},
    /* bold */ {{"1;", false}, {"", false}, {"0;1;", true}, {"0;1;", true}},
    /* blinking */ {{"5;", false}, {"0;5;", true}, {"", false}, {"0;5;", true}},
    /* bold and blinking */ {{"1;5;", false}, {"5;", false}, {"1;", false}, {"", false}},
};

std::string foreNumber(int fore) { return std::to_string(30 + ansiDigit[fore % 8]); }
std::string backNumber(int back) { return std::to_string(40 + ansiDigit[back]); }

void sendSgr(Screen& screen, const std::string& parameters) {
  sendRemote(screen, std::string{ascii::escape, '['} + parameters + "m");
}

const ColourCode* findCode(char code) {
  for (const auto& c : colourCodes) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

bool remote(const Screen& screen) { return !screen.localMode; }
// The screen-reader mode draws no screen: colours, cursor moves and clears
// never go out, and text only when it is said.
bool reading(const Screen& screen) { return screen.screenReader; }
bool silenced(const Screen& screen) { return screen.screenReader && screen.term.saying == 0; }
bool screenOn(const Screen& screen) { return !screen.localScreenOff; }

// Local side of a write while the screen is off: the cursor moves as if the
// text had been drawn, when the new column is still inside the window.
void skipLocal(Screen& screen, std::size_t length) {
  TextConsole& con = screen.console();
  if (length > static_cast<std::size_t>(TextConsole::columns)) return;
  con.gotoXY(con.whereX() + static_cast<int>(length), con.whereY());
}

void codedWriteThen(Screen& screen, std::string_view text, void (*writeRest)(Screen&, std::string_view)) {
  text = text.substr(0, maxTextLength);
  for (auto p = text.find(colourCodeMark); p != std::string_view::npos; p = text.find(colourCodeMark)) {
    doorWrite(screen, text.substr(0, p));
    if (p + 1 < text.size()) {
      if (const ColourCode* c = findCode(text[p + 1])) setFore(screen, c->colour);
    }
    text = text.substr(std::min(p + 2, text.size()));
  }
  writeRest(screen, text);
}

}  // namespace

void sendRemote(Screen& screen, std::string_view bytes) {
  if (!remote(screen)) return;
  SerialLayer& port = screen.serial();
  if (!port.commCarrier()) {
    // Once the program is on its way out, output to a caller who has gone
    // is dropped, so the exit steps (saving the player's record) still run.
    if (screen.exiting) return;
    carrierLost(screen);
  }
  for (char c : bytes) port.commSend(static_cast<std::uint8_t>(c));
}

void doorWrite(Screen& screen, std::string_view text) {
  if (silenced(screen)) return;
  text = text.substr(0, maxTextLength);
  if (remote(screen)) sendRemote(screen, text);
  if (!screenOn(screen)) {
    skipLocal(screen, text.size());
  } else if (screen.term.ansiPassthrough) {
    ansiWrite(screen, text);
  } else {
    screen.console().write(text);
  }
}

void doorWriteLine(Screen& screen, std::string_view text) {
  if (silenced(screen)) return;
  std::string line = cutText(text);
  line += "\r\n";
  if (remote(screen)) sendRemote(screen, line);
  if (!screenOn(screen)) {
    skipLocal(screen, line.size() - 2);
    screen.console().newLine();
  } else if (screen.term.ansiPassthrough) {
    ansiWrite(screen, line);
  } else {
    screen.console().write(std::string_view(line).substr(0, line.size() - 2));
    screen.console().newLine();
  }
}

void codedWrite(Screen& screen, std::string_view text) { codedWriteThen(screen, text, doorWrite); }
void codedWriteLine(Screen& screen, std::string_view text) { codedWriteThen(screen, text, doorWriteLine); }

void setFore(Screen& screen, int colour) {
  TerminalState& t = screen.term;
  if (reading(screen) || colour < 0 || colour > maxFore || colour == t.remoteFore) return;
  if (screenOn(screen)) localFore(screen, colour);
  if (remote(screen)) {
    if (colour == greyFore && t.remoteBack == blackBack) {
      sendSgr(screen, "0");
    } else {
      const Prefix& p = prefixTable[classOf(colour)][classOf(t.remoteFore)];
      std::string parameters = p.text + foreNumber(colour);
      // Appended in two steps: GCC 12 at -O3 takes `";" + std::string&&` for an
      // overlapping copy (a false -Wrestrict inside <string>).
      if (p.resets && t.remoteBack != blackBack) (parameters += ';') += backNumber(t.remoteBack);
      sendSgr(screen, parameters);
    }
  }
  t.remoteFore = static_cast<std::uint8_t>(colour);
}

void setBack(Screen& screen, int colour) {
  TerminalState& t = screen.term;
  if (reading(screen) || colour < 0 || colour > maxBack || colour == t.remoteBack) return;
  if (screenOn(screen)) localBack(screen, colour);
  t.remoteBack = static_cast<std::uint8_t>(colour);
  if (remote(screen)) sendSgr(screen, t.remoteFore == greyFore && colour == blackBack ? "0" : backNumber(colour));
}

void setColours(Screen& screen, int fore, int back) {
  TerminalState& t = screen.term;
  if (reading(screen) || fore < 0 || fore > maxFore || back < 0 || back > maxBack) return;
  bool foreDiffers = fore != t.remoteFore;
  bool backDiffers = back != t.remoteBack;
  if (!foreDiffers && !backDiffers) return;
  if (!foreDiffers) return setBack(screen, back);
  if (!backDiffers) return setFore(screen, fore);
  if (screenOn(screen)) {
    localFore(screen, fore);
    localBack(screen, back);
  }
  if (remote(screen)) {
    if (fore == greyFore && back == blackBack) {
      sendSgr(screen, "0");
    } else {
      const Prefix& p = prefixTable[classOf(fore)][classOf(t.remoteFore)];
      std::string parameters = p.text + foreNumber(fore);
      if (!(p.resets && back == blackBack)) (parameters += ';') += backNumber(back);  // as in setFore
      sendSgr(screen, parameters);
    }
  }
  t.remoteFore = static_cast<std::uint8_t>(fore);
  t.remoteBack = static_cast<std::uint8_t>(back);
}

void doorGoto(Screen& screen, int column, int row) {
  if (reading(screen)) return;
  // Both are bytes, as the callers' positions always were.
  auto x = static_cast<std::uint8_t>(column);
  auto y = static_cast<std::uint8_t>(row);
  screen.console().gotoXY(x, y);
  if (remote(screen)) sendRemote(screen, std::string{ascii::escape, '['} + std::to_string(y) + ";" + std::to_string(x) + "f");
}

void doorClearScreen(Screen& screen) {
  // ED, then CUP home: a VT-style terminal leaves the cursor where it was on
  // a clear, where ANSI.SYS and BBS terminals home it, and every screen's
  // first text after a clear is written at the cursor.
  if (reading(screen)) return;
  if (remote(screen)) sendRemote(screen, std::string{ascii::escape, '[', '2', 'J', ascii::escape, '[', 'H'});
  if (!screenOn(screen)) {
    localFore(screen, screen.statusForeground);
    localBack(screen, screen.statusBackground);
  }
  TextConsole& con = screen.console();
  con.clearWindow();
  if (!screenOn(screen)) {
    std::string_view title = programTitle;
    con.gotoXY((TextConsole::columns - static_cast<int>(title.size())) / 2, offNoticeTitleRow);
    con.write(title);
    con.gotoXY(offNoticeColumn, offNoticeRow);
    con.write(offNotice);
    con.gotoXY(1, 1);
  }
}

void doorClearEol(Screen& screen) {
  if (reading(screen)) return;
  if (remote(screen)) sendRemote(screen, std::string{ascii::escape, '[', 'K'});
  screen.console().clearEol();
}

void localFore(Screen& screen, int colour) {
  if (screen.colorOn) screen.console().setForeground(static_cast<std::uint8_t>(colour));
  screen.term.localForeNow = static_cast<std::uint8_t>(colour);
}

void localBack(Screen& screen, int colour) {
  if (screen.colorOn) screen.console().setBackground(static_cast<std::uint8_t>(colour));
  screen.term.localBackNow = static_cast<std::uint8_t>(colour);
}

void carrierLost(Screen& screen) {
  noteEndReason(screen.sessionLog, EndReason::hangUp);
  TextConsole& con = screen.console();
  con.newLine();
  con.write("Carrier Dropped, returning to BBS.");
  con.newLine();
  endProgram(0);
}

}  // namespace bh
