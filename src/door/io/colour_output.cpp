// The caller's terminal and the local console kept in step. The caller gets
// ANSI sequences built from what it was last sent (TerminalState); the local
// console is written directly, or through the ANSI interpreter for raw art.
#include "door/io/colour_output.h"

#include <algorithm>
#include <array>
#include <string>

#include "context.h"
#include "door/io/serial_layer.h"
#include "door/io/text_format.h"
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

void sendSgr(Context& ctx, const std::string& parameters) {
  sendRemote(ctx, std::string{ascii::escape, '['} + parameters + "m");
}

const ColourCode* findCode(char code) {
  for (const auto& c : colourCodes) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

bool remote(const Context& ctx) { return !ctx.door.localMode; }
// The screen-reader mode draws no screen: colours, cursor moves and clears
// never go out, and text only when it is said.
bool reading(const Context& ctx) { return ctx.door.screenReader; }
bool silenced(const Context& ctx) { return ctx.door.screenReader && ctx.term.saying == 0; }
bool screenOn(const Context& ctx) { return !ctx.door.localScreenOff; }

// Local side of a write while the screen is off: the cursor moves as if the
// text had been drawn, when the new column is still inside the window.
void skipLocal(Context& ctx, std::size_t length) {
  TextConsole& con = ctx.console();
  if (length > static_cast<std::size_t>(TextConsole::columns)) return;
  con.gotoXY(con.whereX() + static_cast<int>(length), con.whereY());
}

void codedWriteThen(Context& ctx, std::string_view text, void (*writeRest)(Context&, std::string_view)) {
  text = text.substr(0, maxTextLength);
  for (auto p = text.find(colourCodeMark); p != std::string_view::npos; p = text.find(colourCodeMark)) {
    doorWrite(ctx, text.substr(0, p));
    if (p + 1 < text.size()) {
      if (const ColourCode* c = findCode(text[p + 1])) setFore(ctx, c->colour);
    }
    text = text.substr(std::min(p + 2, text.size()));
  }
  writeRest(ctx, text);
}

}  // namespace

void sendRemote(Context& ctx, std::string_view bytes) {
  if (!remote(ctx)) return;
  SerialLayer& port = ctx.serial();
  if (!port.commCarrier()) {
    // Once the program is on its way out, output to a caller who has gone
    // is dropped, so the exit steps (saving the player's record) still run.
    if (ctx.exit.running) return;
    carrierLost(ctx);
  }
  for (char c : bytes) port.commSend(static_cast<std::uint8_t>(c));
}

void doorWrite(Context& ctx, std::string_view text) {
  if (silenced(ctx)) return;
  text = text.substr(0, maxTextLength);
  if (remote(ctx)) sendRemote(ctx, text);
  if (!screenOn(ctx)) {
    skipLocal(ctx, text.size());
  } else if (ctx.term.ansiPassthrough) {
    ansiWrite(ctx, text);
  } else {
    ctx.console().write(text);
  }
}

void doorWriteLine(Context& ctx, std::string_view text) {
  if (silenced(ctx)) return;
  std::string line = cutText(text);
  line += "\r\n";
  if (remote(ctx)) sendRemote(ctx, line);
  if (!screenOn(ctx)) {
    skipLocal(ctx, line.size() - 2);
    ctx.console().newLine();
  } else if (ctx.term.ansiPassthrough) {
    ansiWrite(ctx, line);
  } else {
    ctx.console().write(std::string_view(line).substr(0, line.size() - 2));
    ctx.console().newLine();
  }
}

void codedWrite(Context& ctx, std::string_view text) { codedWriteThen(ctx, text, doorWrite); }
void codedWriteLine(Context& ctx, std::string_view text) { codedWriteThen(ctx, text, doorWriteLine); }

void setFore(Context& ctx, int colour) {
  TerminalState& t = ctx.term;
  if (reading(ctx) || colour < 0 || colour > maxFore || colour == t.remoteFore) return;
  if (screenOn(ctx)) localFore(ctx, colour);
  if (remote(ctx)) {
    if (colour == greyFore && t.remoteBack == blackBack) {
      sendSgr(ctx, "0");
    } else {
      const Prefix& p = prefixTable[classOf(colour)][classOf(t.remoteFore)];
      std::string parameters = p.text + foreNumber(colour);
      // Appended in two steps: GCC 12 at -O3 takes `";" + std::string&&` for an
      // overlapping copy (a false -Wrestrict inside <string>).
      if (p.resets && t.remoteBack != blackBack) (parameters += ';') += backNumber(t.remoteBack);
      sendSgr(ctx, parameters);
    }
  }
  t.remoteFore = static_cast<std::uint8_t>(colour);
}

void setBack(Context& ctx, int colour) {
  TerminalState& t = ctx.term;
  if (reading(ctx) || colour < 0 || colour > maxBack || colour == t.remoteBack) return;
  if (screenOn(ctx)) localBack(ctx, colour);
  t.remoteBack = static_cast<std::uint8_t>(colour);
  if (remote(ctx)) sendSgr(ctx, t.remoteFore == greyFore && colour == blackBack ? "0" : backNumber(colour));
}

void setColours(Context& ctx, int fore, int back) {
  TerminalState& t = ctx.term;
  if (reading(ctx) || fore < 0 || fore > maxFore || back < 0 || back > maxBack) return;
  bool foreDiffers = fore != t.remoteFore;
  bool backDiffers = back != t.remoteBack;
  if (!foreDiffers && !backDiffers) return;
  if (!foreDiffers) return setBack(ctx, back);
  if (!backDiffers) return setFore(ctx, fore);
  if (screenOn(ctx)) {
    localFore(ctx, fore);
    localBack(ctx, back);
  }
  if (remote(ctx)) {
    if (fore == greyFore && back == blackBack) {
      sendSgr(ctx, "0");
    } else {
      const Prefix& p = prefixTable[classOf(fore)][classOf(t.remoteFore)];
      std::string parameters = p.text + foreNumber(fore);
      if (!(p.resets && back == blackBack)) (parameters += ';') += backNumber(back);  // as in setFore
      sendSgr(ctx, parameters);
    }
  }
  t.remoteFore = static_cast<std::uint8_t>(fore);
  t.remoteBack = static_cast<std::uint8_t>(back);
}

void doorGoto(Context& ctx, int column, int row) {
  if (reading(ctx)) return;
  // Both are bytes, as the callers' positions always were.
  auto x = static_cast<std::uint8_t>(column);
  auto y = static_cast<std::uint8_t>(row);
  ctx.console().gotoXY(x, y);
  if (remote(ctx)) sendRemote(ctx, std::string{ascii::escape, '['} + std::to_string(y) + ";" + std::to_string(x) + "f");
}

void doorClearScreen(Context& ctx) {
  // ED, then CUP home: a VT-style terminal leaves the cursor where it was on
  // a clear, where ANSI.SYS and BBS terminals home it, and every screen's
  // first text after a clear is written at the cursor.
  if (reading(ctx)) return;
  if (remote(ctx)) sendRemote(ctx, std::string{ascii::escape, '[', '2', 'J', ascii::escape, '[', 'H'});
  if (!screenOn(ctx)) {
    localFore(ctx, ctx.door.statusForeground);
    localBack(ctx, ctx.door.statusBackground);
  }
  TextConsole& con = ctx.console();
  con.clearWindow();
  if (!screenOn(ctx)) {
    std::string_view title = programTitle;
    con.gotoXY((TextConsole::columns - static_cast<int>(title.size())) / 2, offNoticeTitleRow);
    con.write(title);
    con.gotoXY(offNoticeColumn, offNoticeRow);
    con.write(offNotice);
    con.gotoXY(1, 1);
  }
}

void doorClearEol(Context& ctx) {
  if (reading(ctx)) return;
  if (remote(ctx)) sendRemote(ctx, std::string{ascii::escape, '[', 'K'});
  ctx.console().clearEol();
}

void localFore(Context& ctx, int colour) {
  if (ctx.door.colorOn) ctx.console().setForeground(static_cast<std::uint8_t>(colour));
  ctx.term.localForeNow = static_cast<std::uint8_t>(colour);
}

void localBack(Context& ctx, int colour) {
  if (ctx.door.colorOn) ctx.console().setBackground(static_cast<std::uint8_t>(colour));
  ctx.term.localBackNow = static_cast<std::uint8_t>(colour);
}

void carrierLost(Context& ctx) {
  noteEndReason(ctx, EndReason::hangUp);
  TextConsole& con = ctx.console();
  con.newLine();
  con.write("Carrier Dropped, returning to BBS.");
  con.newLine();
  endProgram(0);
}

}  // namespace bh
