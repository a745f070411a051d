// The caller's link over real descriptors: socket pairs, TCP on loopback and
// pseudo-terminals.
#include "platform/posix/fd_link.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/links/link_open.h"
#include "platform/posix/poll_idle.h"
#include "platform/posix/serial_link.h"
#include "platform/links/telnet_codec.h"
#include "platform/links/websocket_codec.h"
#include "support/loopback_listener.h"

namespace bh {
namespace {

// A connected pair: the door's end goes to the link, the caller's end stays here.
struct SocketPair {
  int door = -1, caller = -1;
  SocketPair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door = fds[0];
    caller = fds[1];
  }
  ~SocketPair() {
    if (caller >= 0) close(caller);
  }
  void hangUp() {
    close(caller);
    caller = -1;
  }
};

std::unique_ptr<FdLink> linkOn(int fd, bool telnet = false, int stallMs = linkStallLimitMs) {
  std::vector<std::unique_ptr<LinkCodec>> codecs;
  if (telnet) codecs.push_back(std::make_unique<TelnetCodec>());
  return std::make_unique<FdLink>(LinkEnds{fd, fd, true}, std::move(codecs), stallMs);
}

// Everything the caller's end can read within a bounded wait.
std::string drain(int fd, std::size_t expected) {
  std::string got;
  char buffer[8192];
  while (got.size() < expected) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    const long n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void send(int fd, const std::string& s) { ASSERT_EQ(write(fd, s.data(), s.size()), static_cast<long>(s.size())); }

// Reads keys until n have arrived, with a bound.
std::string keys(FdLink& link, std::size_t n) {
  std::string got;
  for (int polls = 0; got.size() < n && polls < 5000 && link.connected(); ++polls) {
    const int b = link.readByte();
    if (b >= 0)
      got.push_back(static_cast<char>(b));
    else {
      pollfd p{link.inputDescriptor(), POLLIN, 0};
      poll(&p, 1, 10);
    }
  }
  return got;
}

TEST(FdLink, GathersOutputUntilFlushAndSendsItInOneWrite) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  const std::string screen(3000, 'x');
  for (char c : screen) link->writeByte(static_cast<std::uint8_t>(c));
  pollfd p{pair.caller, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing may be sent before the flush";
  link->flush();
  EXPECT_EQ(drain(pair.caller, screen.size()), screen);
  EXPECT_EQ(link->writeCalls(), 1u);
}

TEST(FdLink, AFullBufferIsWrittenWithoutWaitingForAFlush) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  for (std::size_t i = 0; i < linkOutputCapacity; ++i) link->writeByte('y');
  EXPECT_EQ(drain(pair.caller, linkOutputCapacity).size(), linkOutputCapacity);
}

TEST(FdLink, KeysArriveInOrderAndAMegabyteFloodKeepsItWorking) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  std::string flood;
  for (int i = 0; i < (1 << 20); ++i) flood.push_back(static_cast<char>(i * 7));
  std::thread caller([&] {
    std::size_t off = 0;
    while (off < flood.size()) {
      const long n = write(pair.caller, flood.data() + off, flood.size() - off);
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
  });
  std::string got;
  for (int idle = 0; got.size() < flood.size() && idle < 500;) {
    const int b = link->readByte();
    if (b >= 0) {
      got.push_back(static_cast<char>(b));
      idle = 0;
    } else {
      pollfd p{pair.door, POLLIN, 0};
      poll(&p, 1, 10);
      ++idle;
    }
  }
  caller.join();
  EXPECT_TRUE(got == flood) << "got " << got.size() << " bytes";
  EXPECT_TRUE(link->connected());
}

TEST(FdLink, AfterAnEmptyReadThereIsNewsOnceTheIdleWaitSawInputOrTimeHasPassed) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  EXPECT_TRUE(link->news()) << "nothing has been read yet";
  EXPECT_FALSE(link->byteWaiting());
  send(pair.caller, "a");
  link->inputReady();  // what the idle wait reports
  EXPECT_TRUE(link->news());
  EXPECT_EQ(link->readByte(), 'a');
  EXPECT_FALSE(link->byteWaiting());
  // A pause that does not go through the idle wait: news within a bound.
  send(pair.caller, "b");
  bool news = false;
  for (int i = 0; i < 2000 && !news; ++i) {
    news = link->news();
    if (!news) usleep(500);
  }
  EXPECT_TRUE(news);
  EXPECT_EQ(link->readByte(), 'b');
}

// The idle wait's timed wakes and the read after a key cost no read that
// finds nothing: the line has news only once the wait has seen input on it
// (or the time of a wait that does not watch it has passed).
TEST(FdLink, AQuietWaitOrAShortReadLeavesNoNewsUntilTheWaitSeesInput) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  PollIdle idle;
  idle.watchConnection(link.get());
  send(pair.caller, "ab");
  idle.waitForInput(10000);
  ASSERT_TRUE(link->news());
  EXPECT_EQ(link->readByte(), 'a');
  EXPECT_EQ(link->readByte(), 'b');
  EXPECT_FALSE(link->news()) << "the read that brought the keys took all there was";
  idle.waitForInput(5);
  EXPECT_FALSE(link->news()) << "a timed wake that saw nothing";
  send(pair.caller, "c");
  idle.waitForInput(10000);
  EXPECT_TRUE(link->news());
  EXPECT_EQ(link->readByte(), 'c');
  EXPECT_TRUE(link->connected());
  pair.hangUp();
  idle.waitForInput(10000);
  EXPECT_TRUE(link->news()) << "a hang-up is news";
  EXPECT_FALSE(link->byteWaiting());
  EXPECT_FALSE(link->connected());
}

TEST(FdLink, EndOfFileIsALostCarrierButKeysTypedBeforeItAreRead) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  send(pair.caller, "ab");
  pair.hangUp();
  EXPECT_EQ(keys(*link, 2), "ab");
  EXPECT_EQ(link->readByte(), -1);
  EXPECT_FALSE(link->connected());
}

// A stage that answers by itself (the WebSocket link) is heard before the
// link drops: its answer to a request followed at once by the end of the
// caller's side, its close frame to a peer that broke the protocol, and its
// close frame when the door ends.
std::unique_ptr<FdLink> webLinkOn(int fd) {
  std::vector<std::unique_ptr<LinkCodec>> codecs;
  codecs.push_back(std::make_unique<WebSocketCodec>([](std::string_view) {
    return std::optional<WebFile>(WebFile{"text/html; charset=utf-8", "page"});
  }));
  return std::make_unique<FdLink>(LinkEnds{fd, fd, true}, std::move(codecs));
}

const std::string fdUpgrade =
    "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

TEST(FdLink, AStagesOwnAnswerGoesOutBeforeTheLinkDrops) {
  {
    SocketPair pair;
    auto link = webLinkOn(pair.door);
    send(pair.caller, "GET / HTTP/1.0\r\n\r\n");
    shutdown(pair.caller, SHUT_WR);
    EXPECT_EQ(keys(*link, 1), "");
    EXPECT_FALSE(link->connected());
    link.reset();
    const std::string got = drain(pair.caller, 4096);
    EXPECT_TRUE(got.starts_with("HTTP/1.1 200 OK\r\n")) << got;
    EXPECT_TRUE(got.ends_with("\r\n\r\npage")) << got;
  }
  {
    SocketPair pair;
    auto link = webLinkOn(pair.door);
    send(pair.caller, fdUpgrade + "\x81\x01x");  // an unmasked frame
    EXPECT_EQ(keys(*link, 1), "");
    EXPECT_FALSE(link->connected());
    link.reset();
    std::string closeFrame;
    appendWebSocketFrame(WebSocketOpcode::close, closePayload(closeProtocolError, "client frame not masked"), closeFrame);
    EXPECT_TRUE(drain(pair.caller, 4096).ends_with(closeFrame)) << "one close frame, and no other at the end";
  }
  {
    SocketPair pair;
    auto link = webLinkOn(pair.door);
    send(pair.caller, fdUpgrade);
    link->byteWaiting();
    EXPECT_EQ(link->linkCaller().handshake, LinkCaller::Handshake::done);
    link->writeByte('Z');
    link.reset();  // the door ends
    std::string frames;
    appendWebSocketFrame(WebSocketOpcode::binary, "Z", frames);
    appendWebSocketFrame(WebSocketOpcode::close, closePayload(closeNormal, doorEndedReason), frames);
    EXPECT_TRUE(drain(pair.caller, 4096).ends_with(frames));
  }
}

TEST(FdLink, HangUpIsSeenByTheCarrierTestAlone) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  pair.hangUp();
  bool up = true;
  for (int i = 0; i < 200 && up; ++i) {
    up = link->connected();
    if (up) poll(nullptr, 0, 5);
  }
  EXPECT_FALSE(up);
}

TEST(FdLink, WritingToAClosedSocketDropsTheCarrierWithoutASignal) {
  SocketPair pair;
  auto link = linkOn(pair.door);
  pair.hangUp();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; ++i) link->writeByte('z');
    link->flush();
  }
  EXPECT_FALSE(link->connected());
}

TEST(FdLink, ACallerWhoAcceptsNothingForTheStallLimitIsGone) {
  SocketPair pair;
  const int small = 4096;
  setsockopt(pair.door, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(pair.caller, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  auto link = linkOn(pair.door, false, 200);
  for (int round = 0; round < 64 && link->connected(); ++round) {
    for (std::size_t i = 0; i < linkOutputCapacity; ++i) link->writeByte('w');
    link->flush();
  }
  EXPECT_FALSE(link->connected());
}

TEST(FdLink, TelnetOnTheLinkDoublesIacOutAndAnswersNegotiations) {
  SocketPair pair;
  auto link = linkOn(pair.door, true);
  // Offered at once: WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO SUPPRESS-GO-AHEAD.
  EXPECT_EQ(drain(pair.caller, 9), "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03");
  send(pair.caller, std::string("\xff\xfb\x18" "5\r\0", 7));
  EXPECT_EQ(keys(*link, 2), "5\r");
  EXPECT_EQ(drain(pair.caller, 3), "\xff\xfe\x18");  // DONT TERMINAL-TYPE
  link->writeByte(0xFF);
  link->flush();
  EXPECT_EQ(drain(pair.caller, 2), "\xff\xff");
}

struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    char path[128];
    EXPECT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
    name = path;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

TEST(SerialLink, APseudoTerminalHasItsCarrierWhileOpenAndLosesItAtHangUp) {
  Pty pty;
  const SerialOpenResult opened = openSerialDevice(pty.name);
  ASSERT_GE(opened.fd, 0) << opened.error;
  SerialLink link(opened.fd, {});
  link.setSpeed(38400);
  EXPECT_TRUE(link.connected());
  EXPECT_EQ(link.readByte(), -1);  // nothing typed yet is not a hang-up
  EXPECT_TRUE(link.connected());
  send(pty.master, "Q");
  EXPECT_EQ(keys(link, 1), "Q");
  link.writeByte('k');
  link.flush();
  EXPECT_EQ(drain(pty.master, 1), "k");  // raw: no CR added, no echo
  close(pty.master);
  pty.master = -1;
  EXPECT_EQ(link.readByte(), -1);
  EXPECT_FALSE(link.connected());
}

TEST(FdLink, ATerminalOnStandardIoIsRawForTheRunAndRestoredAfter) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    FdLink link(LinkEnds{pty.slave, pty.slave, false}, {});
    send(pty.master, "7");  // no line end: a cooked terminal would hold it back
    EXPECT_EQ(keys(link, 1), "7");
    pollfd p{pty.master, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 50), 0) << "the key must not be echoed";
    EXPECT_EQ(link.readByte(), -1);
    EXPECT_TRUE(link.connected());
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(fcntl(pty.slave, F_GETFL) & O_NONBLOCK, 0);
}

TEST(OpenLink, ADeviceOrDescriptorThatCannotBeOpenedNamesItAndTheReason) {
  struct Case {
    std::string link;
    std::string failure;
  };
  const Case cases[] = {
      {"serial:/nonexistent/ttyS9", "Cannot open serial:/nonexistent/ttyS9: No such file or directory"},
      {"serial:/dev/null", "Cannot open serial:/dev/null: Inappropriate ioctl for device"},
      {"fd:987", "Cannot open fd:987: Bad file descriptor"},
      {"tcp:127.0.0.1:1", "Cannot open tcp:127.0.0.1:1: Connection refused"},
  };
  for (const auto& c : cases) {
    LinkOptions options;
    options.link = c.link;
    const OpenedLink opened = openLink(options);
    EXPECT_EQ(opened.connection, nullptr) << c.link;
    EXPECT_EQ(opened.failure, c.failure);
  }
}

TEST(OpenLink, TcpLinkReachesAListenerAndTelnetIsOnlyTheDefaultOnPassedTcpSockets) {
  int port = 0;
  const int listener = listenLoopback(port);
  ASSERT_GE(listener, 0);

  LinkOptions options;
  options.link = "tcp:127.0.0.1:" + std::to_string(port);
  OpenedLink opened = openLink(options);
  ASSERT_NE(opened.connection, nullptr) << opened.failure;
  const int caller = accept(listener, nullptr, nullptr);
  ASSERT_GE(caller, 0);
  opened.connection->writeByte(0xFF);  // raw: a bridge takes bytes as they are
  opened.connection->flush();
  EXPECT_EQ(drain(caller, 1), "\xff");
  EXPECT_FALSE(telnetByDefault(options.link));
  EXPECT_TRUE(telnetByDefault("fd:" + std::to_string(caller)));

  SocketPair local;
  EXPECT_FALSE(telnetByDefault("fd:" + std::to_string(local.door)));
  close(local.door);
  close(caller);
  close(listener);
}

}  // namespace
}  // namespace bh
