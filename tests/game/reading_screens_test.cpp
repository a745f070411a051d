// The screen-reader mode's readings: for each screen, the exact lines the
// caller is sent, and that nothing else reaches him (no escape sequence, no
// CP437 picture byte).
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "door/io/door_timers.h"
#include "door/io/status_line.h"
#include "door/io/sysop_chat.h"
#include "door/run/program_exit.h"
#include "door/start/caller_logon.h"
#include "game/deck.h"
#include "game/end_of_game.h"
#include "game/fill_phase.h"
#include "game/game_table.h"
#include "game/instructions.h"
#include "game/pair_phase.h"
#include "game/reading_view.h"
#include "game/title_screen.h"
#include "records/hall_of_kings.h"
#include "records/score_file.h"
#include "records/top_board.h"
#include "support/test_door.h"

namespace bh {
namespace {

namespace card {
// A card's code is 13 for each suit before its own, in the order Hearts, Diamonds, Clubs, Spades,
// plus the card's value from 1 to 13. So sevenC is 2 * 13 + 7 = 33 and queenS is 3 * 13 + 12 = 51.
constexpr int kingH = 13, kingD = 26, kingC = 39, kingS = 52, queenH = 12, queenD = 25, queenC = 38, queenS = 51;
constexpr int jackH = 11, jackD = 24, jackC = 37, jackS = 50, twoH = 2, fourH = 4, sixH = 6, nineH = 9;
constexpr int sevenC = 33, tenC = 36;
}  // namespace card

// A remote caller in screen-reader mode with a new deck, built afresh for each case. ctx refers
// into d and the keyboard's handler holds this, so d must be declared first and the object must
// stay where it was built.
struct ReadingDoor {
  TestDoor d;
  Context& ctx = d.ctx;
  int idlePolls = 0;

  ReadingDoor() {
    TestDoor::remote(d);
    ctx.door.screenReader = true;
    ctx.door.userFirstName = "ADA";
    ctx.door.userLastName = "THORNE";
    ctx.door.bbsName = "Test BBS";
    ctx.door.minutesLeft = 60;
    ctx.keys.startHour = 10;  // the test clock's time
    d.files.put("BHOLT.Ans", "\x1b[1;33mBrambleholt\xDB\r\n");
    // The caller's keys are taken in the poll before the keyboard's; the
    // run ends at the second poll that finds neither.
    d.keyboard.onEmpty([this] {
      if (!d.serial.input.empty()) {
        // Keys still waiting start the count again, so it takes two idle polls in a row to end the
        // run: the first brings idlePolls to 1, the second to 2.
        idlePolls = 0;
      } else if (++idlePolls > 1) {
        throw ScriptEnded{};
      }
    });
    // The deck must be there before a case's prepare runs, since hand() overwrites the current
    // card in it.
    newDeck(ctx.game);
  }
  // A card in a slot, as the game and the reading keep it.
  void put(int slot, int code) {
    // The three entries must change together: the rules see a filled slot and a face value, while
    // the reading needs the full code to name the suit, as in "7 of Clubs".
    ctx.game.slotFilled[slot] = true;
    ctx.game.slotValue[slot] = static_cast<std::int16_t>(faceValue(code));
    ctx.game.reading.slotCard[slot] = static_cast<std::int16_t>(code);
  }
  // Writes at the deck's current place, so a case that moves currentCard must do that first, or
  // the card lands at the old place.
  void hand(int code) { ctx.game.deck[ctx.game.currentCard] = static_cast<std::int16_t>(code); }
  void cursorOn(int slot) {
    ctx.game.cursorX = ctx.game.savedCursorX = static_cast<std::int16_t>(cursorXOfSlot(slot));
    ctx.game.cursorY = ctx.game.savedCursorY = static_cast<std::int16_t>(cursorYOfSlot(slot));
  }
  // The score files made, the player's record saved with these figures.
  void records(std::int32_t total = 0, std::int16_t games = 0) {
    // The files must exist before the load, and the figures are set between load and save so that
    // the saved record carries the case's numbers and not the loaded ones.
    prepareScoreFiles(ctx.playerRecords);
    loadPlayerRecord(ctx.playerRecords);
    ctx.records.playerTotal = total;
    ctx.records.playerGames = games;
    savePlayerRecord(ctx.playerRecords);
  }
  // What the caller was sent, line by line; a last piece without its line
  // end is a line too.
  std::vector<std::string> lines() const {
    // "A\r\n\r\nB" gives three lines, "A", "" and "B": an empty line counts, as the time limit's
    // case expects.
    std::vector<std::string> out;
    const std::string& sent = d.serial.sent;
    std::size_t start = 0;
    for (std::size_t end; (end = sent.find("\r\n", start)) != std::string::npos; start = end + 2)
      out.push_back(sent.substr(start, end - start));
    // Text that ends with its line end leaves start equal to the size, so no empty last line is
    // added.
    if (start < sent.size()) out.push_back(sent.substr(start));
    return out;
  }
};

// The full board the pairing cases start from: the face cards on the
// border, 4, 6, 10 and 9 inside.
void fullPairingBoard(ReadingDoor& r) {
  using namespace card;
  // Listed by slot, four to a row, so slot n is cards[n - 1]. Slots 6 and 7 hold 4 + 6 = 10, slot
  // 10 a lone 10, and slot 11 a 9 that finds no Ace: after two removals no pair is left.
  const int cards[16] = {kingH, queenH, queenD, kingD, jackH, fourH, sixH, jackD,
                         jackC, tenC,   nineH,  jackS, kingC, queenC, queenS, kingS};
  for (int slot = 1; slot <= slotCount; ++slot) r.put(slot, cards[slot - 1]);
  r.ctx.game.currentCard = 16;
}

// What a case shows: a game's step on the game's handle, or a records'
// panel or a door's check on the run.
struct ReadingShow {
  std::function<void(Context&)> onRun;
  // Neither constructor is explicit, so a row of the table can name a function such as fillPhase,
  // or give a lambda, directly. This one takes a step that wants the game's handle and passes it
  // the run's table.
  ReadingShow(void (*onTable)(GameTable&)) : onRun([onTable](Context& c) { onTable(c.table); }) {}
  // The constraint leaves functions that take a GameTable to the constructor above; without it
  // this template could be picked for them and fail to compile inside std::function.
  template <class F>
    requires std::invocable<F, Context&>
  ReadingShow(F f) : onRun(std::move(f)) {}
  void operator()(Context& c) const { onRun(c); }
};

// One row of the table, filled by position, so the order of the fields matters. A null prepare
// means that ReadingDoor's own set-up is enough, and lines must match the whole output, the echo
// of typed entries included.
struct ReadingScreenCase {
  const char* what;
  std::function<void(ReadingDoor&)> prepare;
  ReadingShow show;
  const char* keys;  // typed by the caller
  std::vector<std::string> lines;
};

const std::string emptyReadingRow = "empty, empty, empty, empty.";

std::vector<ReadingScreenCase> readingScreenCases() {
  using namespace card;
  return {
      {"the title, and a key that does nothing there", nullptr, titleScreen, "y\r",
       {"Test BBS presents Brambleholt, Version 1.13.",
        "Brambleholt: Kings to the corners, pairs of ten off the board",
        "A card solitaire door, made for every BBS that keeps its lights on",
        "Screen reader mode: each change is said in a line; cards go by slot number.",
        "Press <ENTER> To Continue", "The key Y does nothing here."}},
      {"a card dealt and placed by its slot's number",
       [](ReadingDoor& r) { r.hand(sevenC); },
       [](Context& c) {
         // The filling phase does not announce the card by itself when it starts, as the cases
         // that run it alone show, so the first expected line comes from this call.
         tellCardInHand(c.table);
         fillPhase(c.table);
       },
       "7\r", {"You hold the 7 of Clubs. 51 cards left.", "7", "7 of Clubs to slot 7, row 2, column 3."}},
      {"the card in hand said again after a sysop chat (key 3)", [](ReadingDoor& r) { r.hand(sevenC); }, fillPhase,
       "\x03" "7\r", {"You hold the 7 of Clubs. 51 cards left.", "7", "7 of Clubs to slot 7, row 2, column 3."}},
      {"slots that do not exist, and two for one card",
       [](ReadingDoor& r) { r.hand(sevenC); }, fillPhase, "17\r0\r123\r3 4\r3\r",
       {"17", "slot 17 does not exist; slots are 1 to 16.", "0", "slot 0 does not exist; slots are 1 to 16.", "123",
        "slot 123 does not exist; slots are 1 to 16.", "3 4", "Name one slot for the card in hand.", "3",
        "7 of Clubs to slot 3, row 1, column 3."}},
      {"keys that do nothing once a card is down",
       [](ReadingDoor& r) {
         // Moved before hand(), which writes at this place. With the second card in hand one is
         // already down, so S gets its refusal; the line feed typed after x gets no line at all.
         r.ctx.game.currentCard = 2;
         r.hand(sevenC);
       },
       fillPhase, "x\nS7\r",
       {"The key X does nothing here.",
        "I, S and H work only before the first card is placed.", "7",
        "7 of Clubs to slot 7, row 2, column 3."}},
      {"a King refused an inner slot and a taken corner",
       [](ReadingDoor& r) {
         // Slots 4 and 13 stay free so that the refusal at slot 1 has exactly two corners to
         // offer. Slot 1 gets a 2 here as well, which the King of Diamonds then replaces.
         for (int slot = 1; slot <= slotCount; ++slot)
           if (slot != 4 && slot != 13) r.put(slot, twoH);
         r.put(1, kingD);
         r.hand(kingH);
       },
       fillPhase, "6\r1\r4\r",
       {"6", "Try somewhere else: a King goes only to slot 1, 4, 13 or 16.", "1",
        "Card already there: slot 1 holds the King of Diamonds.", "Empty slots: 4 and 13.", "4",
        "King of Hearts to slot 4, row 1, column 4."}},
      {"the arrows, the board, the hand and the score, then ENTER where the cursor is",
       [](ReadingDoor& r) {
         // Cards in row 1 alone make the other rows read as empty. From slot 1 the up arrow meets
         // the edge, right leads to slot 2 and down adds a row of four, to slot 6, where the last
         // ENTER puts the card.
         r.put(1, kingH);
         r.put(4, sevenC);
         r.hand(twoH);
       },
       fillPhase, "\x1b[A\x1b[C\x1b[Bbcp\r",
       {"The edge of the board: you stay on slot 1, row 1, column 1.", "Slot 2, row 1, column 2: empty.",
        "Slot 6, row 2, column 2: empty.",
        "Row 1: King of Hearts, empty, empty, 7 of Clubs.", "Row 2: " + emptyReadingRow, "Row 3: " + emptyReadingRow,
        "Row 4: " + emptyReadingRow, "You are on slot 6, row 2, column 2.", "You hold the 2 of Hearts. 51 cards left.",
        "Your total is 0 points in 0 games; your rank is Jester.", "2 of Hearts to slot 6, row 2, column 2."}},
      {"a full board: a King, a failed pair, a pair, a 10, and no more pairs", fullPairingBoard, pairPhase,
       "1\r6 11\r6 7\r10\r\r",
       {"The board is full: take off a 10 alone, or two cards that make 10.",
        "Type one slot for a 10, or two for a pair, and ENTER.",
        "1", "Can't do that: the King of Hearts in slot 1 never leaves the board.", "6 11",
        "1st card: the 4 of Hearts in slot 6. Now the card that makes 10 with it.",
        "No pair: the 4 of Hearts and the 9 of Hearts do not make 10. Both stay.", "6 7",
        "1st card: the 4 of Hearts in slot 6. Now the card that makes 10 with it.",
        "The 4 of Hearts in slot 6 and the 6 of Hearts in slot 7 are taken off.", "10",
        "The 10 of Clubs in slot 10 is taken off.",
        "No more pairs. Empty slots: 6, 7 and 10.", "Press ENTER for the next card."}},
      {"a pair named as the pairing phase ends takes nothing into the next card",
       [](ReadingDoor& r) {
         fullPairingBoard(r);
         // The same board after its pair and its 10 are gone. All three entries that put() sets
         // are cleared, so neither the rules nor the reading still finds a card there.
         for (int slot : {6, 7, 10}) {
           r.ctx.game.slotFilled[slot] = false;
           r.ctx.game.slotValue[slot] = 0;
           r.ctx.game.reading.slotCard[slot] = 0;
         }
         r.ctx.game.currentCard = 20;
         r.hand(sevenC);
       },
       [](Context& c) {
         // Both phases run on one table, one after the other, as the case is about what passes
         // between them. The "6 7" answers the prompt for the next card; had it been kept, the 7
         // of Clubs would not wait for the 10 typed after it.
         pairPhase(c.table);
         fillPhase(c.table);
       },
       "6 7\r10\r",
       {"The board is full: take off a 10 alone, or two cards that make 10.",
        "Type one slot for a 10, or two for a pair, and ENTER.", "No more pairs. Empty slots: 6, 7 and 10.",
        "Press ENTER for the next card.", "6 7", "10", "7 of Clubs to slot 10, row 3, column 2."}},
      {"an entry longer than any slot number",
       [](ReadingDoor& r) { r.hand(sevenC); }, fillPhase, "1234567890123\r2\r",
       {"123456789012", "That is longer than any slot number; type it again.", "2",
        "7 of Clubs to slot 2, row 1, column 2."}},
      {"a blocked game, Play Again, the quit and the closing Top 15",
       [](ReadingDoor& r) {
         // The score file has to exist before the game's end adds to it.
         r.records();
         fullPairingBoard(r);
         // With slot 11 all four inner cards are now 9s: 9 + 9 is 18, so there is neither a pair
         // nor a 10.
         r.put(6, nineH);
         r.put(7, nineH);
         r.put(10, nineH);
         // The 19th card is in hand, so 18 are down, which is the score expected below.
         r.ctx.game.currentCard = 19;
         r.ctx.game.gameBlocked = true;
       },
       gameOver, "NY ",
       {"Game over: the board is full and no pair is left.", "This game scores 18 points.",
        "Your total is 18 points in 1 game; your rank is Jester.", "Play Again? (Y/n)", "Are you sure? (Y/n)",
        "Brambleholt Top 15, by total points:", "1. ADA THORNE, Jester, 18 points in 1 game, average 18.",
        "Press Any Key"}},
      {"a King's win",
       [](ReadingDoor& r) {
         // One win short of King: 9,600 + 500 = 10,100 passes the 10,000 that the rank takes, and
         // the 40 games become 41.
         r.records(9600, 40);
         r.ctx.game.gameWon = true;
       },
       gameOver, "Y",
       {"Congratulations, you are a winner! All 52 cards are placed.", "This game scores 500 points.",
        "Your total is 10,100 points in 41 games; your rank is King.",
        "You have reached King: your name is now in the Hall of Kings.", "Your total starts again from 0.",
        "Play Again? (Y/n)"}},
      {"a face card with no free slot of its kind",
       [](ReadingDoor& r) {
         r.records();
         // These four are the Queens' slots, so the Queen of Spades has nowhere to go though most
         // of the board is free. As the 9th card she comes before 16 are down, so the game counts
         // but scores nothing.
         for (int slot : {2, 3, 14, 15}) r.put(slot, sevenC);
         r.ctx.game.currentCard = 9;
         r.hand(queenS);
         r.ctx.game.gameBlocked = true;
       },
       gameOver, "Y",
       {"Game over: the Queen of Spades has no free slot of its kind.",
        "This game scores no points: points come once the first 16 cards are down.",
        "Your total is 0 points in 1 game; your rank is Jester.", "Play Again? (Y/n)"}},
      {"the Top 15 on request",
       [](ReadingDoor& r) {
         // 1,000 points in 3 games are 333.3 a game; the expected line shows the fraction dropped.
         r.records(1000, 3);
       },
       [](Context& c) { loadScoreTable(c.recordPanels); }, "\r",
       {"Brambleholt Top 15, by total points:", "1. ADA THORNE, Page, 1,000 points in 3 games, average 333.",
        "Press <ENTER> To Continue"}},
      {"a name's CP437 letters said as plain ones",
       [](ReadingDoor& r) {
         // The literals are split because a hex escape takes every hex digit that follows: written
         // together, \x82E would be one number too large for a char. The same holds for \xB1
         // before EZ.
         r.ctx.door.userFirstName = "REN\x82" "E";
         // \xA5 is a letter and comes out as a plain N; \xB1 is a shading block with no plain
         // letter, so a question mark stands in its place.
         r.ctx.door.userLastName = "\xA5" "U\xB1" "EZ";
         r.records(5, 1);
       },
       [](Context& c) { loadScoreTable(c.recordPanels); }, "\r",
       {"Brambleholt Top 15, by total points:", "1. RENeE NU?EZ, Jester, 5 points in 1 game, average 5.",
        "Press <ENTER> To Continue"}},
      {"an empty Hall of Kings", [](ReadingDoor& r) { r.records(); }, [](Context& c) { showHall(c.recordPanels); }, "\r",
       {"Hall of Kings, the last players who reached King:", "Nobody has reached King yet.",
        "Press <ENTER> To Continue"}},
      {"a Hall of Kings with a King",
       [](ReadingDoor& r) {
         // 9,800 points over 40 games give the average of 245 that the Hall reads out. The record
         // must be in place before enterHall, which takes the player from it.
         r.records(9800, 40);
         enterHall(r.ctx.playerRecords);
       },
       [](Context& c) { showHall(c.recordPanels); }, "\r",
       {"Hall of Kings, the last players who reached King:", "1. ADA THORNE, average 245 points a game.",
        "Press <ENTER> To Continue"}},
      {"asleep at the keyboard",
       [](ReadingDoor& r) {
         // Counted in minutes from midnight, 10 * 60 = 600, so the clock set next puts the last
         // key five minutes back.
         r.ctx.keys.lastActivity = 600;  // 10:00
         r.d.clock.set(10, 5);
       },
       [](Context& c) { inactivityCheck(c.keyWait, 7, 0); }, "", {"*** I guess you fell asleep! ***"}},
      {"the time limit", [](ReadingDoor& r) { r.ctx.door.minutesLeft = 0; }, [](Context& c) { timeLimitCheck(c.keyWait); }, "",
       {"", "Your time is up. Back to the BBS."}},
      {"the sysop's eject", nullptr, [](Context& c) { ejectCaller(c.keyWait); }, "",
       {"The SYSOP has terminated the game and is returning you to the BBS!"}},
      {"the goodbye", nullptr, tellGoodbye, "", {"Thank you for playing Brambleholt. Back to the BBS."}},
      {"the logon's question answered yes",
       [](ReadingDoor& r) {
         // Off at first, so that the plain lines expected after the question come from the
         // caller's yes and not from the set-up.
         r.ctx.door.screenReader = false;
         r.ctx.door.askScreenReader = true;
         r.d.idle.advanceClock(&r.d.clock);
       },
       [](Context& c) { askCallerName(c.starting); }, "y\rCarol Jones\r",
       {screenReaderQuestion, ">y", "Player Logon", "Please enter your name below:", ">Carol Jones"}},
  };
}

TEST(ReadingScreens, EachScreenReadsAsItsLinesAndNothingElse) {
  for (const ReadingScreenCase& c : readingScreenCases()) {
    SCOPED_TRACE(c.what);
    ReadingDoor r;
    // Calling an empty std::function throws, so cases without a prepare are passed over.
    if (c.prepare) c.prepare(r);
    // Anything sent during the set-up is dropped, so the comparison starts with what the case
    // itself shows.
    r.d.serial.sent.clear();
    r.d.serial.type(c.keys);
    try {
      // Both exceptions are ordinary ends here: a phase that still wants keys when the script runs
      // out, or a check that sends the caller back to the BBS. What was sent up to then is still
      // compared.
      c.show(r.ctx);
    } catch (const ScriptEnded&) {
    } catch (const ProgramExit&) {
    }
    EXPECT_EQ(r.lines(), c.lines);
    for (const std::string& line : r.lines()) EXPECT_LE(line.size(), 79u) << "a line the terminal would wrap: " << line;
    EXPECT_EQ(r.d.serial.sent.find('\x1b'), std::string::npos) << "no escape sequence";
    // The cast matters where char is signed: a byte such as \xDB would be negative there and pass
    // as below 0x80. ASSERT stops at the first such byte, and with it the whole test.
    for (char ch : r.d.serial.sent) ASSERT_TRUE(static_cast<unsigned char>(ch) < 0x80) << "a CP437 byte";
  }
}

// The sysop and the caller take turns: each turn is a line of its own,
// begun with who speaks.
TEST(ReadingScreens, TheChatSaysWhoSpeaks) {
  ReadingDoor r;
  // The second sentence has no ENTER, so its line has to be closed by the change of speaker when
  // the caller begins to type.
  r.d.keyboard.push("Hi!\rHow are you?");
  // The caller types once the sysop has; ESC ends the chat once the
  // caller's keys are all taken (a local key in the same poll would take
  // the place of his last).
  int quietPolls = 0;
  bool callerTyped = false, ended = false;
  // Runs on polls that find no local key, so the caller's first key comes after both of the
  // sysop's lines have been taken.
  r.d.keyboard.onEmpty([&] {
    if (!callerTyped) {
      callerTyped = true;
      r.d.serial.type("Fine\bE");
    } else if (!r.d.serial.input.empty()) {
      // Two quiet polls in a row are wanted before ESC, so the count starts again while any of the
      // caller's keys wait.
      quietPolls = 0;
    } else if (++quietPolls == 2) {
      if (ended) throw ScriptEnded{};
      ended = true;
      r.d.keyboard.push("\x1b");
    }
  });
  try {
    sysopChat(r.ctx.keyWait);
  } catch (const ScriptEnded&) {
    // Unlike in the table of cases, the chat must return by itself after ESC, so either exception
    // is a failure.
    ADD_FAILURE() << "script ended";
  } catch (const ProgramExit& e) {
    ADD_FAILURE() << "exit " << e.code;
  }
  // The caller's backspace is echoed as back, blank, back, which wipes the last letter on his
  // terminal: he sees "FinE", while the stream keeps every byte.
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"The sysop wants to chat with you. ESC ends the chat.", "Sysop: Hi!",
                                                  "Sysop: How are you?", "You: Fine\b \bE", "The chat has ended."}));
}

// The three pages, each closed with ENTER: the rules by slot numbers, the
// scoring with its ranks, the keys.
TEST(ReadingScreens, TheInstructionsAreThreePagesOfPlainLines) {
  ReadingDoor r;
  r.d.serial.type("\r\r\r");
  showInstructions(r.ctx.table);
  const std::vector<std::string> lines = r.lines();
  // Must stop the test when it fails, since front() and back() on an empty vector are undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Welcome to Brambleholt.");
  EXPECT_EQ(lines.back(), "Press <ENTER> To Continue");
  int pages = 0;
  // The comparison adds 1 or 0, so this counts the prompts that stand alone on their line.
  for (const std::string& line : lines) pages += line == "Press <ENTER> To Continue";
  EXPECT_EQ(pages, 3);
  // The long paragraphs are said in lines that break at spaces.
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 79u) << line;
    // A break at a space has to drop that space, or it would show up at the end of one line or the
    // start of the next.
    EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << line;
  }
  // Compared as whole lines, so each rank and its points must stand on a line of their own, with
  // nothing before or after.
  for (const char* expected : {"King 10,000", "Knave 500", "Court Jester 0", "Good Luck and have fun!"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  EXPECT_EQ(r.d.serial.input.size(), 0u) << "each page took its ENTER";
  EXPECT_EQ(r.d.serial.sent.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace bh
