// The WebSocket link's stage: the HTTP request it begins with, the answer
// to each kind of request, the caller's keys through frames, and the web
// files' names.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/links/http_request.h"
#include "platform/links/web_files.h"
#include "platform/links/websocket_codec.h"
#include "support/case_names.h"

namespace bh {
namespace {

using Handshake = LinkCaller::Handshake;
using ReaderState = HttpRequestReader::State;

struct RequestCase {
  const char* what;
  std::string in;
  ReaderState state;
  int status;         // when failed
  std::size_t left = 0;  // when complete: the bytes after the head, not taken
};

class HttpRequestHead : public ::testing::TestWithParam<RequestCase> {};

TEST_P(HttpRequestHead, IsReadWholeOrRefusedWithItsStatus) {
  const RequestCase& c = GetParam();
  HttpRequestReader reader;
  std::size_t used = 0;
  // The sum of what take() returns is the number of bytes the reader accepted. Once the head is
  // complete it takes no more, so with two frame bytes behind the head the sum ends two short of
  // the input. The caller of the reader relies on this to find where the frames begin.
  for (const char ch : c.in) used += reader.take(std::string_view(&ch, 1));  // byte by byte, as slowly as may be
  EXPECT_EQ(reader.state(), c.state) << c.what;
  if (c.state == ReaderState::failed) {
    EXPECT_EQ(reader.status(), c.status) << c.what;
    EXPECT_FALSE(reader.reason().empty()) << c.what;
  }
  if (c.state == ReaderState::complete) {
    EXPECT_EQ(used, c.in.size() - c.left) << c.what;
  }
}

// A complete upgrade that later cases damage one field at a time. Its Connection field is a list,
// so Upgrade has to be found as one item among others.
const std::string wsUpgrade =
    "GET /ws HTTP/1.1\r\nHost: bbs.example\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// The telnet bytes hold no line end, so they are refused on sight and not after waiting for a
// line. The status tells the kinds apart: 400 for a malformed head, 505 for a version that is not
// HTTP/1, 431 for one that is too large or has too many fields. A line may end in a bare LF, but a
// CR without its LF is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRequestHead,
    ::testing::Values(
        RequestCase{"an upgrade", wsUpgrade, ReaderState::complete, 0},
        RequestCase{"bare line feeds", "GET / HTTP/1.0\nHost: x\n\n", ReaderState::complete, 0},
        RequestCase{"bytes after the head are left", "GET / HTTP/1.1\r\n\r\n\x81\x80", ReaderState::complete, 0, 2},
        RequestCase{"not yet ended", "GET / HTTP/1.1\r\nHost: x\r\n", ReaderState::reading, 0},
        RequestCase{"a telnet client", "\xFF\xFD\x18", ReaderState::failed, 400},
        RequestCase{"words that are not a request", "hello there\r\n\r\n", ReaderState::failed, 400},
        RequestCase{"no version", "GET /\r\n\r\n", ReaderState::failed, 400},
        RequestCase{"HTTP/2", "GET / HTTP/2.0\r\n\r\n", ReaderState::failed, 505},
        RequestCase{"a field without a colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", ReaderState::failed, 400},
        RequestCase{"a folded field", "GET / HTTP/1.1\r\nA: b\r\n  c\r\n\r\n", ReaderState::failed, 400},
        RequestCase{"a control character in a value", "GET / HTTP/1.1\r\nA: b\x01\r\n\r\n", ReaderState::failed,
                    400},
        RequestCase{"a stray carriage return", "GET / HTTP/1.1\r\nA: b\rc\r\n\r\n", ReaderState::failed, 400},
        RequestCase{"a head past the bound",
                    "GET / HTTP/1.1\r\nCookie: " + std::string(HttpRequestReader::maxHeadSize, 'c'),
                    ReaderState::failed, 431},
        RequestCase{"too many fields", [] {
                      std::string r = "GET / HTTP/1.1\r\n";
                      // With <= the loop writes maxFields + 1 fields, one more than is allowed.
                      for (std::size_t i = 0; i <= HttpRequestReader::maxFields; ++i) r += "A: b\r\n";
                      return r + "\r\n";
                    }(), ReaderState::failed, 431}),
    bh::testing::ByWhat());

// Fields of the same name are joined with a comma in the order they came, with the spaces around
// each value removed. A token matches whole and in any case, so "upgrade" finds UPGRADE but "keep"
// does not find keep-alive. An empty field and an absent one both read as "", so field() cannot
// tell them apart.
TEST(HttpRequestFields, AreFoundByNameAndTokenInAnyCase) {
  HttpRequestReader reader;
  reader.take("GET /x?y HTTP/1.1\r\nconnection: keep-alive\r\nCONNECTION:  UPGRADE \r\nX-Empty:\r\n\r\n");
  ASSERT_EQ(reader.state(), ReaderState::complete);
  const HttpRequest& r = reader.request();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/x?y");
  EXPECT_EQ(r.field("connection"), "keep-alive, UPGRADE");
  EXPECT_TRUE(r.fieldHasToken("connection", "upgrade"));
  EXPECT_FALSE(r.fieldHasToken("connection", "keep"));
  EXPECT_EQ(r.field("x-empty"), "");
  EXPECT_EQ(r.field("absent"), "");
}

// The web files of the tests: a page and xterm.js.
WebFiles testFiles() {
  return [](std::string_view target) -> std::optional<WebFile> {
    // The map is built once, at the first call, and shared by every codec made from testFiles().
    // std::less<> lets find() take the string_view as it is.
    static const std::map<std::string, WebFile, std::less<>> files{
        {"/", {"text/html; charset=utf-8", "<html>page</html>"}},
        {"/xterm/xterm.js", {"text/javascript; charset=utf-8", "js"}}};
    const auto it = files.find(target);
    // The type is spelled out because nullopt and a WebFile have no common type for the
    // conditional.
    return it == files.end() ? std::nullopt : std::optional<WebFile>(it->second);
  };
}

// The text up to the first CR LF; a reply without one is returned whole, so an empty reply fails
// the comparison and does not throw.
std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

struct AnswerCase {
  const char* what;
  std::string request;
  std::string status;     // the answer's status line
  Handshake handshake;
  bool linkDrops;
  std::string bodyOrField;  // a line the answer holds
};

class WebSocketAnswers : public ::testing::TestWithParam<AnswerCase> {};

// One request to a fresh codec, in one read. Nothing of the request may reach the door as keys,
// whatever the answer, and a failed handshake must leave a text that says why.
TEST_P(WebSocketAnswers, EveryRequestGetsItsAnswer) {
  const AnswerCase& c = GetParam();
  WebSocketCodec codec(testFiles());
  std::string door, reply;
  codec.decode(c.request, door, reply);
  EXPECT_EQ(statusLine(reply), c.status) << c.what;
  EXPECT_NE(reply.find(c.bodyOrField), std::string::npos) << c.what << ": " << reply;
  ASSERT_NE(codec.caller(), nullptr);
  EXPECT_EQ(codec.caller()->handshake, c.handshake) << c.what;
  EXPECT_EQ(codec.broken(), c.linkDrops) << c.what;
  if (c.handshake == Handshake::failed) {
    EXPECT_FALSE(codec.caller()->handshakeText.empty()) << c.what;
  }
  EXPECT_EQ(door, "") << c.what;
}

// Cuts from the name up to and including the line's CR LF, so the head stays well formed. The name
// is given with its colon: "Upgrade:" matches the field and not the word at the end of the
// Connection line. A name that is not there makes erase() throw, so a case cannot pass on an
// unchanged request.
std::string withoutField(std::string request, const std::string& name) {
  const auto at = request.find(name);
  return request.erase(at, request.find("\r\n", at) + 2 - at);
}

// Changes the first match only. When the text is not found, replace() throws for the same reason
// as above.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// Files and a 404 count as answered and keep the link unless the client speaks HTTP/1.0 or asks to
// close; refused requests count as failed and drop it. The query is cut off before the file is
// looked up, so ?v=3 still finds xterm.js. The length 17 is 6 + 4 + 7 for the page's two tags and
// its word. Twenty base64 letters without padding are 20 / 4 * 3 = 15 bytes, one short of the 16 a
// key must have.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebSocketAnswers,
    ::testing::Values(
        // RFC 6455 section 1.3's key and accept value.
        AnswerCase{"the upgrade", wsUpgrade, "HTTP/1.1 101 Switching Protocols", Handshake::done, false,
                   "\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n"},
        AnswerCase{"the page", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK", Handshake::answered, false,
                   "\r\nContent-Length: 17\r\n"},
        AnswerCase{"xterm.js with a query", "GET /xterm/xterm.js?v=3 HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK",
                   Handshake::answered, false, "\r\n\r\njs"},
        AnswerCase{"the page to HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", Handshake::answered, true,
                   "\r\nConnection: close\r\n"},
        AnswerCase{"the page, and close", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK",
                   Handshake::answered, true, "<html>page</html>"},
        AnswerCase{"a file that is not there", "GET /favicon.ico HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found",
                   Handshake::answered, false, "\r\nConnection: keep-alive\r\n"},
        AnswerCase{"a POST", "POST /ws HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", Handshake::failed, true,
                   "\r\nAllow: GET\r\n"},
        AnswerCase{"/ws without Upgrade", withoutField(wsUpgrade, "Upgrade:"), "HTTP/1.1 426 Upgrade Required",
                   Handshake::failed, true, "\r\nUpgrade: websocket\r\n"},
        AnswerCase{"/ws without Connection: Upgrade", withoutField(wsUpgrade, "Connection:"),
                   "HTTP/1.1 426 Upgrade Required", Handshake::failed, true, "\r\nConnection: Upgrade\r\n"},
        AnswerCase{"another version", replacedOnce(wsUpgrade, "Version: 13", "Version: 8"),
                   "HTTP/1.1 426 Upgrade Required", Handshake::failed, true, "\r\nSec-WebSocket-Version: 13\r\n"},
        AnswerCase{"no key", withoutField(wsUpgrade, "Sec-WebSocket-Key:"), "HTTP/1.1 400 Bad Request",
                   Handshake::failed, true, "Sec-WebSocket-Key"},
        AnswerCase{"a key of 15 bytes",
                   replacedOnce(wsUpgrade, "dGhlIHNhbXBsZSBub25jZQ==", "AAAAAAAAAAAAAAAAAAAA"),
                   "HTTP/1.1 400 Bad Request", Handshake::failed, true, "Sec-WebSocket-Key"},
        AnswerCase{"not HTTP", "\xFF\xFB\x18", "HTTP/1.1 400 Bad Request", Handshake::failed, true,
                   "not an HTTP request"}),
    bh::testing::ByWhat());

// A client's masked frame.
std::string clientFrame(WebSocketOpcode opcode, std::string_view payload) {
  // A fixed key gives the same bytes on every run. A client has to mask its frames, so the key is
  // passed here and left out in serverFrame.
  static const std::array<std::uint8_t, 4> key{9, 8, 7, 6};
  std::string out;
  appendWebSocketFrame(opcode, payload, out, &key);
  return out;
}

std::string serverFrame(WebSocketOpcode opcode, std::string_view payload) {
  std::string out;
  appendWebSocketFrame(opcode, payload, out);
  return out;
}

TEST(WebSocketLink, HoldsTheDoorUntilTheUpgradeThenCarriesBothWays) {
  WebSocketCodec codec(testFiles());
  std::string wire, door, reply;
  // The early output is not lost: the codec holds it and sends it as a frame behind the 101
  // answer, as checked below.
  codec.encode("early", wire);
  EXPECT_EQ(wire, "") << "nothing before the upgrade";
  // Files first on the same connection, then the upgrade with a key behind it.
  codec.decode("GET / HTTP/1.1\r\n\r\n" + wsUpgrade + clientFrame(WebSocketOpcode::text, "6"), door, reply);
  EXPECT_EQ(codec.caller()->filesAnswered, 1);
  // The reply holds the page's 200 answer and then the 101, so the search skips to the second one.
  const std::string upgraded = reply.substr(reply.find("HTTP/1.1 101"));
  // Four bytes are skipped for the blank line that ends the head. What remains must be one binary
  // frame with the held output and nothing more, so the frame cannot come before the head is
  // finished.
  EXPECT_EQ(upgraded.substr(upgraded.find("\r\n\r\n") + 4), serverFrame(WebSocketOpcode::binary, "early"));
  EXPECT_EQ(door, "6");

  codec.encode("\x1b[2J", wire);
  EXPECT_EQ(wire, serverFrame(WebSocketOpcode::binary, "\x1b[2J"));

  reply.clear();
  door.clear();
  // The pong carries the ping's payload and goes to the reply, while the key behind it in the same
  // read goes to the door. Text and binary frames both carry keys.
  codec.decode(clientFrame(WebSocketOpcode::ping, "t") + clientFrame(WebSocketOpcode::binary, "\r"), door, reply);
  EXPECT_EQ(reply, serverFrame(WebSocketOpcode::pong, "t"));
  EXPECT_EQ(door, "\r");
  EXPECT_FALSE(codec.broken());
}

struct MessageCase {
  const char* what;
  std::string message;
  std::string door;  // the keys the door gets
  int rows, columns;  // the caller's size after it (0: not told)
};

class WebCallerMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WebCallerMessages, AreKeysOrTheWindowsSize) {
  const MessageCase& c = GetParam();
  // The same message is sent as text and as binary, since its meaning must not depend on the
  // opcode.
  for (const WebSocketOpcode opcode : {WebSocketOpcode::text, WebSocketOpcode::binary}) {
    WebSocketCodec codec(testFiles());
    std::string door, reply;
    // The "k" in a frame of its own shows that the message before it ended cleanly: a size leaves
    // nothing behind, and one that is not a size arrives in full with the k after it.
    codec.decode(wsUpgrade + clientFrame(opcode, c.message) + clientFrame(opcode, "k"), door, reply);
    EXPECT_EQ(door, c.door + "k") << c.what;
    EXPECT_EQ(codec.caller()->rows, c.rows) << c.what;
    EXPECT_EQ(codec.caller()->columns, c.columns) << c.what;
    EXPECT_FALSE(codec.broken()) << c.what;
  }
}

// A message is a size only when it is nothing but ESC [ 8 ; rows ; columns t, with both numbers
// from 1 to 9999 and written in digits alone. Anything else passes to the door unchanged as keys:
// 10000 has a digit too many, 0 is no size, and +25 has a sign. A key in front of the sequence in
// the same message makes all of it keys.
INSTANTIATE_TEST_SUITE_P(
    Messages, WebCallerMessages,
    ::testing::Values(MessageCase{"a key", "\r", "\r", 0, 0},
                      MessageCase{"the size", "\x1b[8;25;80t", "", 25, 80},
                      MessageCase{"a small window", "\x1b[8;24;9999t", "", 24, 9999},
                      MessageCase{"the size after a key, in one message", "a\x1b[8;25;80t", "a\x1b[8;25;80t", 0, 0},
                      MessageCase{"a size of five digits", "\x1b[8;25;10000t", "\x1b[8;25;10000t", 0, 0},
                      MessageCase{"a size of nothing", "\x1b[8;0;80t", "\x1b[8;0;80t", 0, 0},
                      MessageCase{"one number", "\x1b[8;25t", "\x1b[8;25t", 0, 0},
                      MessageCase{"a sign", "\x1b[8;+25;80t", "\x1b[8;+25;80t", 0, 0}),
    bh::testing::ByWhat());

TEST(WebSocketLink, AnswersTheCallersCloseAndDrops) {
  WebSocketCodec codec(testFiles());
  std::string door, reply;
  codec.decode(wsUpgrade, door, reply);
  reply.clear();
  codec.decode(clientFrame(WebSocketOpcode::close, closePayload(closeGoingAway, "tab closed")) +
                   clientFrame(WebSocketOpcode::text, "x"),
               door, reply);
  // The answer repeats the caller's close code but not his reason.
  EXPECT_EQ(reply, serverFrame(WebSocketOpcode::close, closePayload(closeGoingAway, "")));
  EXPECT_TRUE(codec.broken());
  EXPECT_EQ(door, "") << "nothing after the close is taken";
  std::string wire;
  // Both calls are made after the close has been answered, and each must leave the wire empty,
  // since no frame may follow a close frame.
  codec.encode("late", wire);
  codec.closing(wire);
  EXPECT_EQ(wire, "") << "no frame after the close";
}

TEST(WebSocketLink, SaysWhyItDropsABrokenPeerAndThatTheDoorEnded) {
  WebSocketCodec broken(testFiles());
  std::string door, reply;
  broken.decode(wsUpgrade, door, reply);
  reply.clear();
  std::string unmasked;
  appendWebSocketFrame(WebSocketOpcode::text, "x", unmasked);
  // This frame is built without a key, which a client may not do, so the codec answers with a
  // close frame that names the error.
  broken.decode(unmasked, door, reply);
  // An empty read and then a correct frame follow, to show that neither brings a second close
  // frame. The reply was emptied after the upgrade, so it holds just what the broken peer was
  // sent.
  broken.decode("", door, reply);
  broken.decode(clientFrame(WebSocketOpcode::text, "x"), door, reply);
  EXPECT_EQ(reply, serverFrame(WebSocketOpcode::close, closePayload(closeProtocolError, "client frame not masked")))
      << "one close frame, whatever comes after it";
  EXPECT_TRUE(broken.broken());

  WebSocketCodec ended(testFiles());
  ended.decode(wsUpgrade, door, reply);
  std::string wire;
  // When the door ends first, closing() writes the close frame to the wire with the normal code
  // and the reason.
  ended.closing(wire);
  EXPECT_EQ(wire, serverFrame(WebSocketOpcode::close, closePayload(closeNormal, doorEndedReason)));

  WebSocketCodec neverUpgraded(testFiles());
  wire.clear();
  neverUpgraded.closing(wire);
  EXPECT_EQ(wire, "") << "no frame to a caller who never upgraded";
}

struct PathCase {
  const char* what;
  std::string target;
  // Empty when the target is refused; otherwise the file's path without its leading slash.
  std::optional<std::string> path;
};

class WebFilePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(WebFilePaths, AreOnlyPlainNamesOfTheServedKinds) {
  EXPECT_EQ(webFilePath(GetParam().target), GetParam().path) << GetParam().what;
}

// The refused names that end in .js show that the ending alone is not enough: the parent folder,
// hidden file and empty part are turned down for their parts. A percent escape is refused and not
// decoded, so %2e%2e cannot turn into a parent folder later. The target "/" is the one that maps
// to a fixed name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebFilePaths,
    ::testing::Values(PathCase{"the page", "/", std::string(webPageName)},
                      PathCase{"xterm.js", "/xterm/xterm.js", "xterm/xterm.js"},
                      PathCase{"a module", "/xterm/public/Terminal.js", "xterm/public/Terminal.js"},
                      PathCase{"a style sheet", "/xterm/xterm.css", "xterm/xterm.css"},
                      PathCase{"a parent folder", "/xterm/../../etc/passwd.js", std::nullopt},
                      PathCase{"a hidden file", "/.secret.js", std::nullopt},
                      PathCase{"an empty part", "/xterm//xterm.js", std::nullopt},
                      PathCase{"another kind", "/BHScores.dat", std::nullopt},
                      PathCase{"an escaped name", "/%2e%2e/x.js", std::nullopt},
                      PathCase{"no leading slash", "xterm.js", std::nullopt}),
    bh::testing::ByWhat());

}  // namespace
}  // namespace bh
