// The sysop chat. The chat lines are rows 21-24 with a marker in column 1;
// after row 24 the chat returns to a cleared row 21, and arriving on row 22
// clears rows 22-24, so an old line lasts one more cycle.
#include "door/io/sysop_chat.h"

#include <string>

#include "door/io/key_wait.h"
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

int column(KeyWait& wait) { return wait.screen.console().whereX(); }
int row(KeyWait& wait) { return wait.screen.console().whereY(); }

void writeByte(KeyWait& wait, std::uint8_t b) {
  const char c = static_cast<char>(b);
  doorWrite(wait.screen, std::string_view(&c, 1));
}

struct ChatLine {
  bool lastFromCaller = false;
  int wrapColumn = 0;  // the column after the last space on this line; 0 = none
  std::string word;    // typed since the last space or Enter
};

void enterKey(KeyWait& wait, ChatLine& line) {
  if (row(wait) == lastChatRow) {
    chatNewLine(wait, false);
  } else {
    writeByte(wait, ascii::lineFeed);
    if (row(wait) == firstChatRow + 1) chatNewLine(wait, false);
  }
  doorGoto(wait.screen, 2, row(wait));
  line.wrapColumn = 0;
  line.word.clear();
}

void wrapIfFull(KeyWait& wait, ChatLine& line) {
  if (column(wait) <= wrapBeyond) return;
  if (line.wrapColumn != 0) {
    while (column(wait) > line.wrapColumn && column(wait) > 2) doorWrite(wait.screen, "\b \b");
    chatNewLine(wait, true);
    doorWrite(wait.screen, line.word);
    // The space it wrapped at is on the line above; the new line has none yet.
    line.wrapColumn = 0;
  } else {
    chatNewLine(wait, true);
    doorGoto(wait.screen, 2, row(wait));
  }
}

// One key of the chat; false once it was ESC.
bool chatKey(KeyWait& wait, ChatLine& line, std::uint8_t key) {
  if (wait.keys.keyFromRemote != line.lastFromCaller) {
    line.lastFromCaller = wait.keys.keyFromRemote;
    setFore(wait.screen, line.lastFromCaller ? callerColour : sysopColour);
  }
  const bool echo = key == key::backspace ? column(wait) > 2
                                          // A line feed on the last row would scroll the game screen.
                                          : !(key == ascii::lineFeed && row(wait) == lastChatRow);
  if (echo) writeByte(wait, key);

  if (key == key::backspace) {
    doorWrite(wait.screen, " \b");
    if (!line.word.empty()) line.word.pop_back();
  } else if (key == key::enter) {
    enterKey(wait, line);
  } else if (key == ' ') {
    line.wrapColumn = column(wait);
    line.word.clear();
  } else if (key != ascii::lineFeed && line.word.size() < maxWordLength) {
    // A line feed is no part of a word: written again after a wrap it would
    // move the chat off its line.
    line.word.push_back(static_cast<char>(key));
  }
  wrapIfFull(wait, line);
  return key != key::escape;
}

// The chat in the screen-reader mode: plain lines, each begun with who
// speaks; a change of speaker begins a new line.
void readingChat(KeyWait& wait) {
  sayLine(wait.screen, "The sysop wants to chat with you. ESC ends the chat.");
  enum class Speaker { nobody, sysop, caller } speaker = Speaker::nobody;
  std::size_t lineLength = 0;
  for (std::uint8_t key = getKey(wait); key != key::escape; key = getKey(wait)) {
    const Speaker from = wait.keys.keyFromRemote ? Speaker::caller : Speaker::sysop;
    if (key == key::enter || key == ascii::lineFeed) {
      if (speaker != Speaker::nobody) sayLine(wait.screen, "");
      speaker = Speaker::nobody;
      continue;
    }
    if (key == key::backspace || key == key::del) {
      if (from == speaker && lineLength > 0) {
        sayText(wait.screen, "\b \b");
        --lineLength;
      }
      continue;
    }
    if (key < ' ') continue;
    if (from != speaker) {
      if (speaker != Speaker::nobody) sayLine(wait.screen, "");
      sayText(wait.screen, from == Speaker::caller ? "You: " : "Sysop: ");
      speaker = from;
      lineLength = 0;
    }
    sayText(wait.screen, std::string(1, static_cast<char>(key)));
    ++lineLength;
  }
  if (speaker != Speaker::nobody) sayLine(wait.screen, "");
  sayLine(wait.screen, "The chat has ended.");
}

}  // namespace

void chatClearRows(KeyWait& wait, int fromColumn, int firstRow, int lastRow) {
  for (int r = firstRow; r <= lastRow; ++r) {
    doorGoto(wait.screen, fromColumn, r);
    doorClearEol(wait.screen);
  }
}

void chatNewLine(KeyWait& wait, bool wrapping) {
  if (row(wait) == lastChatRow) {
    chatClearRows(wait, 1, firstChatRow, firstChatRow);
    doorWrite(wait.screen, marker);
    doorGoto(wait.screen, 1, firstChatRow);
    doorWrite(wait.screen, marker);
  } else if (wrapping) {
    doorWriteLine(wait.screen, "");
  }
  if (wrapping && (row(wait) == lastChatRow - 1 || row(wait) == lastChatRow)) doorWrite(wait.screen, marker);
  if (row(wait) == firstChatRow + 1) {
    chatClearRows(wait, 2, firstChatRow + 1, lastChatRow);
    doorGoto(wait.screen, 1, lastChatRow - 1);
    doorWrite(wait.screen, marker);
    doorGoto(wait.screen, 1, lastChatRow);
    doorWrite(wait.screen, marker);
    doorGoto(wait.screen, 2, firstChatRow + 1);
  }
}

void sysopChat(KeyWait& wait) {
  wait.keys.inChat = true;
  if (readingMode(wait.screen)) {
    readingChat(wait);
    wait.keys.lastActivity = minuteOfDay(wait);
    wait.keys.inChat = false;
    return;
  }
  doorGoto(wait.screen, 1, headerRow);
  setColours(wait.screen, 4, 7);
  doorWrite(wait.screen, header);
  setColours(wait.screen, sysopColour, 0);
  chatClearRows(wait, 1, firstChatRow, lastChatRow);
  for (int r = firstChatRow; r <= lastChatRow; ++r) {
    doorGoto(wait.screen, 1, r);
    doorWrite(wait.screen, marker);
  }
  doorGoto(wait.screen, 2, firstChatRow);
  setFore(wait.screen, sysopColour);

  ChatLine line;
  while (chatKey(wait, line, getKey(wait))) {
  }

  setColours(wait.screen, 7, 0);
  chatClearRows(wait, 1, headerRow, lastChatRow);
  wait.keys.lastActivity = minuteOfDay(wait);
  doorGoto(wait.screen, 1, headerRow);
  wait.keys.inChat = false;
}

}  // namespace bh
