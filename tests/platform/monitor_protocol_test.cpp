/*
 * Puts the monitor's byte protocol through good, split and spoilt input. frame() packs a type and
 * payload with appendFrame, and a FrameReader takes the bytes apart again; a NodeHello makes the
 * same trip through encodeHello and decodeHello. For the screen, a SentScreen turns one console
 * into a full payload and later into changes, and applyScreen brings a second console to the same
 * state. The full screen has to come first, since changes are counted from what was last sent.
 */
#include "platform/monitor_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bh::monitor {
namespace {

std::string frame(FrameType type, std::string_view payload) {
  std::string out;
  appendFrame(out, type, payload);
  return out;
}

TEST(FrameReader, FramesComeOutWholeHoweverTheBytesAreSplit) {
  const std::string stream = frame(FrameType::attach, magic) + frame(FrameType::keys, std::string("a\0;", 3)) +
                             frame(FrameType::keys, "");
  // Pieces of one byte split the frames at each possible place, and the piece of the stream's full
  // size brings all three frames in one call. substr shortens the last piece where the size does
  // not divide evenly.
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}, stream.size()}) {
    FrameReader reader("AIK");
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += piece)
      ASSERT_TRUE(reader.feed(std::string_view(stream).substr(at, piece), frames)) << piece;
    ASSERT_EQ(frames.size(), 3u) << piece;
    EXPECT_EQ(frames[0].type, FrameType::attach);
    EXPECT_EQ(frames[0].payload, magic);
    EXPECT_EQ(frames[1].payload, std::string("a\0;", 3));
    EXPECT_EQ(frames[2].payload, "");
    // The last frame has an empty payload, so it must count as complete without a byte behind its
    // header.
    EXPECT_FALSE(reader.midFrame());
  }
}

struct BadStream {
  const char* what;
  std::string bytes;
};

TEST(FrameReader, FailsAtTheFirstByteNoFrameCanHoldAndStaysFailed) {
  // The case with too large a payload stops after the length, so the length alone must be enough
  // to fail. Waiting for the payload would let the other side claim any size.
  const std::vector<BadStream> cases = {
      {"a type this side does not take", frame(FrameType::screen, "x")},
      {"garbage", "GET / HTTP/1.0\r\n"},
      {"a payload above the bound", std::string("K") + static_cast<char>(0x01) + static_cast<char>(0x20)},
      {"good, then garbage", frame(FrameType::keys, "a") + "\x7f"},
  };
  for (const auto& c : cases) {
    FrameReader reader("AIK");
    std::vector<Frame> frames;
    EXPECT_FALSE(reader.feed(c.bytes, frames)) << c.what;
    EXPECT_TRUE(reader.failed()) << c.what;
    // Even a valid frame is refused after a failure, because the reader can no longer know where a
    // frame starts. Frames completed before the bad byte may remain in the list, which is why just
    // "b" is ruled out.
    EXPECT_FALSE(reader.feed(frame(FrameType::keys, "b"), frames)) << c.what;
    for (const Frame& f : frames) EXPECT_NE(f.payload, "b") << c.what;
  }
}

TEST(NodeHello, RoundTripsAndRefusesWhatIsCutShort) {
  const NodeHello hello{"3", std::string("JOHN \x1b[2J SMITH"), "tcp:127.0.0.1:5003", 44 * 60 + 59, 2};
  const std::string payload = encodeHello(hello);
  EXPECT_EQ(decodeHello(payload), hello);
  // A negative number of seconds must keep its sign on the way.
  EXPECT_EQ(decodeHello(encodeHello(NodeHello{"1", "A", "local", -5, 0}))->secondsLeft, -5);
  // Each shorter beginning of the payload is refused, the empty one included, and so is one byte
  // too many: the payload must be used up exactly.
  for (std::size_t cut = 0; cut < payload.size(); ++cut)
    EXPECT_FALSE(decodeHello(std::string_view(payload).substr(0, cut)).has_value()) << cut;
  EXPECT_FALSE(decodeHello(payload + "x").has_value());
}

// A console with text, colours and the cursor somewhere.
void scribble(TextConsole& c, int seed) {
  // The window is set to the whole screen so that the positions below count from the screen's
  // corner. Nothing is cleared, so the text of earlier seeds stays and the screens build on each
  // other.
  c.setWindow(1, 1, 80, 25);
  c.setTextAttr(static_cast<std::uint8_t>(0x17 + seed));
  c.gotoXY(1 + seed % 70, 1 + seed % 25);
  c.write("Brambleholt \x03\x04\x05\x06 " + std::to_string(seed));
  // This is the last of the 2000 cells, so the changes also have to reach the end of the screen.
  c.putCell(80, 25, Cell{static_cast<std::uint8_t>('A' + seed % 26), 0x8E});
  c.setCursorVisible(seed % 2 == 0);
}

// Compares what a viewer can see. The current colour and window are left out, since they affect
// later writing and not the picture.
bool sameScreen(const TextConsole& a, const TextConsole& b) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (!(a.cell(column, row) == b.cell(column, row))) return false;
  return a.cursorColumn() == b.cursorColumn() && a.cursorRow() == b.cursorRow() &&
         a.cursorVisible() == b.cursorVisible();
}

TEST(SentScreen, AFullScreenThenTheChangesRebuildTheConsoleOnTheOtherSide) {
  TextConsole door, seen;
  SentScreen sent;
  EXPECT_FALSE(sent.changes(door).has_value());  // nothing before the first full screen
  scribble(door, 0);
  ASSERT_TRUE(applyScreen(FrameType::screen, sent.full(door), seen));
  EXPECT_TRUE(sameScreen(door, seen));
  EXPECT_FALSE(sent.changes(door).has_value());  // nothing changed
  // The changes are applied on top of all earlier ones, so a cell missed in one round stays wrong
  // until it is written again; the ASSERT stops at the first seed that differs.
  for (int seed = 1; seed < 40; ++seed) {
    scribble(door, seed);
    const auto changes = sent.changes(door);
    ASSERT_TRUE(changes.has_value()) << seed;
    ASSERT_TRUE(applyScreen(FrameType::changes, *changes, seen)) << seed;
    ASSERT_TRUE(sameScreen(door, seen)) << seed;
  }
  // A change of one cell costs the cursor, one run header and the cell.
  door.putCell(40, 12, Cell{'x', 0x4F});
  // The cursor takes 3 bytes (column, row, visible), the run header 3 (index in two bytes, count)
  // and the cell 2 (character, colour), 8 in all.
  EXPECT_EQ(sent.changes(door)->size(), 3u + 3u + 2u);
  door.gotoXY(2, 2);
  // The cell sent just before is not sent again, so changes() also records what it hands out.
  EXPECT_EQ(sent.changes(door)->size(), 3u);  // the cursor alone
}

TEST(ApplyScreen, RefusesWhatDoesNotFitTheScreenAndAppliesNothingOfIt) {
  // Builds a cursor at 1,1, one run header and its cells. The index goes low byte first: 1999 =
  // 0x07CF becomes CF 07. Count and cells are given apart so that they can disagree.
  auto run = [](unsigned index, unsigned count, std::size_t cells) {
    std::string p = "\x01\x01\x01";
    p += static_cast<char>(index & 0xFF);
    p += static_cast<char>(index >> 8);
    p += static_cast<char>(count);
    p += std::string(2 * cells, 'Z');
    return p;
  };
  // The last valid index is 1999, so a run of 2 from there would need a cell 2000. 0x51 is 81 and
  // 0x1a is 26, each one past the edge.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a run past the last cell", run(1999, 2, 2)},
      {"a run of no cells", run(0, 0, 0)},
      {"fewer cells than counted", run(0, 3, 2)},
      {"more cells than counted", run(0, 1, 2)},
      {"a cursor beyond column 80", std::string("\x51\x01\x01", 3)},
      {"a cursor on row 26", std::string("\x01\x1a\x01", 3)},
      {"no cursor", std::string("\x01\x01", 2)},
  };
  for (const auto& [what, payload] : cases) {
    TextConsole c;
    // The cursor starts away from the 1,1 of the payloads, so a cursor applied before the run was
    // checked would be noticed.
    c.gotoXY(5, 5);
    EXPECT_FALSE(applyScreen(FrameType::changes, payload, c)) << what;
    EXPECT_EQ(c.cell(1, 1).ch, ' ') << what;
    EXPECT_EQ(c.cursorColumn(), 5) << what;
  }
  TextConsole c;
  // A full screen needs 80 * 25 * 2 = 4000 bytes after the cursor; 3998 is one cell short.
  EXPECT_FALSE(applyScreen(FrameType::screen, std::string("\x01\x01\x01", 3) + std::string(3998, 'Z'), c));
  // The payload alone would pass as a change of the cursor, so it is the frame type that is
  // refused.
  EXPECT_FALSE(applyScreen(FrameType::hello, std::string("\x01\x01\x01", 3), c));
}

}  // namespace
}  // namespace bh::monitor
