// One whole game from the command line to the exit code in the screen-reader
// mode, played by a bot that hears only the lines the caller is sent and
// types slot numbers; then the same deal and moves on the designed screens,
// by the keypad. Both runs must leave the same score file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "door/dropfiles/drop_file_fixtures.h"
#include "door/run/program_exit.h"
#include "game/keypad_path.h"
#include "game/program_entry.h"
#include "game/stacked_deck.h"
#include "support/shipped_file.h"
#include "support/test_door.h"

namespace bh {
namespace {

constexpr const char* heardNode = "7";
// Polls in a row that find no key before a run counts as hung: the door
// polls between its own steps too (a logon's pause), not only at a prompt.
constexpr int patience = 10000;
// No RIP query: the keypad run types all its keys ahead, and the query's
// wait for an answer would take them.
const std::string heardControl = "BBSNAME Test BBS\nSYSOPFIRST Ada\nSYSOPLAST Thorne\nBBSTYPE DOORSYS\nSTATUS OFF\nNORIP\n";

// A door with a caller on node 7, handed over in DOOR.SYS.
struct HeardDoor {
  TestDoor d;
  int exitCode = -1;
  explicit HeardDoor(bool screenReader, const std::vector<int>& deal) {
    d.files.put("BH.7", heardControl + (screenReader ? "SCREENREADER\n" : ""));
    d.files.put("BHOLT.ANS", shippedFile("BHOLT.ANS"));
    d.files.put("DOOR.SYS", textFile({{1, "COM2:"}, {5, "38400"}, {10, "Ann Example"}, {19, "45"}, {20, "GR"}}));
    d.ctx.args = {heardNode};
    stackDeck(d.ctx.game, deal);
  }
  void run() {
    try {
      exitCode = runWithExitSteps(d.ctx.exit, [&] { runProgram(d.ctx); });
    } catch (const ScriptEnded&) {
      const std::size_t last = d.serial.sent.rfind("\r\n", d.serial.sent.size() - 3);
      ADD_FAILURE() << "the program waited for more keys after: "
                    << d.serial.sent.substr(last == std::string::npos ? 0 : last);
    }
  }
};

// "King of Hearts" as its card code, 0 for anything else.
int heardCard(const std::string& name) {
  static const std::array<const char*, 13> values{"Ace", "2", "3",  "4",    "5",     "6",   "7",
                                                  "8",   "9", "10", "Jack", "Queen", "King"};
  static const std::array<const char*, 4> suits{"Hearts", "Diamonds", "Clubs", "Spades"};
  for (int v = 0; v < 13; ++v)
    for (int s = 0; s < 4; ++s)
      if (name == std::string(values[v]) + " of " + suits[s]) return 13 * s + v + 1;
  return 0;
}

int valueOf(int code) { return code == 0 ? 0 : (code - 1) % 13 + 1; }

// What the bot did, to be done again with the keypad: a key as it was
// typed, or slots named (one to place or mark, two for a pair).
struct BotMove {
  std::string key;
  std::vector<int> slots;
};

// Plays from the lines alone: it keeps its own picture of the board from
// what it hears placed and taken off.
class ReadingBot {
 public:
  explicit ReadingBot(TestDoor& d) : d_(d) {}

  // Run on every poll that finds no local key.
  void poll() {
    const std::string& sent = d_.serial.sent;
    for (std::size_t end; (end = sent.find("\r\n", readTo_)) != std::string::npos; readTo_ = end + 2)
      hear(sent.substr(readTo_, end - readTo_));
    if (!d_.serial.input.empty()) {
      quietPolls_ = 0;
    } else if (++quietPolls_ > patience) {
      throw ScriptEnded{};  // heard nothing to answer: the run would hang
    }
  }

  std::vector<BotMove> moves;
  std::vector<std::string> heard;
  std::vector<std::string> slips;  // lines a right move never gets
  int removals = 0;
  bool ended = false;

 private:
  void type(const std::string& keys) {
    moves.push_back({keys, {}});
    d_.serial.type(keys);
  }
  void name(std::vector<int> slots) {
    std::string keys;
    for (int s : slots) keys += (keys.empty() ? "" : " ") + std::to_string(s);
    moves.push_back({"", slots});
    d_.serial.type(keys + "\r");
  }
  int freeOf(std::initializer_list<int> slots) const {
    for (int s : slots)
      if (board_[s] == 0) return s;
    return 0;
  }
  void place(int code) {
    const int v = valueOf(code);
    int slot = v == 11 ? freeOf({5, 8, 9, 12}) : v == 12 ? freeOf({2, 3, 14, 15}) : v == 13 ? freeOf({1, 4, 13, 16}) : 0;
    if (v <= 10) slot = freeOf({6, 7, 10, 11, 1, 4, 13, 16, 2, 3, 14, 15, 5, 8, 9, 12});
    if (slot != 0) name({slot});  // none: the game is lost, as it is about to say
  }
  bool removeSome() {
    for (int i = 1; i <= 16; ++i)
      if (valueOf(board_[i]) == 10) return name({i}), true;
    for (int i = 1; i <= 16; ++i)
      for (int j = i + 1; j <= 16; ++j)
        if (board_[i] != 0 && board_[j] != 0 && valueOf(board_[i]) + valueOf(board_[j]) == 10)
          return name({i, j}), true;
    return false;
  }
  void hear(const std::string& line) {
    heard.push_back(line);
    const auto has = [&](const char* text) { return line.find(text) != std::string::npos; };
    if (line == "Press <ENTER> To Continue") {
      type("\r");
    } else if (line.starts_with("You hold the ")) {
      place(heardCard(line.substr(13, line.find(". ") - 13)));
    } else if (has(" to slot ")) {
      const std::size_t to = line.find(" to slot ");
      board_[std::stoi(line.substr(to + 9))] = heardCard(line.substr(0, to));
    } else if (line.starts_with("The board is full")) {
      removeSome();
    } else if (has(" taken off.")) {
      for (std::size_t at = line.find("in slot "); at != std::string::npos; at = line.find("in slot ", at + 1))
        board_[std::stoi(line.substr(at + 8))] = 0;
      ++removals;
      removeSome();  // when none is left, the door says so
    } else if (has("Press ENTER for the next card.")) {
      type("\r");
    } else if (line == "Play Again? (Y/n)") {
      ended = true;
      type("N");
    } else if (line == "Are you sure? (Y/n)") {
      type("Y");
    } else if (line == "Press Any Key") {
      type(" ");
    } else if (has("Try somewhere else") || has("Card already there") || has("does not exist") ||
               has("No pair") || has("Can't do that")) {
      slips.push_back(line);
    }
  }

  TestDoor& d_;
  std::size_t readTo_ = 0;
  int quietPolls_ = 0;
  std::array<int, 17> board_{};
};

// The bot's moves as a sighted caller types them: to each slot with the
// keypad, then 5.
std::string keypadKeys(const std::vector<BotMove>& moves) {
  std::string keys;
  int at = 1;  // a game begins on slot 1
  for (const BotMove& m : moves) {
    keys += m.key;
    for (int slot : m.slots) keys += keypadPath(at, slot) + "5";
  }
  return keys;
}

std::vector<int> shuffledDeal(unsigned seed) {
  std::vector<int> deal(52);
  for (int i = 0; i < 52; ++i) deal[static_cast<std::size_t>(i)] = i + 1;
  std::shuffle(deal.begin(), deal.end(), std::mt19937(seed));
  return deal;
}

TEST(ReadingWholeGame, ABotThatOnlyHearsPlaysToTheEndAndSavesWhatTheKeypadWould) {
  struct Case {
    const char* what;
    std::vector<int> deal;
  };
  const Case cases[] = {{"a won game", winnableDeal()}, {"a shuffled deal", shuffledDeal(36)},
                        {"another shuffled deal", shuffledDeal(1036)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeardDoor heard(true, c.deal);
    ReadingBot bot(heard.d);
    heard.d.keyboard.onEmpty([&] { bot.poll(); });
    heard.run();
    EXPECT_EQ(heard.exitCode, 0);
    EXPECT_TRUE(bot.ended) << "the game went to its end";
    EXPECT_TRUE(bot.slips.empty()) << bot.slips.front();
    const std::string& sent = heard.d.serial.sent;
    const std::size_t title = sent.find("Test BBS presents Brambleholt");
    ASSERT_NE(title, std::string::npos);
    EXPECT_EQ(sent.find('\x1b', title), std::string::npos) << "no escape sequence from the title on";
    EXPECT_TRUE(std::all_of(sent.begin() + static_cast<std::ptrdiff_t>(title), sent.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        << "no CP437 byte";

    HeardDoor seen(false, c.deal);
    seen.d.serial.type(keypadKeys(bot.moves));
    int quiet = 0;
    seen.d.keyboard.onEmpty([&] {
      if (seen.d.serial.input.empty() && ++quiet > patience) throw ScriptEnded{};
    });
    seen.run();
    EXPECT_EQ(seen.exitCode, 0);
    if (seen.exitCode != 0) {
      std::string screen;
      for (int r = 1; r <= 24; ++r) screen += seen.d.console.rowText(r) + "\n";
      ADD_FAILURE() << "the keypad run stopped here:\n" << screen;
    }
    EXPECT_EQ(seen.d.serial.input.size(), 0u) << "every key was taken";
    EXPECT_EQ(heard.d.files.get("BHScores.dat"), seen.d.files.get("BHScores.dat"));
    EXPECT_EQ(heard.d.ctx.records.playerTotal, seen.d.ctx.records.playerTotal);
    EXPECT_EQ(heard.d.ctx.records.playerGames, 1);
    if (std::string(c.what) == "a won game") {
      EXPECT_EQ(heard.d.ctx.records.playerTotal, 500);
      EXPECT_GT(bot.removals, 0);
    }
  }
}

}  // namespace
}  // namespace bh
