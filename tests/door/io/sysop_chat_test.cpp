#include "door/io/sysop_chat.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <deque>
#include <functional>
#include <random>
#include <string>

#include "door/run/program_exit.h"
#include "door/io/key_input.h"
#include "support/test_door.h"

namespace bh {
namespace {

const std::string header =
    " The King wants to chat with you.           [ESC] to exit.                      ";
constexpr char marker = '\xAF';

// The caller's screen: what the bytes sent to the caller draw on an ANSI
// terminal.
class CallerScreen {
 public:
  // What the terminal draws for the marker byte.
  static std::uint32_t markerGlyph() {
    static const std::uint32_t glyph = [] {
      VTerm* vt = vterm_new(1, 2);
      vterm_set_utf8(vt, 0);
      VTermScreen* s = vterm_obtain_screen(vt);
      vterm_screen_reset(s, 1);
      vterm_input_write(vt, "\xAF", 1);
      VTermScreenCell cell;
      vterm_screen_get_cell(s, VTermPos{0, 0}, &cell);
      const std::uint32_t ch = cell.chars[0];
      vterm_free(vt);
      return ch;
    }();
    return glyph;
  }

  CallerScreen() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~CallerScreen() { vterm_free(vt_); }
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // Row 1..25, printable ASCII as itself, the chat marker as '>' and
  // anything else as '?'.
  std::string row(int r) {
    std::string s;
    for (int c = 0; c < 80; ++c) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
      const std::uint32_t ch = cell.chars[0];
      if (ch == 0) {
        s.push_back(' ');
      } else if (ch == markerGlyph()) {
        s.push_back('>');
      } else {
        s.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?');
      }
    }
    return s;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
};

// A caller at a prompt with a trailing page (the board screen's), the sysop
// at the local keyboard. The script hands over one key at a time, from
// whichever side, whenever both are idle; a check in the script runs when
// every key before it has been taken.
struct ChatDoor : TestDoor {
  struct Step {
    bool fromCaller = false;
    std::string bytes;  // one key; two bytes for an extended local key
    std::function<void()> check;
    std::function<bool()> until;  // the script waits here until this holds
  };
  std::deque<Step> script;
  int pagesDrawn = 0;
  bool callerByteSent = false;
  static int* pageCounter;

  ChatDoor() {
    ctx.door.localMode = false;
    ctx.door.statusLineOn = false;
    ctx.door.minutesLeft = 60;
    ctx.keys.startHour = 10;
    console.setWindow(1, 1, 80, 24);
    ctx.trailingPages[6] = [] { ++*pageCounter; };
    pageCounter = &pagesDrawn;
    keyboard.onEmpty([this] { next(); });
  }

  void sysop(std::string_view keys) {
    for (char c : keys) script.push_back({false, std::string(1, c), nullptr, nullptr});
  }
  void caller(std::string_view keys) {
    for (char c : keys) script.push_back({true, std::string(1, c), nullptr, nullptr});
  }
  // Several bytes that arrive together, as a terminal sends a cursor key.
  void callerSends(std::string_view bytes) { script.push_back({true, std::string(bytes), nullptr, nullptr}); }
  void extendedKey(std::uint8_t scanCode) {
    script.push_back({false, std::string{'\0', static_cast<char>(scanCode)}, nullptr, nullptr});
  }
  void functionKey(int n) {
    script.push_back({false, std::string{'\0', static_cast<char>(scan::f1 + n - 1)}, nullptr, nullptr});
  }
  void then(std::function<void()> check) { script.push_back({false, "", std::move(check), nullptr}); }
  void waitUntil(std::function<bool()> until) { script.push_back({false, "", nullptr, std::move(until)}); }

  void next() {
    // A caller's byte is read in the same poll that asks the keyboard; a
    // local key pushed then would replace it, so that poll is let pass.
    if (callerByteSent) {
      callerByteSent = false;
      return;
    }
    if (!serial.input.empty() || script.empty()) return;
    if (script.front().until && !script.front().until()) return;
    Step s = std::move(script.front());
    script.pop_front();
    if (s.until) {
      next();
    } else if (s.check) {
      s.check();
      next();
    } else if (s.fromCaller) {
      serial.type(s.bytes);
      callerByteSent = true;
    } else {
      keyboard.push(s.bytes);
    }
  }

  // F2 at the prompt, then the script, then 'q' answers the prompt.
  void runChat() {
    ctx.keys.helpPage = 6;
    script.push_front({false, std::string{'\0', static_cast<char>(scan::f1 + 1)}, nullptr, nullptr});
    sysop("q");
    EXPECT_EQ(hotKey(ctx.keyWait, keySet("Q")), 'Q');
  }

  std::string chatRow(int r) { return console.rowText(r); }
  std::string callerRow(int r) {
    CallerScreen s;
    s.feed(serial.sent);
    return s.row(r);
  }
  std::pair<int, int> cursor() { return {console.whereX(), console.whereY()}; }
};
int* ChatDoor::pageCounter = nullptr;

std::string line(std::string_view text) {
  std::string s(text);
  s.resize(80, ' ');
  return s;
}
std::string chatLine(std::string_view text) { return line(std::string(1, marker) + std::string(text)); }

TEST(SysopChat, OpensOverRowsTwentyToTwentyFourOnBothSides) {
  ChatDoor d;
  d.then([&] {
    EXPECT_EQ(d.chatRow(20), header);
    for (int col = 1; col <= 80; ++col) EXPECT_EQ(d.console.cell(col, 20).attr, 0x74) << col;
    for (int r = 21; r <= 24; ++r) EXPECT_EQ(d.chatRow(r), chatLine("")) << r;
    EXPECT_EQ(d.cursor(), std::make_pair(2, 21));
    EXPECT_EQ(d.callerRow(20), header);
    for (int r = 21; r <= 24; ++r) EXPECT_EQ(d.callerRow(r), line(">")) << r;
    EXPECT_TRUE(d.serial.sent.starts_with("\x1b[20;1f\x1b[31;47m" + header + "\x1b[1;37;40m"));
  });
  d.sysop("\x1b");
  d.runChat();
  EXPECT_EQ(d.pagesDrawn, 1);
}

TEST(SysopChat, ColoursChangeOnlyAtTheFirstKeyOfEachTurn) {
  ChatDoor d;
  d.sysop("ab");
  d.caller("cd");
  d.sysop("e");
  d.then([&] {
    const std::uint8_t want[] = {0x0F, 0x0F, 0x0E, 0x0E, 0x0F};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.console.cell(2 + i, 21).attr, want[i]) << i;
    EXPECT_EQ(d.chatRow(21), chatLine("abcde"));
    EXPECT_EQ(d.callerRow(21), line(">abcde"));
  });
  d.sysop("\x1b");
  d.runChat();
  EXPECT_NE(d.serial.sent.find("ab\x1b[33mcd\x1b[37me"), std::string::npos);
}

TEST(SysopChat, BackspaceErasesTheLastCharacterButNotTheMarker) {
  ChatDoor d;
  d.sysop("\b\b");
  d.then([&] {
    EXPECT_EQ(d.cursor(), std::make_pair(2, 21));
    EXPECT_EQ(d.chatRow(21), chatLine(""));
  });
  d.caller("abc\bd");
  d.then([&] {
    EXPECT_EQ(d.chatRow(21), chatLine("abd"));
    EXPECT_EQ(d.callerRow(21), line(">abd"));
    EXPECT_EQ(d.cursor(), std::make_pair(5, 21));
  });
  d.sysop("\x1b");
  d.runChat();
}

TEST(SysopChat, AWordPastColumnSeventyFiveMovesToTheNextLine) {
  ChatDoor d;
  const std::string first(58, 'x');  // then the space in column 60
  d.sysop(first + " abc\bdefghijklmnop");
  d.then([&] {
    EXPECT_EQ(d.chatRow(21), chatLine(first));
    EXPECT_EQ(d.chatRow(22), chatLine("abdefghijklmnop"));
    EXPECT_EQ(d.callerRow(21), line(">" + first));
    EXPECT_EQ(d.callerRow(22), line(">abdefghijklmnop"));
    EXPECT_EQ(d.cursor(), std::make_pair(17, 22));
  });
  // The moved word keeps growing with no space on its new line: it is not
  // moved again, the line simply continues on the next one.
  const std::string more(59, 'z');
  d.sysop(more + "!");
  d.then([&] {
    EXPECT_EQ(d.chatRow(22), chatLine("abdefghijklmnop" + more));
    EXPECT_EQ(d.chatRow(23), chatLine("!"));
  });
  d.sysop("\x1b");
  d.runChat();
}

TEST(SysopChat, ALineWithoutASpaceContinuesOnTheNextLine) {
  ChatDoor d;
  const std::string full(74, 'y');
  d.caller(full);
  d.then([&] {
    EXPECT_EQ(d.chatRow(21), chatLine(full));
    EXPECT_EQ(d.cursor(), std::make_pair(2, 22));
  });
  d.caller("w");
  d.then([&] { EXPECT_EQ(d.chatRow(22), chatLine("w")); });
  d.sysop("\x1b");
  d.runChat();
}

TEST(SysopChat, EnterCyclesThroughTheFourLines) {
  ChatDoor d;
  d.sysop("one\rtwo\rthree\rfour");
  d.then([&] {
    EXPECT_EQ(d.chatRow(22), chatLine("two"));
    EXPECT_EQ(d.chatRow(24), chatLine("four"));
  });
  d.sysop("\r");  // Enter on row 24: back to a cleared row 21
  d.then([&] {
    EXPECT_EQ(d.cursor(), std::make_pair(2, 21));
    EXPECT_EQ(d.chatRow(21), chatLine(""));
    EXPECT_EQ(d.chatRow(22), chatLine("two"));
  });
  d.caller("five\r");  // Enter on row 21: rows 22-24 cleared
  d.then([&] {
    EXPECT_EQ(d.cursor(), std::make_pair(2, 22));
    EXPECT_EQ(d.chatRow(21), chatLine("five"));
    for (int r = 22; r <= 24; ++r) EXPECT_EQ(d.chatRow(r), chatLine("")) << r;
    EXPECT_EQ(d.callerRow(21), line(">five"));
    for (int r = 22; r <= 24; ++r) EXPECT_EQ(d.callerRow(r), line(">")) << r;
  });
  d.sysop("\x1b");
  d.runChat();
}

TEST(SysopChat, CursorKeysTypeNothingAndALoneEscStillEnds) {
  ChatDoor d;
  d.idle.advanceClock(&d.clock);  // a lone ESC waits for the rest of a key
  d.caller("a");
  for (const char* key : {"\x1b[A", "\x1b[B", "\x1bOC", "\x1b[1;5D", "\x1b[H"}) d.callerSends(key);
  d.caller("b");
  for (std::uint8_t key : {scan::up, scan::down, scan::left, scan::right}) d.extendedKey(key);
  d.sysop("c");
  d.then([&] {
    EXPECT_EQ(d.chatRow(21), chatLine("abc"));
    EXPECT_EQ(d.callerRow(21), line(">abc"));
    EXPECT_TRUE(d.ctx.keys.inChat);
  });
  d.caller("\x1b");
  d.then([&] { EXPECT_FALSE(d.ctx.keys.inChat); });
  d.runChat();
  // Outside the chat the arrows are the board's digits again.
  d.serial.type("\x1b[A");
  EXPECT_EQ(getKey(d.ctx.keyWait), '8');
  d.keyboard.push(std::string{'\0', static_cast<char>(scan::left)});
  EXPECT_EQ(getKey(d.ctx.keyWait), '4');
}

TEST(SysopChat, EscFromEitherSideClearsTheRowsAndThePromptRepaintsItsPage) {
  for (bool callerEnds : {false, true}) {
    ChatDoor d;
    d.clock.set(14, 41, 30);
    d.ctx.keys.lastActivity = 0;
    d.sysop("hello\r");
    if (callerEnds) {
      d.caller("bye\x1b");
    } else {
      d.sysop("\x1b");
    }
    d.then([&] {
      for (int r = 20; r <= 24; ++r) {
        EXPECT_EQ(d.chatRow(r), line("")) << r;
        EXPECT_EQ(d.callerRow(r), line("")) << r;
      }
      EXPECT_EQ(d.cursor(), std::make_pair(1, 20));
      EXPECT_FALSE(d.ctx.keys.inChat);
      EXPECT_EQ(d.ctx.keys.lastActivity, 14 * 60 + 41);
      EXPECT_EQ(d.ctx.term.remoteFore, 7);
      EXPECT_EQ(d.ctx.term.remoteBack, 0);
      EXPECT_EQ(d.pagesDrawn, 1);
    });
    d.runChat();
  }
}

TEST(SysopChat, F2OnlyOpensAChatAtAPromptWithAPageAndNeverInsideOne) {
  ChatDoor d;
  d.functionKey(2);  // inside the chat: ignored
  d.sysop("x");
  d.then([&] { EXPECT_EQ(d.chatRow(21), chatLine("x")); });
  d.sysop("\x1b");
  d.runChat();
  EXPECT_EQ(d.pagesDrawn, 1);
  EXPECT_EQ(d.serial.sent.find(header), d.serial.sent.rfind(header));

  ChatDoor idle;  // no page number: no chat
  idle.functionKey(2);
  idle.sysop("k");
  EXPECT_EQ(getKey(idle.ctx.keyWait), 'k');
  EXPECT_EQ(idle.serial.sent, "");
}

TEST(SysopChat, NoInactivityTimeoutWhileItRuns) {
  ChatDoor d;
  d.ctx.door.statusLineOn = true;
  d.ctx.door.minutesLeft = 600;
  long ms = 0;
  d.keyboard.onEmpty([&] {
    d.clock.advance(1);
    ++ms;
    d.next();
  });
  d.waitUntil([&] { return ms >= 5 * 60 * 1000; });
  d.sysop("\x1b");
  d.runChat();
  EXPECT_EQ(d.pagesDrawn, 1);
  EXPECT_EQ(d.ctx.keys.lastActivity, 10 * 60 + 5);
}

TEST(SysopChat, ALineFeedMovesDownButNeverScrollsTheScreen) {
  ChatDoor d;
  d.caller("a\n");
  d.then([&] { EXPECT_EQ(d.cursor(), std::make_pair(3, 22)); });
  d.caller("\rb\rc\n\n");  // Enter on 22 and 23, then line feeds on row 24
  d.then([&] {
    EXPECT_EQ(d.chatRow(20), header);
    EXPECT_EQ(d.callerRow(20), header);
    EXPECT_EQ(d.chatRow(24), chatLine("c"));
    EXPECT_EQ(d.cursor(), std::make_pair(3, 24));
  });
  // A word is never written again with a line feed in it: "q", a line feed
  // to row 22, then letters past column 75 move the word to row 23.
  d.caller("\r" + std::string(60, 'x') + " q\nrstuvwxyzabcdefg");
  d.then([&] {
    EXPECT_EQ(d.chatRow(21), chatLine(std::string(60, 'x') + " q"));
    EXPECT_EQ(d.chatRow(22), chatLine(""));
    EXPECT_EQ(d.chatRow(23), chatLine("qrstuvwxyzabcdefg"));
    EXPECT_EQ(d.cursor(), std::make_pair(19, 23));
  });
  d.sysop("\x1b");
  d.runChat();
}

TEST(SysopChat, AnyFloodOfCallerBytesStaysInsideTheChatRows) {
  ChatDoor d;
  for (int r = 1; r <= 19; ++r) {
    d.console.gotoXY(1, r);
    d.console.write(std::string(80, static_cast<char>('A' + r)));
  }
  std::mt19937 random(20261222);
  std::string flood;
  for (int i = 0; i < 20000; ++i) {
    char c = static_cast<char>(random() % 256);
    flood.push_back(c == '\x1b' ? ' ' : c);
  }
  flood += std::string(5000, 'w') + "\n\n\n\n\r\r\b\b\b";
  d.caller(flood);
  d.then([&] {
    EXPECT_GE(d.console.whereY(), 21);
    EXPECT_LE(d.console.whereY(), 24);
  });
  d.caller(std::string(50, '\x1b'));  // the first ends the chat; the rest are keys at the prompt
  d.runChat();
  for (int r = 1; r <= 19; ++r) EXPECT_EQ(d.chatRow(r), std::string(80, static_cast<char>('A' + r))) << r;
  EXPECT_EQ(d.pagesDrawn, 1);
}

}  // namespace
}  // namespace bh
