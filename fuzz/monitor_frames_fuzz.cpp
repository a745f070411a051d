// Any bytes as what one side of the monitor socket hears from the other: the
// first byte picks the side (the door hearing a monitor, or the monitor
// hearing a door) and where the bytes are cut into reads. A frame comes out
// only whole and as it was sent, of a type that side takes, the same however
// the reads are cut; the reader fails at the first byte no frame can hold
// and takes nothing after it. What the monitor hears is applied as the
// monitor does: a hello is taken only whole, a screen or its changes either
// fit the screen and land where they say, or change nothing. And a console
// written with any bytes reaches the monitor's copy exactly through a whole
// screen and then its changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/monitor_protocol.h"
#include "platform/text_console.h"

namespace {

using bh::Cell;
using bh::TextConsole;
using bh::fuzz::require;
using namespace bh::monitor;

constexpr std::string_view doorHears = "AIK";
constexpr std::string_view monitorHears = "HRFCXE";
constexpr std::size_t cells = TextConsole::columns * TextConsole::rows;

struct Read {
  std::vector<Frame> frames;
  bool failed = false;
  bool midFrame = false;
};

Read readInPieces(std::string_view accepted, std::string_view bytes, std::size_t piece) {
  FrameReader reader{accepted};
  Read r;
  while (!bytes.empty()) {
    const std::size_t n = std::min(piece, bytes.size());
    const bool ok = reader.feed(bytes.substr(0, n), r.frames);
    require(ok == !reader.failed(), "feed says whether the reader failed");
    bytes.remove_prefix(n);
  }
  r.failed = reader.failed();
  r.midFrame = reader.midFrame();
  require(!(r.failed && r.midFrame), "a failed reader holds nothing");
  return r;
}

// The frames as this side should read them, taken apart here.
Read readHere(std::string_view accepted, std::string_view bytes) {
  Read r;
  while (!bytes.empty()) {
    if (accepted.find(bytes[0]) == std::string_view::npos) {
      r.failed = true;
      return r;
    }
    if (bytes.size() < headerSize) break;
    const std::size_t length = static_cast<unsigned char>(bytes[1]) | static_cast<unsigned char>(bytes[2]) << 8;
    if (length > maxPayload) {
      r.failed = true;
      return r;
    }
    if (bytes.size() < headerSize + length) break;
    r.frames.push_back(Frame{static_cast<FrameType>(bytes[0]), std::string(bytes.substr(headerSize, length))});
    bytes.remove_prefix(headerSize + length);
  }
  r.midFrame = !bytes.empty();
  return r;
}

bool sameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type || a[i].payload != b[i].payload) return false;
  return true;
}

struct Screen {
  Cell cells[cells];
  int column, row;
  bool shown;
  bool operator==(const Screen& o) const {
    for (std::size_t i = 0; i < std::size(cells); ++i)
      if (!(cells[i] == o.cells[i])) return false;
    return column == o.column && row == o.row && shown == o.shown;
  }
};

Screen screenOf(const TextConsole& console) {
  Screen s{};
  for (std::size_t i = 0; i < cells; ++i)
    s.cells[i] = console.cell(static_cast<int>(i % TextConsole::columns) + 1, static_cast<int>(i / TextConsole::columns) + 1);
  s.column = console.cursorColumn();
  s.row = console.cursorRow();
  s.shown = console.cursorVisible();
  return s;
}

// A screen or its changes applied as they say, here: nothing when they do
// not fit.
bool applyHere(const Frame& f, Screen& s) {
  const std::string& p = f.payload;
  auto at = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(p[i])); };
  if (p.size() < 3 || at(0) < 1 || at(0) > TextConsole::columns || at(1) < 1 || at(1) > TextConsole::rows || at(2) > 1)
    return false;
  Screen next = s;
  if (f.type == FrameType::screen) {
    if (p.size() != 3 + 2 * cells) return false;
    for (std::size_t i = 0; i < cells; ++i)
      next.cells[i] = Cell{static_cast<std::uint8_t>(at(3 + 2 * i)), static_cast<std::uint8_t>(at(4 + 2 * i))};
  } else {
    for (std::size_t pos = 3; pos < p.size();) {
      if (p.size() - pos < 3) return false;
      const std::size_t first = at(pos) | at(pos + 1) << 8, count = at(pos + 2);
      pos += 3;
      if (count == 0 || first + count > cells || p.size() - pos < 2 * count) return false;
      for (std::size_t k = 0; k < count; ++k, pos += 2)
        next.cells[first + k] = Cell{static_cast<std::uint8_t>(at(pos)), static_cast<std::uint8_t>(at(pos + 1))};
    }
  }
  next.column = static_cast<int>(at(0));
  next.row = static_cast<int>(at(1));
  next.shown = at(2) == 1;
  s = next;
  return true;
}

void monitorTakes(const std::vector<Frame>& frames) {
  TextConsole console;
  console.write("any screen the monitor had before");
  Screen expected = screenOf(console);
  for (const Frame& f : frames) {
    if (f.type == FrameType::hello) {
      const auto hello = decodeHello(f.payload);
      if (hello) require(encodeHello(*hello) == f.payload, "a hello is taken only whole");
    } else if (f.type == FrameType::screen || f.type == FrameType::changes) {
      const bool fits = applyHere(f, expected);
      require(applyScreen(f.type, f.payload, console) == fits, "a screen is taken exactly when it fits");
      require(screenOf(console) == expected, "a screen lands where it says, or changes nothing");
    }
  }
}

// The door's side: a console written with the bytes, sent as a whole screen
// and then its changes, is the same on the monitor's side after each.
void doorSends(const std::string& bytes) {
  TextConsole door, mirror;
  SentScreen sent;
  const std::string full = sent.full(door);
  require(applyScreen(FrameType::screen, full, mirror), "a whole screen fits");
  for (std::size_t at = 0; at < bytes.size(); at += 97) {
    door.write(std::string_view(bytes).substr(at, 97));
    if (const auto changes = sent.changes(door)) {
      require(changes->size() <= maxPayload, "the changes fit one frame");
      require(applyScreen(FrameType::changes, *changes, mirror), "the door's changes fit");
    }
    require(screenOf(mirror) == screenOf(door), "the monitor's copy is the door's screen");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::uint8_t choice = input.byte();
  const std::string bytes = input.rest();
  const std::string_view accepted = choice & 1 ? monitorHears : doorHears;
  const std::size_t piece = 1 + (choice >> 1) % 64;

  const Read here = readHere(accepted, bytes);
  const Read whole = readInPieces(accepted, bytes, bytes.size() + 1);
  const Read pieces = readInPieces(accepted, bytes, piece);
  for (const Read* r : {&whole, &pieces}) {
    require(sameFrames(r->frames, here.frames), "frames come out whole and as they were sent");
    require(r->failed == here.failed && r->midFrame == here.midFrame, "the reader stops where the bytes break");
  }
  for (const Frame& f : whole.frames) {
    require(accepted.find(static_cast<char>(f.type)) != std::string_view::npos, "only this side's frame types");
    std::string again;
    appendFrame(again, f.type, f.payload);
    require(again.size() == headerSize + f.payload.size(), "a frame read is one that can be sent");
  }
  if (choice & 1) monitorTakes(whole.frames);
  if (choice & 2) doorSends(bytes);
  return 0;
}
