// The sysop chat. The chat lines are rows 21-24 with a marker in column 1;
// after row 24 the chat returns to a cleared row 21, and arriving on row 22
// clears rows 22-24, so an old line lasts one more cycle.
#include "door/io/sysop_chat.h"

#include <string>

#include "context.h"
#include "door/io/colour_output.h"
#include "door/io/door_timers.h"
#include "door/io/key_input.h"
#include "door/io/reading_output.h"
#include "platform/control_codes.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr int headerRow = 20, firstChatRow = 21, lastChatRow = 24;
// Typing beyond this column wraps to the next chat line.
constexpr int wrapBeyond = 75;
constexpr std::size_t maxWordLength = 255;
constexpr int sysopColour = 15, callerColour = 14;
constexpr const char* marker = "\xAF";  // >>
constexpr const char* header =
    " The King wants to chat with you.           [ESC] to exit.                      ";
static_assert(std::char_traits<char>::length(header) == 80);

int column(Context& ctx) { return ctx.console().whereX(); }
int row(Context& ctx) { return ctx.console().whereY(); }

void writeByte(Context& ctx, std::uint8_t b) {
  const char c = static_cast<char>(b);
  doorWrite(ctx.screen, std::string_view(&c, 1));
}

struct ChatLine {
  bool lastFromCaller = false;
  int wrapColumn = 0;  // the column after the last space on this line; 0 = none
  std::string word;    // typed since the last space or Enter
};

void enterKey(Context& ctx, ChatLine& line) {
  if (row(ctx) == lastChatRow) {
    chatNewLine(ctx, false);
  } else {
    writeByte(ctx, ascii::lineFeed);
    if (row(ctx) == firstChatRow + 1) chatNewLine(ctx, false);
  }
  doorGoto(ctx.screen, 2, row(ctx));
  line.wrapColumn = 0;
  line.word.clear();
}

void wrapIfFull(Context& ctx, ChatLine& line) {
  if (column(ctx) <= wrapBeyond) return;
  if (line.wrapColumn != 0) {
    while (column(ctx) > line.wrapColumn && column(ctx) > 2) doorWrite(ctx.screen, "\b \b");
    chatNewLine(ctx, true);
    doorWrite(ctx.screen, line.word);
    // The space it wrapped at is on the line above; the new line has none yet.
    line.wrapColumn = 0;
  } else {
    chatNewLine(ctx, true);
    doorGoto(ctx.screen, 2, row(ctx));
  }
}

// One key of the chat; false once it was ESC.
bool chatKey(Context& ctx, ChatLine& line, std::uint8_t key) {
  if (ctx.keys.keyFromRemote != line.lastFromCaller) {
    line.lastFromCaller = ctx.keys.keyFromRemote;
    setFore(ctx.screen, line.lastFromCaller ? callerColour : sysopColour);
  }
  const bool echo = key == key::backspace ? column(ctx) > 2
                                          // A line feed on the last row would scroll the game screen.
                                          : !(key == ascii::lineFeed && row(ctx) == lastChatRow);
  if (echo) writeByte(ctx, key);

  if (key == key::backspace) {
    doorWrite(ctx.screen, " \b");
    if (!line.word.empty()) line.word.pop_back();
  } else if (key == key::enter) {
    enterKey(ctx, line);
  } else if (key == ' ') {
    line.wrapColumn = column(ctx);
    line.word.clear();
  } else if (key != ascii::lineFeed && line.word.size() < maxWordLength) {
    // A line feed is no part of a word: written again after a wrap it would
    // move the chat off its line.
    line.word.push_back(static_cast<char>(key));
  }
  wrapIfFull(ctx, line);
  return key != key::escape;
}

// The chat in the screen-reader mode: plain lines, each begun with who
// speaks; a change of speaker begins a new line.
void readingChat(Context& ctx) {
  sayLine(ctx.screen, "The sysop wants to chat with you. ESC ends the chat.");
  enum class Speaker { nobody, sysop, caller } speaker = Speaker::nobody;
  std::size_t lineLength = 0;
  for (std::uint8_t key = getKey(ctx); key != key::escape; key = getKey(ctx)) {
    const Speaker from = ctx.keys.keyFromRemote ? Speaker::caller : Speaker::sysop;
    if (key == key::enter || key == ascii::lineFeed) {
      if (speaker != Speaker::nobody) sayLine(ctx.screen, "");
      speaker = Speaker::nobody;
      continue;
    }
    if (key == key::backspace || key == key::del) {
      if (from == speaker && lineLength > 0) {
        sayText(ctx.screen, "\b \b");
        --lineLength;
      }
      continue;
    }
    if (key < ' ') continue;
    if (from != speaker) {
      if (speaker != Speaker::nobody) sayLine(ctx.screen, "");
      sayText(ctx.screen, from == Speaker::caller ? "You: " : "Sysop: ");
      speaker = from;
      lineLength = 0;
    }
    sayText(ctx.screen, std::string(1, static_cast<char>(key)));
    ++lineLength;
  }
  if (speaker != Speaker::nobody) sayLine(ctx.screen, "");
  sayLine(ctx.screen, "The chat has ended.");
}

}  // namespace

void chatClearRows(Context& ctx, int fromColumn, int firstRow, int lastRow) {
  for (int r = firstRow; r <= lastRow; ++r) {
    doorGoto(ctx.screen, fromColumn, r);
    doorClearEol(ctx.screen);
  }
}

void chatNewLine(Context& ctx, bool wrapping) {
  if (row(ctx) == lastChatRow) {
    chatClearRows(ctx, 1, firstChatRow, firstChatRow);
    doorWrite(ctx.screen, marker);
    doorGoto(ctx.screen, 1, firstChatRow);
    doorWrite(ctx.screen, marker);
  } else if (wrapping) {
    doorWriteLine(ctx.screen, "");
  }
  if (wrapping && (row(ctx) == lastChatRow - 1 || row(ctx) == lastChatRow)) doorWrite(ctx.screen, marker);
  if (row(ctx) == firstChatRow + 1) {
    chatClearRows(ctx, 2, firstChatRow + 1, lastChatRow);
    doorGoto(ctx.screen, 1, lastChatRow - 1);
    doorWrite(ctx.screen, marker);
    doorGoto(ctx.screen, 1, lastChatRow);
    doorWrite(ctx.screen, marker);
    doorGoto(ctx.screen, 2, firstChatRow + 1);
  }
}

void sysopChat(Context& ctx) {
  ctx.keys.inChat = true;
  if (readingMode(ctx.screen)) {
    readingChat(ctx);
    ctx.keys.lastActivity = minuteOfDay(ctx);
    ctx.keys.inChat = false;
    return;
  }
  doorGoto(ctx.screen, 1, headerRow);
  setColours(ctx.screen, 4, 7);
  doorWrite(ctx.screen, header);
  setColours(ctx.screen, sysopColour, 0);
  chatClearRows(ctx, 1, firstChatRow, lastChatRow);
  for (int r = firstChatRow; r <= lastChatRow; ++r) {
    doorGoto(ctx.screen, 1, r);
    doorWrite(ctx.screen, marker);
  }
  doorGoto(ctx.screen, 2, firstChatRow);
  setFore(ctx.screen, sysopColour);

  ChatLine line;
  while (chatKey(ctx, line, getKey(ctx))) {
  }

  setColours(ctx.screen, 7, 0);
  chatClearRows(ctx, 1, headerRow, lastChatRow);
  ctx.keys.lastActivity = minuteOfDay(ctx);
  doorGoto(ctx.screen, 1, headerRow);
  ctx.keys.inChat = false;
}

}  // namespace bh
