// A caller's name is shown to every later caller, in the Top 15 and in the
// Hall of Kings. Whatever bytes a caller put into it, none reaches another
// caller as a control his terminal would act on: no C0 byte, and no C1 (the
// CP437 glyphs 128-159 are C1 controls to a VT-class terminal fed raw bytes;
// 155 is its one-byte CSI, so "\x9b31M" would delete 31 lines).
#include <gtest/gtest.h>

#include <string>

#include "harness/door_run.h"
#include "records/records_fixture.h"
#include "support/door_texts.h"

namespace bh::harness {
namespace {

// A served caller's name as a hostile caller chose it: C1 bytes, a C0 byte.
const std::string nameWithC1Bytes = "[EV]A\x9b" "B\x9d" "C\x82\x1b" "E\x9b" "31MF";

// The code points U+0080-U+009F of a UTF-8 text.
bool holdsC1CodePoint(const std::string& utf8) {
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if (lead == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
  }
  return false;
}

bool holdsC1Byte(const std::string& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) return true;
  return false;
}

struct ShownCase {
  const char* charset;  // --charset=
  bool utf8;
  const char* shown;    // the name as the caller's screen shows it (UTF-8)
};

TEST(HostileNames, NoControlByteOfANameReachesAnotherCallerOnAnyCharset) {
  const ShownCase cases[] = {
      {"cp437", false, "[EV]ACBYCEEC31MF"},
      {"utf8", true, "[EV]A¢B¥CéE¢31MF"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.charset);
    DoorRun run({
        .args = {"1", std::string("--charset=") + c.charset},
        .link = CallerLink::socketPair,
        .files = {{"BH.1", "BBSTYPE DOOR32\r\nSTATUS ON\r\n"},
                  {"DOOR32.SYS", "2\r\n0\r\n38400\r\nTest BBS\r\n7\r\nJohn Smith\r\njsmith\r\n100\r\n45\r\n1\r\n1\r\n"},
                  {"BHScores.dat", testing::scoreBytes(nameWithC1Bytes, 900, 3) + testing::scoreBytes("JOHN SMITH", 5, 1)},
                  {"HofK.dat", testing::hallBytes(nameWithC1Bytes, "2\x9b" "1")}},
        .callerUtf8 = c.utf8,
    });
    ASSERT_TRUE(run.waitForCaller(titlePrompt)) << run.caller().dump(1, 24);
    run.type("\r");
    ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
    run.type("h");
    EXPECT_TRUE(run.waitForCaller(c.shown)) << "Hall of Kings\n" << run.caller().dump(1, 24);
    run.type("\r");
    ASSERT_TRUE(run.waitForCaller(boardLegend)) << run.caller().dump(1, 24);
    run.type("qy");
    EXPECT_TRUE(run.waitForCaller(c.shown)) << "Top 15\n" << run.caller().dump(1, 24);
    run.hangUp();
    EXPECT_EQ(run.waitExit(), 0);
    const std::string& sent = run.callerBytes();
    EXPECT_EQ(c.utf8 ? holdsC1CodePoint(sent) : holdsC1Byte(sent), false);
    EXPECT_EQ(sent.find("A\x1b" "E"), std::string::npos);
  }
}

}  // namespace
}  // namespace bh::harness
