// The telnet and character-set stages: bytes in, bytes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/links/telnet_codec.h"
#include "platform/links/utf8_codec.h"
#include "support/case_names.h"

namespace bh {
namespace {

// Narrows each number to one byte, so 255 becomes that byte whatever the sign of char. The string
// grows by push_back, so a 0 in the list is kept as data and counts in size(); the cases with NULs
// depend on that.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// The telnet command bytes, as int so that they mix with character literals and option numbers in
// a bytes() list. The word do is a keyword of the language, hence doo.
constexpr int iac = 255, sb = 250, se = 240, will = 251, wont = 252, doo = 253, dont = 254;

struct DecodeCase {
  const char* what;
  std::vector<std::string> reads;  // as they arrive, split anywhere
  std::string door;                // what the door receives
  std::string reply;               // what the door answers by itself
};

class TelnetDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TelnetDecodeTest, OnlyTheCallersKeysReachTheDoor) {
  const DecodeCase& c = GetParam();
  TelnetCodec codec;
  std::string door, reply;
  // One codec takes the reads in order and appends to the same two strings, so the checks see the
  // sum of the reads. State lost between two calls would show here: {'a', IAC} followed by {IAC,
  // 'b'} has to give 'a', 255, 'b'.
  for (const auto& r : c.reads) codec.decode(r, door, reply);
  EXPECT_EQ(door, c.door) << c.what;
  EXPECT_EQ(reply, c.reply) << c.what;
}

// The last CR of "\rx\ry\r" reaches the door with nothing after it, so a CR is passed on at once
// and an LF or NUL that follows is dropped, even at the start of the next read. An LF or NUL
// without a CR before it is a key. Since opening() is not called here, an IAC DO 1 is a fresh
// request and is answered with WILL 1; after an opening the same bytes get no answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetDecodeTest,
    ::testing::Values(
        DecodeCase{"plain keys", {"6q"}, "6q", ""},
        DecodeCase{"IAC IAC is 255", {bytes({'a', iac, iac, 'b'})}, bytes({'a', 255, 'b'}), ""},
        DecodeCase{"IAC IAC split", {bytes({'a', iac}), bytes({iac, 'b'})}, bytes({'a', 255, 'b'}), ""},
        DecodeCase{"CR NUL and CR LF are one CR", {bytes({'\r', 0, 'x', '\r', '\n', 'y', '\r'})}, "\rx\ry\r", ""},
        DecodeCase{"CR LF split across reads", {"\r", "\nz"}, "\rz", ""},
        DecodeCase{"a lone LF or NUL stays", {bytes({'\n', 0})}, bytes({'\n', 0}), ""},
        DecodeCase{"commands are consumed", {bytes({'1', iac, 241, '2', iac, 246})}, "12", ""},
        DecodeCase{"SB ... SE is consumed", {bytes({iac, sb, 24, 0, 'A', 'N', 'S', 'I', iac, se, 'k'})}, "k", ""},
        DecodeCase{"SB split anywhere", {bytes({iac, sb, 31}), bytes({0, 80, 0}), bytes({24, iac}), bytes({se, 'k'})}, "k", ""},
        DecodeCase{"a command inside SB ends it and is taken",
                   {bytes({iac, sb, 31, 0, 80, iac, will, 1, 'k'})}, "k", bytes({iac, dont, 1})},
        DecodeCase{"an unknown option is refused", {bytes({iac, will, 1})}, "", bytes({iac, dont, 1})},
        DecodeCase{"echo is agreed when asked", {bytes({iac, doo, 1, 'x'})}, "x", bytes({iac, will, 1})},
        DecodeCase{"a refusal needs no answer", {bytes({iac, wont, 3})}, "", ""}),
    testing::ByWhat());

// A subnegotiation past the bound, closed or not, is dropped whole: none of
// its bytes are keys, an option inside it is not taken, and what follows its
// IAC SE is the caller's again; however the bytes are cut into reads.
TEST(TelnetDecode, EndlessSubnegotiationLeavesTheStreamUsable) {
  constexpr int ttype = 24, is = 0;
  constexpr std::size_t bound = TelnetCodec::maxSubnegotiation;
  const std::string agree = bytes({iac, will, ttype});
  const std::string open = bytes({iac, sb, ttype, is});
  const std::string close = bytes({iac, se});
  struct Case {
    const char* what;
    std::string stream;
    std::string door;
    std::string terminal;  // "" when not taken
    bool closed = true;    // keys typed after the stream reach the door
  };
  // The bound counts what follows the option byte, with a doubled IAC as one. The IS byte and
  // bound - 1 letters make exactly the bound and are read, though the name is then cut to
  // maxTerminalLength; one letter more drops it all. In the doubled case 1 + (bound - 2) + 2 is
  // bound + 1, so it is dropped too. In the last case the IAC IAC and IAC SB neither end the
  // dropped subnegotiation nor start a new one, so the 'a' is no key and k is the first one.
  const Case cases[] = {
      {"40,000 bytes of a terminal type", agree + open + std::string(40000, 'x') + close + "k", "k", ""},
      {"never closed: every key after it is inside", agree + open + std::string(100000, 'x'), "", "", false},
      {"closed after the flood", agree + open + std::string(100000, 'x') + close + bytes({'7', iac, iac}),
       bytes({'7', 255}), ""},
      {"just within the bound is read", agree + open + std::string(bound - 1, 'v') + close + "k", "k",
       std::string(TelnetCodec::maxTerminalLength, 'v')},
      {"one byte past it is dropped", agree + open + std::string(bound, 'v') + close + "k", "k", ""},
      {"the bound passed on a doubled IAC",
       agree + open + std::string(bound - 2, 'v') + bytes({iac, iac, iac, iac}) + close + "k", "k", ""},
      {"IAC IAC and IAC SB inside a dropped one", agree + open + std::string(bound, 'v') +
       bytes({iac, iac, iac, sb, 'a', iac, se, 'k'}), "k", ""},
  };
  for (const Case& c : cases) {
    // Each stream is fed twice, whole and one byte per call, and has to give the same result. The
    // second way puts a read boundary between every IAC and the byte after it.
    for (const bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", byte by byte" : ", in one read"));
      // The true makes a codec that asks the client about itself. One made without it has a null
      // caller(), which the check of the terminal below would dereference.
      TelnetCodec codec(true);
      std::string wire, door, reply;
      // The opening comes before the first decode because it is what asks for the terminal type.
      // Its bytes are checked in the tests further down and ignored here.
      codec.opening(wire);
      if (byteByByte)
        for (const char b : c.stream) codec.decode(std::string_view(&b, 1), door, reply);
      else
        codec.decode(c.stream, door, reply);
      EXPECT_EQ(door, c.door);
      EXPECT_EQ(codec.caller()->terminal, c.terminal);
      // Only the door's string is emptied; the codec keeps its state. Two ordinary keys then show
      // where it stands: after a closed subnegotiation they arrive as "ok", and inside one that
      // never ended they are swallowed.
      door.clear();
      codec.decode("ok", door, reply);
      EXPECT_EQ(door, c.closed ? "ok" : "");
    }
  }
}

// A caller's unasked start of compressed data (MCCP, IAC SB 86 IAC SE) is
// not followed: the door never offered it, and inflating would let a few
// bytes become megabytes. What follows reaches the door as it came, however
// the bytes were cut into reads (in one read it was all lost).
TEST(TelnetDecode, AnUnaskedCompressedStreamIsNotInflatedAndLosesNoKey) {
  constexpr int compress2 = 86;
  const std::string stream = bytes({'a', iac, sb, compress2, iac, se, 'z', 'z', '\r', '\n', 'k', 'e', 'y'});
  // The cut runs from 0 to size() inclusive, so the 13 bytes are split in 14 ways and the first
  // and last of them include an empty read. A cut at 9 falls between CR and LF, where the LF must
  // still be dropped, hence the single \r in the expected keys.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    TelnetCodec codec;
    std::string door, reply;
    codec.decode(stream.substr(0, cut), door, reply);
    codec.decode(stream.substr(cut), door, reply);
    EXPECT_EQ(door, "azz\rkey") << "cut at " << cut;
    EXPECT_EQ(reply, "") << "cut at " << cut;
  }
}

TEST(TelnetOpening, OffersCharacterModeAndTakesTheAnswersWithoutAReply) {
  struct Case {
    const char* what;
    std::string answer;  // the client's, to the door's offer
    std::string door, reply;
  };
  // An answer to something the door itself offered gets no reply, since answering answers could go
  // round without end. A repeated DO 1 changes nothing and stays silent as well. Option 24 was not
  // asked for by this codec, so a WILL for it is refused with DONT.
  const Case cases[] = {
      {"agreed", bytes({iac, doo, 1, iac, doo, 3, iac, will, 3, '6'}), "6", ""},
      {"refused", bytes({iac, dont, 1, iac, dont, 3, iac, wont, 3, '6'}), "6", ""},
      {"agreed, then asked again", bytes({iac, doo, 1, iac, doo, 1}), "", ""},
      {"another option still refused", bytes({iac, will, 24}), "", bytes({iac, dont, 24})},
  };
  for (const Case& c : cases) {
    TelnetCodec codec;
    std::string wire;
    codec.opening(wire);
    // The opening is compared whole, so adding, dropping or reordering an offer for a plain codec
    // breaks this line.
    EXPECT_EQ(wire, bytes({iac, will, 1, iac, will, 3, iac, doo, 3})) << c.what;
    std::string door, reply;
    codec.decode(c.answer, door, reply);
    EXPECT_EQ(door, c.door) << c.what;
    EXPECT_EQ(reply, c.reply) << c.what;
  }
}

TEST(TelnetTerminalType, IsAskedForOnlyWhenWantedAndTheFirstAnswerKept) {
  constexpr int ttype = 24, is = 0, send = 1;
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // the client's, each read in turn
    std::string reply;                 // what the door answers
    LinkCaller::TerminalQuery query;
    std::string terminal;
  };
  const std::string named = bytes({iac, sb, ttype, is, 'X', 'T', 'E', 'R', 'M', iac, se});
  // The client's WILL 24 is answered directly with the SEND request and not with another DO, which
  // the opening has already sent. The query goes from asked to answered on a name or on WONT 24; a
  // WONT for another option leaves it at asked. The name is kept in the case it came in, and a
  // second one neither replaces it nor draws a reply.
  const Case cases[] = {
      {"agreed and named", {bytes({iac, will, ttype}), named}, bytes({iac, sb, ttype, send, iac, se}),
       LinkCaller::TerminalQuery::answered, "XTERM"},
      {"agreed and named in one read, split anywhere",
       {bytes({iac, will, ttype, iac, sb}), bytes({ttype, is, 'a', 'n'}), bytes({'s', 'i', iac}), bytes({se, '6'})},
       bytes({iac, sb, ttype, send, iac, se}), LinkCaller::TerminalQuery::answered, "ansi"},
      {"refused", {bytes({iac, wont, ttype})}, "", LinkCaller::TerminalQuery::answered, ""},
      {"refused, split", {bytes({'6', iac}), bytes({wont}), bytes({ttype})}, "", LinkCaller::TerminalQuery::answered, ""},
      {"another option refused", {bytes({iac, wont, 3})}, "", LinkCaller::TerminalQuery::asked, ""},
      {"not yet answered", {"6"}, "", LinkCaller::TerminalQuery::asked, ""},
      {"a second name changes nothing",
       {bytes({iac, will, ttype}), named, bytes({iac, sb, ttype, is, 'V', 'T', iac, se})},
       bytes({iac, sb, ttype, send, iac, se}), LinkCaller::TerminalQuery::answered, "XTERM"},
      {"a long name is cut", {bytes({iac, will, ttype}), bytes({iac, sb, ttype, is}) + std::string(100, 'v') + bytes({iac, se})},
       bytes({iac, sb, ttype, send, iac, se}), LinkCaller::TerminalQuery::answered,
       std::string(TelnetCodec::maxTerminalLength, 'v')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TelnetCodec codec(true);
    std::string wire;
    codec.opening(wire);
    // A codec that asks sends the plain opening first and adds DO 24 and DO 31 behind it.
    EXPECT_EQ(wire, bytes({iac, will, 1, iac, will, 3, iac, doo, 3, iac, doo, ttype, iac, doo, 31}));
    // A fatal check, because the lines after it read through this pointer.
    ASSERT_NE(codec.caller(), nullptr);
    std::string door, reply;
    for (const auto& a : c.answers) codec.decode(a, door, reply);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(codec.caller()->terminalQuery, c.query);
    EXPECT_EQ(codec.caller()->terminal, c.terminal);
    EXPECT_EQ(codec.caller()->handshake, LinkCaller::Handshake::none) << "telnet names nobody";
  }
  TelnetCodec plain;  // one made to ask nothing names no terminal
  EXPECT_EQ(plain.caller(), nullptr);
}

TEST(TelnetWindowSize, TheLastReportCountsAndOnlyWhenAsked) {
  constexpr int naws = 31;
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::string door;  // the caller's keys among the reports
    int columns, rows;
  };
  const std::string agreed = bytes({iac, will, naws});
  // A report holds two numbers of two bytes, high byte first, columns before rows: 1, 4, 0, 50 is
  // 1 * 256 + 4 = 260 columns and 50 rows. The length is judged after doubled IACs are joined, so
  // 0, 255, 255, 0, 24 is four bytes and a valid 255 by 24, while 0, 60, 0 is three and leaves
  // both at 0. A later report replaces an earlier one, as the resize from 80 by 25 shows.
  const Case cases[] = {
      {"60 by 20", {agreed + bytes({iac, sb, naws, 0, 60, 0, 20, iac, se, '6'})}, "6", 60, 20},
      {"split anywhere, then resized", {agreed + bytes({iac, sb, naws, 0}), bytes({80, 0, 25, iac}),
                                        bytes({se, iac, sb, naws, 1, 4, 0, 50, iac, se})}, "", 260, 50},
      {"a 255 doubled inside", {agreed, bytes({iac, sb, naws, 0, iac, iac, 0, 24, iac, se})}, "", 255, 24},
      {"a report of the wrong length is no size", {agreed, bytes({iac, sb, naws, 0, 60, 0, iac, se})}, "", 0, 0},
      {"refused", {bytes({iac, wont, naws})}, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TelnetCodec codec(true);
    std::string wire;
    codec.opening(wire);
    std::string door, reply;
    for (const auto& a : c.answers) codec.decode(a, door, reply);
    EXPECT_EQ(reply, "") << "an agreed option gets no second answer";
    EXPECT_EQ(door, c.door);
    ASSERT_NE(codec.caller(), nullptr);
    EXPECT_EQ(codec.caller()->columns, c.columns);
    EXPECT_EQ(codec.caller()->rows, c.rows);
  }
  TelnetCodec plain;  // not asked: a report is refused and kept nowhere
  std::string door, reply;
  // Without the true and without an opening, the client's WILL 31 is an unknown option like any
  // other, so the answer is DONT 31.
  plain.decode(agreed, door, reply);
  EXPECT_EQ(reply, bytes({iac, dont, naws}));
}

TEST(TelnetEncode, DoublesEveryIacAndNothingElse) {
  TelnetCodec codec;
  std::string out;
  // Seven bytes become ten: each of the three 255s is doubled, or the client would read it as the
  // start of a command. NUL, CR and LF go out unchanged, so no NUL is put after a CR on the way
  // out.
  codec.encode(bytes({'A', 255, 0, '\r', '\n', 255, 255}), out);
  EXPECT_EQ(out, bytes({'A', 255, 255, 0, '\r', '\n', 255, 255, 255, 255}));
}

struct EncodeCase {
  const char* what;
  std::string door;
  std::string wire;
};

class Utf8EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Utf8EncodeTest, GlyphsBecomeUtf8AndSequencesPassUntouched) {
  Utf8Codec codec;
  std::string out;
  codec.encode(GetParam().door, out);
  EXPECT_EQ(out, GetParam().wire);
}

// CR, LF, BEL and BS keep their control meaning and ESC starts a sequence, while other low bytes
// such as 9 and 12 are drawn as their CP437 glyphs. A byte of 0xB3 cannot belong to a sequence, so
// ESC [ 2 goes out as it stands and the byte after it is still translated.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8EncodeTest,
    ::testing::Values(EncodeCase{"letters", "Ace", "Ace"},
                      EncodeCase{"card suits", bytes({3, 4, 5, 6}), "\u2665\u2666\u2663\u2660"},
                      EncodeCase{"box corners", bytes({0xDA, 0xC4, 0xBF}), "\u250C\u2500\u2510"},
                      EncodeCase{"glyphs of control codes, DEL and 255", bytes({1, 0x1F, 0x7F, 0xFF}),
                                 "\u263A\u25BC\u2302\u00A0"},
                      EncodeCase{"line controls pass", "\r\n\a\b", "\r\n\a\b"},
                      EncodeCase{"sequences pass", "\x1b[1;33m\x1b[12;40H", "\x1b[1;33m\x1b[12;40H"},
                      EncodeCase{"a glyph between sequences", bytes({27, '[', '1', 'm', 3, 27, '[', 'K'}),
                                 "\x1b[1m\u2665\x1b[K"},
                      EncodeCase{"a sequence cut by a glyph", bytes({27, '[', '2', 0xB3}), "\x1b[2\u2502"},
                      EncodeCase{"tab and form feed are glyphs", bytes({9, 12}), "\u25CB\u2640"}),
    testing::ByWhat());

// Today's terminals reset to their own colours (xterm's black on white); the
// door's are light grey on black, so a UTF-8 caller is told them.
TEST(Utf8Encode, ResetsSayTheDoorsColours) {
  // A sequence ending in m is searched for colours after its reset: without a foreground 37 is
  // added, without a background 40, both just before the m. So 0;30 gains only 40, and in 44;0 the
  // 44 is cancelled by the reset and does not count. Codes 39 and 49 are replaced in place, with
  // or without a reset. In 0;38;5;40 the last number is a palette index and no background, so a 40
  // is still added. Bold is no colour and leaves both to be filled in.
  const EncodeCase cases[] = {
      {"a full reset", "\x1b[0m", "\x1b[0;37;40m"},
      {"an empty one", "\x1b[m", "\x1b[0;37;40m"},
      {"a reset to bold yellow", "\x1b[0;1;33m", "\x1b[0;1;33;40m"},
      {"black on black, the RIP probe's", "\x1b[0;30m", "\x1b[0;30;40m"},
      {"a reset with both colours", "\x1b[0;37;44m", "\x1b[0;37;44m"},
      {"a reset with a background", "\x1b[0;1;35;45m", "\x1b[0;1;35;45m"},
      {"a colour change without a reset", "\x1b[1;33m\x1b[40m", "\x1b[1;33m\x1b[40m"},
      {"colours before a reset do not count", "\x1b[44;0m", "\x1b[44;0;37;40m"},
      {"the terminal's own colours", "\x1b[39;49m", "\x1b[37;40m"},
      {"extended colours stand", "\x1b[0;38;5;40m", "\x1b[0;38;5;40;40m"},
      {"not a colour sequence", "\x1b[0K\x1b[2J\x1b[?25l", "\x1b[0K\x1b[2J\x1b[?25l"},
  };
  for (const EncodeCase& c : cases) {
    Utf8Codec codec;
    std::string out;
    codec.encode(c.door, out);
    EXPECT_EQ(out, c.wire) << c.what;
  }
}

// The 40 goes in just before the m, so the codec has to remember across calls that it is inside a
// sequence and which parameters it has seen. Without that the '0;31m' of the second call would
// pass as plain letters. The byte 3 comes after the m and is a glyph again.
TEST(Utf8Encode, SequenceSplitAcrossFlushesStaysWhole) {
  Utf8Codec codec;
  std::string out;
  codec.encode("\x1b[", out);
  codec.encode(bytes({'0', ';', '3', '1', 'm', 3}), out);
  EXPECT_EQ(out, "\x1b[0;31;40m\u2665");
}

struct Utf8DecodeCase {
  const char* what;
  std::vector<std::string> reads;
  std::string door;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8DecodeCase> {};

// The codec keeps an unfinished character from one read to the next, so the pieces E2 99 and A5
// join into one heart, byte 3. The reply stays empty because dropping a character is silent.
TEST_P(Utf8DecodeTest, TypedUtf8ArrivesAsCp437OrIsDropped) {
  Utf8Codec codec;
  std::string door, reply;
  for (const auto& r : GetParam().reads) codec.decode(r, door, reply);
  EXPECT_EQ(door, GetParam().door);
  EXPECT_TRUE(reply.empty());
}

// What cannot be a key is dropped without taking the good byte after it: E2 99 followed by d loses
// the two bytes and keeps the d. C0 AF is a two-byte spelling of the slash, which UTF-8 forbids,
// so no slash arrives. The literals are split before b, c and d because a hex escape takes every
// hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(Utf8DecodeCase{"ascii and escape", {"y\r\x1b"}, "y\r\x1b"},
                      Utf8DecodeCase{"accented letters", {"\u00E9\u00C7"}, bytes({0x82, 0x80})},
                      Utf8DecodeCase{"a glyph", {"\u2665"}, bytes({3})},
                      Utf8DecodeCase{"split character", {"\xE2\x99", "\xA5!"}, bytes({3, '!'})},
                      Utf8DecodeCase{"not in CP437", {"\u20AC\U0001F600a"}, "a"},
                      Utf8DecodeCase{"overlong", {"\xC0\xAF" "b"}, "b"},
                      Utf8DecodeCase{"stray bytes", {"\x80\xBF\xFF" "c"}, "c"},
                      Utf8DecodeCase{"cut short", {"\xE2\x99" "d"}, "d"}),
    testing::ByWhat());

}  // namespace
}  // namespace bh
