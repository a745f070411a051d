/*
 * Checks how probeCharset tells a UTF-8 terminal from a CP437 one: it asks for the cursor
 * position, prints one glyph, asks again and compares the two answers. ProbeDoor plays the
 * terminal, and its idle hook either types the next scripted answer or moves the clock on, so the
 * probe has to wait before anything arrives. The tests then look at the verdict, the exact bytes
 * sent, the time spent, and whether keys typed around the answers still come out of getKey in
 * order.
 */
#include "door/start/charset_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "door/io/key_input.h"
#include "support/fake_connection.h"
#include "support/test_door.h"

namespace bh {
namespace {

const std::string request = "\x1b[6n";
// The UTF-8 bytes of one horizontal box line. A UTF-8 terminal draws one character and moves from
// column 1 to 2; a CP437 terminal draws three and moves to column 4.
const std::string probeGlyph = "\xe2\x94\x80";

class CharsetConnection : public FakeConnection {
 public:
  void useUtf8(bool on) override { utf8 = on; }
  std::optional<bool> utf8;
};

// A caller with --charset=auto whose terminal answers each request for the
// cursor position with the next of its answers (split as given), once the
// door waits.
struct ProbeDoor : TestDoor {
  CharsetConnection connection;
  std::vector<std::vector<std::string>> answers;
  // How many answers have been typed so far; compared with the number of requests sent, it shows
  // whether one is still open.
  std::size_t answered = 0;

  ProbeDoor() {
    ctx.door.localMode = false;
    ctx.door.statusLineOn = false;
    ctx.link.charsetAuto = true;
    ctx.platform.connection = &connection;
    idle.onWait([this] {
      // Recounts the requests in everything sent so far, so an answer is never typed before its
      // question has gone out.
      std::size_t requests = 0;
      for (std::size_t at = serial.sent.find(request); at != std::string::npos; at = serial.sent.find(request, at + 1))
        ++requests;
      // Types one answer per wait. Once no request is open or the script has run out, the clock
      // moves instead, which lets the probe reach its limit.
      if (answered < requests && answered < answers.size()) {
        for (const std::string& part : answers[answered]) serial.type(part);
        ++answered;
      } else {
        clock.advance(answerWaitStep);
      }
    });
  }
  static constexpr int answerWaitStep = 250;
};

// Only the same row with the column one further counts as UTF-8: 5;1 then 5;2 does, 5;1 then 5;4
// does not, and neither does 6;2, where the column fits but the row has changed.
TEST(CharsetProbe, AOneColumnMoveMeansUtf8AndAnythingElseCp437) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> answers;
    bool utf8;
    std::string sent;
  };
  // Goes back to the position the first answer gave and clears to the end of the line, removing
  // the glyph. It is expected even when the second answer never comes, but not when the first is
  // missing or malformed, as no glyph was printed then.
  const std::string erase = "\x1b[5;1H\x1b[K";
  const Case cases[] = {
      {"UTF-8 terminal", {{"\x1b[5;1R"}, {"\x1b[5;2R"}}, true, request + probeGlyph + request + erase},
      {"CP437 terminal", {{"\x1b[5;1R"}, {"\x1b[5;4R"}}, false, request + probeGlyph + request + erase},
      {"answers split across reads", {{"\x1b[", "5;", "1R"}, {"\x1b", "[5;2", "R"}}, true,
       request + probeGlyph + request + erase},
      {"a wrap to the next row", {{"\x1b[5;1R"}, {"\x1b[6;2R"}}, false, request + probeGlyph + request + erase},
      {"only the first answered", {{"\x1b[5;1R"}}, false, request + probeGlyph + request + erase},
      {"silent terminal", {}, false, request},
      {"a malformed answer", {{"\x1b[5R"}}, false, request},
  };
  for (const Case& c : cases) {
    ProbeDoor d;
    d.answers = c.answers;
    probeCharset(d.ctx.keyWait, d.ctx.link);
    EXPECT_EQ(d.ctx.link.utf8, c.utf8) << c.what;
    EXPECT_EQ(d.serial.sent, c.sent) << c.what;
    // The link is switched for UTF-8 only; a CP437 verdict makes no call at all.
    EXPECT_EQ(d.connection.utf8, c.utf8 ? std::optional<bool>(true) : std::nullopt) << c.what;
    EXPECT_FALSE(keyWaiting(d.ctx.keyWait)) << c.what << ": the answers are no keys";
  }
}

TEST(CharsetProbe, ASilentTerminalCostsOneSecond) {
  ProbeDoor d;
  const std::uint64_t start = d.clock.microseconds();
  probeCharset(d.ctx.keyWait, d.ctx.link);
  const auto ms = static_cast<std::int64_t>(d.clock.microseconds() - start) / 1000;
  EXPECT_GE(ms, 1000);
  // The clock moves in steps of 250 ms, so the limit may be noticed up to one step late.
  EXPECT_LE(ms, 1000 + ProbeDoor::answerWaitStep);
}

TEST(CharsetProbe, KeysTypedMeanwhileReachTheGameAndALateAnswerDoesNot) {
  ProbeDoor d;
  // Puts keys before the first answer, between the two (a cursor key) and right behind the second,
  // so the probe must pick its answers out from among them.
  d.answers = {{"ab\x1b[5;1R"}, {"\x1b[A", "\x1b[5;2Rc"}};
  probeCharset(d.ctx.keyWait, d.ctx.link);
  EXPECT_TRUE(d.ctx.link.utf8);
  d.serial.type("\x1b[5;3Rd");  // an answer after the probe gave up waiting
  std::string keys;
  for (int i = 0; i < 5; ++i) keys.push_back(static_cast<char>(getKey(d.ctx.keyWait)));
  // The cursor-up sequence reads as '8'. The late answer typed before the d leaves no trace among
  // the keys.
  EXPECT_EQ(keys, "ab8cd");
}

TEST(CharsetProbe, ACallerTypingFarAheadLosesNoKey) {
  ProbeDoor d;
  const std::string typed(300, 'k');
  d.answers = {{typed + "\x1b[5;1R"}, {"\x1b[5;2R"}};
  probeCharset(d.ctx.keyWait, d.ctx.link);
  EXPECT_FALSE(d.ctx.link.utf8);  // the answer was behind the keys: taken for CP437
  std::string keys;
  for (std::size_t i = 0; i < typed.size(); ++i) keys.push_back(static_cast<char>(getKey(d.ctx.keyWait)));
  // All 300 keys come back in order although the probe had to read through them while looking for
  // its answer.
  EXPECT_EQ(keys, typed);
  d.serial.type("z");
  // The next key is the z, so the answer that stood behind the 300 keys was dropped and not handed
  // on as typing.
  EXPECT_EQ(getKey(d.ctx.keyWait), 'z');
}

TEST(CharsetProbe, NothingIsAskedInLocalMode) {
  ProbeDoor d;
  d.ctx.link.charsetAuto = true;
  // The constructor made this a remote caller with the probe wanted; local mode alone must stop
  // it.
  d.ctx.door.localMode = true;
  EXPECT_EQ(probeCharset(d.ctx.keyWait, d.ctx.link), CharsetAnswer::none);
  EXPECT_EQ(d.serial.sent, "");
  EXPECT_EQ(d.connection.utf8, std::nullopt);
}

}  // namespace
}  // namespace bh
