// The WebSocket frame reader and writer: a table of frames a browser (or a
// broken peer) sends, bytes in, messages or the close code out, each fed
// whole and cut at every byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/links/websocket_frames.h"
#include "support/case_names.h"

namespace bh {
namespace {

using Op = WebSocketOpcode;

// A frame as a client sends it, built by hand: the first byte as given (FIN,
// RSV and the opcode), the length in its shortest form, masked with
// 01 02 03 04 unless told otherwise.
std::string wsFrame(int first, const std::string& payload, bool masked = true) {
  std::string f(1, static_cast<char>(first));
  const std::size_t n = payload.size();
  const int maskFlag = masked ? 0x80 : 0;
  if (n < 126) {
    f.push_back(static_cast<char>(maskFlag | static_cast<int>(n)));
  } else if (n <= 0xFFFF) {
    f.push_back(static_cast<char>(maskFlag | 126));
    f.push_back(static_cast<char>(n >> 8));
    f.push_back(static_cast<char>(n & 0xFF));
  } else {
    f.push_back(static_cast<char>(maskFlag | 127));
    for (int shift = 56; shift >= 0; shift -= 8) f.push_back(static_cast<char>((n >> shift) & 0xFF));
  }
  if (!masked) return f + payload;
  const char key[4] = {1, 2, 3, 4};
  f.append(key, 4);
  for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
  return f;
}

std::string wsCloseBody(int code, const std::string& reason = {}) {
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)} + reason;
}

constexpr int wsFin = 0x80;
constexpr int wsText = 0x1, wsBinary = 0x2, wsContinuation = 0x0, wsClose = 0x8, wsPing = 0x9, wsPong = 0xA;

struct FrameCase {
  const char* what;
  std::string in;
  std::vector<WebSocketMessage> messages;
  std::optional<int> failure;  // the close code when the peer broke the protocol
};

class WebSocketFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WebSocketFrames, GiveTheMessagesOrTheCloseCodeHoweverTheyAreCut) {
  const FrameCase& c = GetParam();
  for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
    WebSocketReader reader;
    std::vector<WebSocketMessage> got;
    const bool first = reader.take(std::string_view(c.in).substr(0, cut), got);
    const bool second = first && reader.take(std::string_view(c.in).substr(cut), got);
    EXPECT_EQ(got, c.messages) << c.what << ", cut at " << cut;
    EXPECT_EQ(second, !c.failure) << c.what << ", cut at " << cut;
    if (c.failure) {
      ASSERT_TRUE(reader.failure().has_value()) << c.what;
      EXPECT_EQ(reader.failure()->code, *c.failure) << c.what << ", cut at " << cut;
      EXPECT_FALSE(reader.failure()->reason.empty()) << c.what;
      // Nothing more is read from a peer that broke the protocol.
      EXPECT_FALSE(reader.take(wsFrame(wsFin | wsText, "x"), got)) << c.what;
      EXPECT_EQ(got, c.messages) << c.what;
    }
  }
}

const std::string wsBig(WebSocketReader::maxMessageSize, 'k');
const std::string wsNotUtf8 = "\xC0\xAF";  // an overlong '/'

INSTANTIATE_TEST_SUITE_P(
    Cases, WebSocketFrames,
    ::testing::Values(
        // RFC 6455 section 5.7's masked "Hello".
        FrameCase{"the RFC's masked Hello",
                  "\x81\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58", {{Op::text, "Hello"}}, {}},
        FrameCase{"a binary key", wsFrame(wsFin | wsBinary, "6"), {{Op::binary, "6"}}, {}},
        FrameCase{"two frames in one read", wsFrame(wsFin | wsText, "\r") + wsFrame(wsFin | wsText, "q"),
                  {{Op::text, "\r"}, {Op::text, "q"}}, {}},
        FrameCase{"an empty text", wsFrame(wsFin | wsText, ""), {{Op::text, ""}}, {}},
        FrameCase{"a 16-bit length", wsFrame(wsFin | wsBinary, std::string(300, 'a')),
                  {{Op::binary, std::string(300, 'a')}}, {}},
        FrameCase{"a 64-bit length at the bound", wsFrame(wsFin | wsBinary, wsBig), {{Op::binary, wsBig}}, {}},
        FrameCase{"fragments, a ping between them",
                  wsFrame(wsText, "Hel") + wsFrame(wsFin | wsPing, "p") + wsFrame(wsContinuation, "l") +
                      wsFrame(wsFin | wsContinuation, "o"),
                  {{Op::ping, "p"}, {Op::text, "Hello"}}, {}},
        FrameCase{"a character cut by a fragment", wsFrame(wsText, "\xC3") + wsFrame(wsFin | wsContinuation, "\xA9"),
                  {{Op::text, "\xC3\xA9"}}, {}},
        FrameCase{"a pong", wsFrame(wsFin | wsPong, "x"), {{Op::pong, "x"}}, {}},
        FrameCase{"a close with a code and reason", wsFrame(wsFin | wsClose, wsCloseBody(1001, "bye")),
                  {{Op::close, wsCloseBody(1001, "bye")}}, {}},
        FrameCase{"an empty close", wsFrame(wsFin | wsClose, ""), {{Op::close, ""}}, {}},
        FrameCase{"an unmasked frame", wsFrame(wsFin | wsText, "x", false), {}, closeProtocolError},
        FrameCase{"a reserved bit", wsFrame(wsFin | 0x40 | wsText, "x"), {}, closeProtocolError},
        FrameCase{"an unknown opcode", wsFrame(wsFin | 0x3, "x"), {}, closeProtocolError},
        FrameCase{"a fragmented ping", wsFrame(wsPing, "x"), {}, closeProtocolError},
        FrameCase{"a ping past 125 bytes", wsFrame(wsFin | wsPing, std::string(126, 'p')), {}, closeProtocolError},
        FrameCase{"a continuation with no message", wsFrame(wsFin | wsContinuation, "x"), {}, closeProtocolError},
        FrameCase{"a new message inside a fragmented one", wsFrame(wsText, "a") + wsFrame(wsFin | wsText, "b"), {},
                  closeProtocolError},
        FrameCase{"a frame past the bound", wsFrame(wsFin | wsBinary, wsBig + "k"), {}, closeTooBig},
        FrameCase{"fragments past the bound", wsFrame(wsBinary, wsBig) + wsFrame(wsFin | wsContinuation, "k"), {},
                  closeTooBig},
        FrameCase{"a 64-bit length with its top bit set",
                  std::string("\x82\xFF\x80\0\0\0\0\0\0\0\1\2\3\4", 14), {}, closeProtocolError},
        FrameCase{"a text that is not UTF-8", wsFrame(wsFin | wsText, wsNotUtf8), {}, closeBadData},
        FrameCase{"a surrogate in a text", wsFrame(wsFin | wsText, "\xED\xA0\x80"), {}, closeBadData},
        FrameCase{"a text cut short at its end", wsFrame(wsFin | wsText, "ok\xE2\x82"), {}, closeBadData},
        FrameCase{"a message before a broken frame", wsFrame(wsFin | wsText, "y") + wsFrame(wsFin | wsText, "x", false),
                  {{Op::text, "y"}}, closeProtocolError},
        FrameCase{"a close with one byte", wsFrame(wsFin | wsClose, "\x03"), {}, closeProtocolError},
        FrameCase{"a close with a code no peer may send", wsFrame(wsFin | wsClose, wsCloseBody(1005)), {},
                  closeProtocolError},
        FrameCase{"a close whose reason is not UTF-8", wsFrame(wsFin | wsClose, wsCloseBody(1000, wsNotUtf8)), {},
                  closeBadData}),
    bh::testing::ByWhat());

struct WriterCase {
  const char* what;
  WebSocketOpcode opcode;
  std::string payload;
  std::string header;  // the bytes before the payload
};

class WebSocketWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WebSocketWriter, SendsOneUnmaskedFrameWithTheShortestLength) {
  const WriterCase& c = GetParam();
  std::string out = "before";
  appendWebSocketFrame(c.opcode, c.payload, out);
  EXPECT_EQ(out, "before" + c.header + c.payload) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebSocketWriter,
    ::testing::Values(WriterCase{"the RFC's unmasked Hello", Op::text, "Hello", "\x81\x05"},
                      WriterCase{"an empty pong", Op::pong, "", std::string("\x8A\x00", 2)},
                      WriterCase{"125 bytes", Op::binary, std::string(125, 'b'), "\x82\x7D"},
                      WriterCase{"126 bytes", Op::binary, std::string(126, 'b'), std::string("\x82\x7E\x00\x7E", 4)},
                      WriterCase{"65535 bytes", Op::binary, std::string(65535, 'b'), "\x82\x7E\xFF\xFF"},
                      WriterCase{"65536 bytes", Op::binary, std::string(65536, 'b'),
                                 std::string("\x82\x7F\x00\x00\x00\x00\x00\x01\x00\x00", 10)}),
    bh::testing::ByWhat());

TEST(WebSocketWriterMasked, IsReadBackWhole) {
  const std::array<std::uint8_t, 4> key{0x37, 0xfa, 0x21, 0x3d};
  std::string out;
  appendWebSocketFrame(Op::text, "Hello", out, &key);
  EXPECT_EQ(out, "\x81\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58");  // RFC 6455 section 5.7
  appendWebSocketFrame(Op::close, closePayload(closeNormal, std::string(200, 'r')), out, &key);
  WebSocketReader reader;
  std::vector<WebSocketMessage> got;
  ASSERT_TRUE(reader.take(out, got));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].payload, wsCloseBody(closeNormal, std::string(123, 'r'))) << "a close reason is cut to fit";
}

}  // namespace
}  // namespace bh
