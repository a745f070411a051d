// The caller's link on a Windows socket: what the door writes arrives in one
// piece, what the caller types arrives in order, a hang-up drops the carrier
// after the keys typed before it, and a waiting door wakes when the caller's
// bytes come.
#include "platform/windows/handle_link.h"

#include <gtest/gtest.h>

#include "platform/links/telnet_codec.h"
#include "platform/windows/wait_idle.h"
#include "platform/windows/windows_scratch.h"

namespace bh::win {
namespace {

std::unique_ptr<HandleLink> linkOn(SOCKET s, bool telnet = false) {
  std::vector<std::unique_ptr<LinkCodec>> codecs;
  if (telnet) codecs.push_back(std::make_unique<TelnetCodec>());
  HANDLE h = reinterpret_cast<HANDLE>(s);
  return std::make_unique<HandleLink>(overlappedInput(h), overlappedOutput(h), std::move(codecs));
}

// The door's keys within ms milliseconds, as the key wait takes them.
std::string keys(HandleLink& link, std::size_t n, int ms = 5000) {
  std::string got;
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
  while (got.size() < n && GetTickCount64() < until) {
    if (link.byteWaiting())
      got.push_back(static_cast<char>(link.readByte()));
    else
      WaitForSingleObject(link.readyEvent(), 50);
  }
  return got;
}

TEST(HandleLink, OutputWaitsForTheFlushAndKeysArriveInOrder) {
  wintest::SocketPair pair;
  auto link = linkOn(pair.door);
  for (char c : std::string("Hello")) link->writeByte(static_cast<std::uint8_t>(c));
  std::string seen;
  EXPECT_FALSE(pair.receiveUntil(seen, "Hello", 100));  // gathered, not sent
  link->flush();
  EXPECT_TRUE(pair.receiveUntil(seen, "Hello", 5000));
  EXPECT_EQ(seen, "Hello");
  pair.send("6q\r");
  EXPECT_EQ(keys(*link, 3), "6q\r");
  EXPECT_TRUE(link->connected());
}

TEST(HandleLink, TelnetIsSpokenOnTheSocket) {
  wintest::SocketPair pair;
  auto link = linkOn(pair.door, true);
  std::string seen;
  const std::string offer = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03";
  EXPECT_TRUE(pair.receiveUntil(seen, offer, 5000));
  pair.send("\xff\xfd\x01" "a\xff\xff" "b\r\n");
  EXPECT_EQ(keys(*link, 4), "a\xff" "b\r");
  link->writeByte(0xff);
  link->flush();
  seen.clear();
  EXPECT_TRUE(pair.receiveUntil(seen, "\xff\xff", 5000));
}

TEST(HandleLink, AHangUpDropsTheCarrierAfterTheKeysTypedBeforeIt) {
  wintest::SocketPair pair;
  auto link = linkOn(pair.door);
  pair.send("yn");
  pair.closeCaller();
  EXPECT_EQ(keys(*link, 2), "yn");
  const ULONGLONG until = GetTickCount64() + 5000;
  while (link->connected() && GetTickCount64() < until) WaitForSingleObject(link->readyEvent(), 50);
  EXPECT_FALSE(link->connected());
  link->writeByte('x');
  link->flush();  // nobody there: dropped, not an error
  EXPECT_EQ(link->readByte(), -1);
}

// The socket a BBS hands over, of either kind, as the door opens it: on a
// socket made without the overlapped flag the door's output and the
// caller's keys go both ways, and his hang-up drops the carrier, without a
// read ever holding the door (here, in the process that made it, Winsock
// knows the socket, as Windows' own Winsock knows an inherited one).
TEST(HandleLink, EitherKindOfSocketCarriesBothWaysAndAHangUp) {
  for (const auto kind : {wintest::SocketPair::Kind::overlapped, wintest::SocketPair::Kind::synchronous}) {
    SCOPED_TRACE(kind == wintest::SocketPair::Kind::overlapped ? "overlapped" : "synchronous");
    wintest::SocketPair pair(kind);
    SocketEnds ends = socketEnds(reinterpret_cast<HANDLE>(pair.door));
    HandleLink link(std::move(ends.input), std::move(ends.output), {});
    EXPECT_FALSE(link.byteWaiting());  // nothing sent: no wait for it
    for (char c : std::string("Hello")) link.writeByte(static_cast<std::uint8_t>(c));
    link.flush();
    std::string seen;
    EXPECT_TRUE(pair.receiveUntil(seen, "Hello", 5000)) << seen;
    pair.send("6q");
    EXPECT_EQ(keys(link, 2), "6q");
    pair.send("y");
    pair.closeCaller();
    EXPECT_EQ(keys(link, 1), "y");
    const ULONGLONG until = GetTickCount64() + 5000;
    while (link.connected() && GetTickCount64() < until) WaitForSingleObject(link.readyEvent(), 50);
    EXPECT_FALSE(link.connected());
  }
}

TEST(WaitIdle, TheCallersBytesEndTheWaitAtOnceAndNothingEndsItAtItsTime) {
  wintest::SocketPair pair;
  auto link = linkOn(pair.door);
  WaitIdle idle;
  idle.watchConnection(link.get(), [&]() -> void* { return link->readyEvent(); });
  EXPECT_FALSE(link->byteWaiting());  // the read is under way: the event tells when it is done

  ULONGLONG before = GetTickCount64();
  idle.waitForInput(200);
  EXPECT_GE(GetTickCount64() - before, 150u);  // slept: nothing came

  pair.send("k");
  before = GetTickCount64();
  idle.waitForInput(30000);
  EXPECT_LT(GetTickCount64() - before, 10000u);
  EXPECT_EQ(keys(*link, 1), "k");
}

TEST(WaitIdle, AStopWakesOneWaitAndOnlyOne) {
  WaitIdle idle;
  HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // already set, as a stop stays
  idle.watchOnce(stop);
  ULONGLONG before = GetTickCount64();
  idle.waitForInput(30000);
  EXPECT_LT(GetTickCount64() - before, 10000u);
  before = GetTickCount64();
  idle.waitForInput(200);
  EXPECT_GE(GetTickCount64() - before, 150u);
  CloseHandle(stop);
}

}  // namespace
}  // namespace bh::win
