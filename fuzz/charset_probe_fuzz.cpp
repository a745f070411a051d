// Any bytes as a caller's terminal answering the start-up character-set
// probe: the input is cut into the answers to the two position requests.
// Whatever comes, the probe ends within its two waits, asks only what it
// asks, and takes UTF-8 only when the link is switched to it; a UTF-8 answer
// is found exactly when the second report is one column right of the first.
// Keys typed around well-formed answers all reach the game, in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/io/key_input.h"
#include "door/start/charset_probe.h"
#include "fuzz_input.h"
#include "support/fake_connection.h"
#include "support/test_door.h"

namespace {

using bh::fuzz::require;

const std::string request = "\x1b[6n";
const std::string box = "\xe2\x94\x80";

class CharsetConnection : public bh::FakeConnection {
 public:
  void useUtf8(bool on) override { utf8 = on ? 1 : 2; }
  int utf8 = 0;  // 0: never told, 1: UTF-8, 2: told CP437
};

// A terminal that answers each position request with the next answer, once
// the door waits; otherwise the time passes.
struct ProbeDoor : bh::TestDoor {
  CharsetConnection connection;
  std::vector<std::string> answers;
  std::size_t answered = 0;

  ProbeDoor() {
    ctx.door.localMode = false;
    ctx.door.statusLineOn = false;
    ctx.link.charsetAuto = true;
    ctx.platform.connection = &connection;
    idle.onWait([this] {
      std::size_t requests = 0;
      for (std::size_t at = serial.sent.find(request); at != std::string::npos; at = serial.sent.find(request, at + 1))
        ++requests;
      if (answered < requests && answered < answers.size()) {
        serial.type(answers[answered]);
        ++answered;
      } else {
        clock.advance(250);
      }
    });
  }
};

struct Probed {
  bool utf8;
  std::string sent;
  std::uint64_t ms;
};

Probed probe(ProbeDoor& d) {
  const std::uint64_t start = d.clock.microseconds();
  bh::probeCharset(d.ctx.keyWait, d.ctx.link);
  const Probed p{d.ctx.link.utf8, d.serial.sent, (d.clock.microseconds() - start) / 1000};
  require(p.ms <= 2 * (1000 + 250), "the probe ends within its two waits");
  require(p.sent.starts_with(request), "the probe first asks where the cursor is");
  require(d.connection.utf8 == (p.utf8 ? 1 : 0), "the link speaks UTF-8 exactly when it was found");
  return p;
}

// Printable text that cannot start a sequence, at most `most` bytes.
std::string typedText(bh::fuzz::Input& input, std::size_t most) {
  std::string text;
  for (const char c : input.take(input.byte() % (most + 1))) text.push_back(static_cast<char>(0x20 + (static_cast<unsigned char>(c) % 0x5F)));
  return text;
}

int position(bh::fuzz::Input& input, int most) { return 1 + input.byte() % most; }

std::string report(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::uint8_t mode = input.byte();
  if (mode & 1) {
    // Raw answers: the first cut where the input says.
    ProbeDoor d;
    const std::string first = input.take(input.byte());
    d.answers = {first, input.rest()};
    probe(d);
    return 0;
  }
  // Well-formed answers with keys typed around them.
  const std::string a = typedText(input, 12), b = typedText(input, 12), c = typedText(input, 12);
  const int row1 = position(input, 25), column1 = position(input, 80);
  const bool moveOne = input.byte() & 1;
  const int row2 = moveOne ? row1 : position(input, 25);
  const int column2 = moveOne ? column1 + 1 : position(input, 80);
  ProbeDoor d;
  d.answers = {a + report(row1, column1) + b, report(row2, column2) + c};
  const Probed p = probe(d);
  require(p.utf8 == (row2 == row1 && column2 == column1 + 1), "UTF-8 is a move of one column");
  require(p.sent == request + box + request + "\x1b[" + std::to_string(row1) + ";" + std::to_string(column1) + "H\x1b[K",
          "the probe asks twice and wipes its character");
  std::string keys;
  const std::string typed = a + b + c;
  for (std::size_t i = 0; i < typed.size(); ++i) keys.push_back(static_cast<char>(bh::getKey(d.ctx.keyWait)));
  require(keys == typed, "the keys typed meanwhile reach the game");
  require(!bh::keyWaiting(d.ctx.keyWait), "the answers are no keys");
  return 0;
}
