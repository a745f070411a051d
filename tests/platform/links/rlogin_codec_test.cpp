// The rlogin stage: the caller's handshake, the single NUL that answers it,
// and the window-size messages taken out of his keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/links/rlogin_codec.h"
#include "support/case_names.h"

namespace bh {
namespace {

using Handshake = LinkCaller::Handshake;

// Built byte by byte so that NULs inside the list are kept and values above 127 fit.
std::string s(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out.push_back(static_cast<char>(b));
  return out;
}

// The length is given because the text begins with a NUL and would otherwise be empty. It is 1 + 3
// + 1 + 13 + 1 + 14 + 1 = 34, with the closing NUL that completes the handshake; a change to any
// field has to change it too.
const std::string handshake = std::string("\0bob\0[DP]Bob Smith\0ansi-bbs/38400\0", 34);

struct HandshakeCase {
  const char* what;
  std::vector<std::string> reads;  // as they arrive
  Handshake state;
  std::string door;   // what reaches the door
  std::string reply;  // what the stage answers by itself
};

class RloginHandshake : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(RloginHandshake, IsReadWhole) {
  const HandshakeCase& c = GetParam();
  RloginCodec codec;
  std::string door, reply;
  for (const auto& r : c.reads) codec.decode(r, door, reply);
  ASSERT_NE(codec.caller(), nullptr);
  EXPECT_EQ(codec.caller()->handshake, c.state) << c.what;
  // Only a failed handshake breaks the link; one still pending waits for more bytes.
  EXPECT_EQ(codec.broken(), c.state == Handshake::failed) << c.what;
  EXPECT_EQ(door, c.door) << c.what;
  EXPECT_EQ(reply, c.reply) << c.what;
}

// Makes one read of each byte. The count and character form of the string constructor keeps a NUL
// as a string of length 1.
std::vector<std::string> byteByByte(const std::string& text) {
  std::vector<std::string> reads;
  for (char c : text) reads.emplace_back(1, c);
  return reads;
}

// The fields past their bound have no closing NUL, so they fail as soon as they are too long and
// are not collected without end. Failure is final: after the "x" a correct handshake is ignored,
// and neither its key nor a NUL comes out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RloginHandshake,
    ::testing::Values(
        HandshakeCase{"whole, keys after it", {handshake + "6q"}, Handshake::done, "6q", std::string(1, '\0')},
        HandshakeCase{"byte by byte", byteByByte(handshake + "y"), Handshake::done, "y", std::string(1, '\0')},
        HandshakeCase{"not yet complete", {std::string("\0bob\0[DP]Bob", 12)}, Handshake::pending, "", ""},
        HandshakeCase{"empty", {""}, Handshake::pending, "", ""},
        HandshakeCase{"no leading NUL", {"bob\0bob\0ansi\0"}, Handshake::failed, "", ""},
        HandshakeCase{"a user past its bound",
                      {std::string(1, '\0') + std::string(RloginCodec::maxUserLength + 1, 'a')},
                      Handshake::failed, "", ""},
        HandshakeCase{"a terminal past its bound",
                      {std::string("\0a\0b\0", 5) + std::string(RloginCodec::maxTerminalLength + 1, 't')},
                      Handshake::failed, "", ""},
        HandshakeCase{"keys after a failed one are not taken",
                      {"x", handshake + "6"}, Handshake::failed, "", ""}),
    bh::testing::ByWhat());

// The terminal field "ansi-bbs/38400" is split at its slash into the name and the speed as a
// number.
TEST(RloginHandshakeFields, AreTheCallersWithTheSpeedApart) {
  RloginCodec codec;
  std::string door, reply;
  codec.decode(handshake, door, reply);
  const LinkCaller& c = *codec.caller();
  EXPECT_EQ(c.clientUser, "bob");
  EXPECT_EQ(c.serverUser, "[DP]Bob Smith");
  EXPECT_EQ(c.terminal, "ansi-bbs");
  EXPECT_EQ(c.speed, 38400);
}

TEST(RloginEncode, HoldsTheDoorsOutputUntilTheHandshakeIsAnswered) {
  RloginCodec codec;
  std::string out, door, reply;
  // Output before the handshake is kept inside the codec and later comes out through decode's
  // reply, behind the NUL, because the client takes the first byte it gets as the answer to its
  // handshake.
  codec.encode("early", out);
  EXPECT_EQ(out, "");
  std::string urgent;
  codec.takeUrgent(urgent);
  EXPECT_EQ(urgent, "") << "nothing is asked before the handshake is answered";
  codec.decode(handshake, door, reply);
  EXPECT_EQ(reply, std::string(1, '\0') + "early");
  // Two calls add one 0x80 between them, so the request is handed out once and then forgotten. It
  // has its own call because rlogin sends it as urgent TCP data, apart from the reply.
  codec.takeUrgent(urgent);
  codec.takeUrgent(urgent);
  EXPECT_EQ(urgent, s({0x80})) << "the window size is asked once, after the answer";
  codec.encode(s({'A', 0xFF, 0}), out);
  EXPECT_EQ(out, s({'A', 0xFF, 0}));  // unchanged once in data mode
}

struct WindowCase {
  const char* what;
  std::vector<std::string> reads;  // after the handshake
  std::string door;
  int rows, columns;
};

class RloginWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RloginWindow, MessagesAreTakenOutOfTheKeys) {
  const WindowCase& c = GetParam();
  RloginCodec codec;
  std::string door, reply;
  // The handshake has to be complete first, or the window bytes would be read as part of it.
  codec.decode(handshake, door, reply);
  for (const auto& r : c.reads) codec.decode(r, door, reply);
  EXPECT_EQ(door, c.door) << c.what;
  EXPECT_EQ(codec.caller()->rows, c.rows) << c.what;
  EXPECT_EQ(codec.caller()->columns, c.columns) << c.what;
}

// Twelve bytes: FF FF s s, then four numbers of two bytes, high byte first. The first two are 24
// rows and 80 columns; the other two are taken out of the keys with the rest.
const std::string window = s({0xFF, 0xFF, 's', 's', 0, 24, 0, 80, 0x01, 0x40, 0, 200});

// Bytes that might start a message wait until they are decided: FF FF x reaches the door whole.
// With three FFs the first is a key and the other two start the message. The split case cuts the
// twelve bytes into 3, 6 and 3, inside the mark and inside the sizes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RloginWindow,
    ::testing::Values(
        WindowCase{"between keys", {"a" + window + "b"}, "ab", 24, 80},
        WindowCase{"split anywhere", {"a" + window.substr(0, 3), window.substr(3, 6), window.substr(9) + "b"},
                   "ab", 24, 80},
        WindowCase{"FF FF not followed by ss is data", {s({0xFF, 0xFF, 'x', 'y'})}, s({0xFF, 0xFF, 'x', 'y'}), 0, 0},
        WindowCase{"a third FF may still start one", {s({0xFF}) + window + "z"}, s({0xFF}) + "z", 24, 80}),
    bh::testing::ByWhat());

}  // namespace
}  // namespace bh
