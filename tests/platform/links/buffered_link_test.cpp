// The link every platform shares, over a transport in memory: what reaches
// the wire, in what order, and when the carrier drops.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/links/buffered_link.h"

namespace bh {
namespace {

// Every call that reaches the caller's side, in order: "w:BYTES" for a
// write, "u:BYTES" for urgent data.
struct Wire {
  std::vector<std::string> calls;
  std::deque<std::pair<LinkRead, std::string>> reads;  // what each read finds, then empty
  bool refuseWrites = false;
};

class MemoryTransport : public LinkTransport {
 public:
  explicit MemoryTransport(Wire& wire) : wire_(wire) {}
  LinkRead read(std::string& out) override {
    if (wire_.reads.empty()) return LinkRead::empty;
    auto [got, bytes] = wire_.reads.front();
    wire_.reads.pop_front();
    out += bytes;
    return got;
  }
  bool write(std::string_view data, int) override {
    if (wire_.refuseWrites) return false;
    wire_.calls.push_back("w:" + std::string(data));
    return true;
  }
  void writeUrgent(std::string_view data) override { wire_.calls.push_back("u:" + std::string(data)); }

 private:
  Wire& wire_;
};

// A stage that wraps output in brackets, says "hello" first and "bye" last,
// answers "?" to a '?' (and asks for "U" urgently), and breaks at a '!',
// answering "no" to it.
class MarkingStage : public LinkCodec {
 public:
  void encode(std::string_view in, std::string& out) override { out += "[" + std::string(in) + "]"; }
  void decode(std::string_view in, std::string& out, std::string& reply) override {
    for (char c : in) {
      if (c == '?') {
        reply += "?";
        urgent_ += "U";
      } else if (c == '!') {
        reply += "no";
        broken_ = true;
      } else {
        out += c;
      }
    }
  }
  bool broken() const override { return broken_; }
  void opening(std::string& wire) override { wire += "hello"; }
  void closing(std::string& wire) override { wire += "bye"; }
  void takeUrgent(std::string& urgent) override { urgent += std::exchange(urgent_, {}); }

 private:
  bool broken_ = false;
  std::string urgent_;
};

class MemoryLink : public BufferedLink {
 public:
  explicit MemoryLink(Wire& wire)
      : BufferedLink(std::make_unique<MemoryTransport>(wire), stages(), linkStallLimitMs) {}
  int inputDescriptor() const override { return -1; }

 private:
  static std::vector<std::unique_ptr<LinkCodec>> stages() {
    std::vector<std::unique_ptr<LinkCodec>> codecs;
    codecs.push_back(std::make_unique<MarkingStage>());
    return codecs;
  }
};

std::string keys(Connection& link) {
  std::string got;
  for (int b = link.readByte(); b >= 0; b = link.readByte()) got.push_back(static_cast<char>(b));
  return got;
}

using Calls = std::vector<std::string>;

TEST(BufferedLink, OutputGoesOutAtAFlushOrAFullBufferThroughTheStagesAndTheLastWordAtTheEnd) {
  Wire wire;
  {
    MemoryLink link(wire);
    EXPECT_EQ(wire.calls, Calls{"w:hello"});
    link.writeByte('a');
    link.writeByte('b');
    EXPECT_EQ(wire.calls.size(), 1u) << "nothing is written before the flush";
    link.flush();
    EXPECT_EQ(wire.calls.back(), "w:[ab]");
    for (std::size_t i = 0; i < linkOutputCapacity; ++i) link.writeByte('x');
    EXPECT_EQ(wire.calls.back(), "w:[" + std::string(linkOutputCapacity, 'x') + "]");
    link.writeByte('z');
  }
  EXPECT_EQ(wire.calls, (Calls{"w:hello", "w:[ab]", "w:[" + std::string(linkOutputCapacity, 'x') + "]",
                               "w:[z]", "w:bye"}));
}

TEST(BufferedLink, KeysSentBeforeTheCallersSideClosedAreReadBeforeTheCarrierDrops) {
  Wire wire;
  wire.reads = {{LinkRead::bytes, "ab"}, {LinkRead::closed, ""}};
  MemoryLink link(wire);
  EXPECT_TRUE(link.byteWaiting());
  EXPECT_TRUE(link.connected());
  EXPECT_EQ(keys(link), "ab");
  EXPECT_FALSE(link.connected());
  link.writeByte('c');
  link.flush();
  EXPECT_EQ(wire.calls, Calls{"w:hello"}) << "nothing goes to a caller who is gone";
}

// The stage's answers go out at once, its urgent data after them; the last
// word to a caller who broke the stage's protocol goes out before the drop,
// and no closing word after it.
TEST(BufferedLink, AnswersGoOutBeforeUrgentDataAndBeforeTheCarrierDrops) {
  Wire wire;
  wire.reads = {{LinkRead::bytes, "k?"}, {LinkRead::bytes, "!m"}};
  {
    MemoryLink link(wire);
    EXPECT_EQ(link.readByte(), 'k');
    EXPECT_EQ(wire.calls, (Calls{"w:hello", "w:?", "u:U"}));
    EXPECT_EQ(keys(link), "m");
    EXPECT_FALSE(link.connected());
  }
  EXPECT_EQ(wire.calls, (Calls{"w:hello", "w:?", "u:U", "w:no"}));
}

TEST(BufferedLink, AWriteTheCallersSideRefusesDropsTheCarrier) {
  Wire wire;
  MemoryLink link(wire);
  wire.refuseWrites = true;
  link.writeByte('a');
  link.flush();
  EXPECT_FALSE(link.connected());
  wire.refuseWrites = false;
  link.writeByte('b');
  link.flush();
  EXPECT_EQ(wire.calls, Calls{"w:hello"});
}

}  // namespace
}  // namespace bh
