/*
 * Packs and unpacks what a door and its monitor say to each other: typed, length-counted frames,
 * the hello that describes a node, and the screen as a full picture or as runs of changed cells.
 * On the sending side SentScreen remembers what was last encoded and compares the console with it,
 * so a full picture has to come before any changes. On the receiving side FrameReader rebuilds
 * frames from bytes cut at any point, and applyScreen checks a payload completely before drawing
 * it. Numbers wider than a byte travel low byte first.
 */
#include "platform/monitor_protocol.h"

namespace bh::monitor {

namespace {

constexpr std::size_t cellCount = TextConsole::columns * TextConsole::rows;
constexpr std::size_t cursorSize = 3;
constexpr std::size_t runHeaderSize = 3;
constexpr std::size_t maxRun = 255;
// Unchanged cells a run may carry to join the next change: sending them
// costs less than a new run's header.
constexpr std::size_t joinGap = 1;
constexpr std::size_t maxHelloText = 255;

void putByte(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFF)); }

void putWord(std::string& out, unsigned value) {
  putByte(out, value);
  putByte(out, value >> 8);
}

unsigned byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Needs i + 1 inside s; callers check the size first. The bytes 34 12 read as 0x1234.
unsigned wordAt(std::string_view s, std::size_t i) { return byteAt(s, i) | (byteAt(s, i + 1) << 8); }

void putText(std::string& out, std::string_view text) {
  // The length travels in one byte, so longer text is cut to 255 bytes rather than having its
  // count wrap.
  text = text.substr(0, maxHelloText);
  putByte(out, static_cast<unsigned>(text.size()));
  out.append(text);
}

// Reads a length-counted text at pos; false when it runs past the end.
bool takeText(std::string_view s, std::size_t& pos, std::string& text) {
  if (pos >= s.size()) return false;
  const std::size_t length = byteAt(s, pos++);
  // pos is at most s.size() here, so the subtraction cannot wrap, as an addition to pos would not
  // need to be trusted either.
  if (s.size() - pos < length) return false;
  text.assign(s.substr(pos, length));
  pos += length;
  return true;
}

std::array<std::uint8_t, cursorSize> cursorOf(const TextConsole& console) {
  return {static_cast<std::uint8_t>(console.cursorColumn()), static_cast<std::uint8_t>(console.cursorRow()),
          static_cast<std::uint8_t>(console.cursorVisible() ? 1 : 0)};
}

// Cells are numbered from 0 along each row, while the console counts from 1: index
// TextConsole::columns is column 1 of row 2.
Cell cellAt(const TextConsole& console, std::size_t index) {
  return console.cell(static_cast<int>(index % TextConsole::columns) + 1,
                      static_cast<int>(index / TextConsole::columns) + 1);
}

void putCell(std::string& out, Cell c) {
  putByte(out, c.ch);
  putByte(out, c.attr);
}

// Reads three bytes unchecked, so the caller must have made sure of cursorSize first.
bool cursorFits(std::string_view p) {
  const unsigned column = byteAt(p, 0), row = byteAt(p, 1), shown = byteAt(p, 2);
  return column >= 1 && column <= TextConsole::columns && row >= 1 && row <= TextConsole::rows && shown <= 1;
}

void applyCursor(std::string_view p, TextConsole& console) {
  // The cursor travels as a screen position but gotoXY works within the window, so the window is
  // opened to the full screen for the move and put back afterwards.
  const ConsoleWindow w = console.window();
  console.setWindow(1, 1, TextConsole::columns, TextConsole::rows);
  console.gotoXY(static_cast<int>(byteAt(p, 0)), static_cast<int>(byteAt(p, 1)));
  console.setCursorVisible(byteAt(p, 2) == 1);
  const int column = console.cursorColumn(), row = console.cursorRow();
  if (w.left != 1 || w.top != 1 || w.right != TextConsole::columns || w.bottom != TextConsole::rows) {
    console.setWindow(w.left, w.top, w.right, w.bottom);
    // Turns the screen position back into one relative to the restored window: column 10 in a
    // window whose left edge is 5 becomes 6.
    console.gotoXY(column - w.left + 1, row - w.top + 1);
  }
}

void applyCells(std::string_view cells, std::size_t first, TextConsole& console) {
  for (std::size_t i = 0; i * 2 < cells.size(); ++i) {
    const std::size_t index = first + i;
    console.putCell(static_cast<int>(index % TextConsole::columns) + 1,
                    static_cast<int>(index / TextConsole::columns) + 1,
                    Cell{static_cast<std::uint8_t>(byteAt(cells, 2 * i)),
                         static_cast<std::uint8_t>(byteAt(cells, 2 * i + 1))});
  }
}

// The runs of a "C" payload after its cursor lie inside the screen and fill
// the payload exactly.
bool runsFit(std::string_view runs) {
  std::size_t pos = 0;
  while (pos < runs.size()) {
    if (runs.size() - pos < runHeaderSize) return false;
    const std::size_t index = wordAt(runs, pos), count = byteAt(runs, pos + 2);
    pos += runHeaderSize;
    // An empty run is refused, as the encoder never makes one. With 2 cells left on the screen, a
    // run of 2 fits and a run of 3 does not.
    if (count == 0 || index + count > cellCount || runs.size() - pos < 2 * count) return false;
    pos += 2 * count;
  }
  return true;
}

}  // namespace

void appendFrame(std::string& out, FrameType type, std::string_view payload) {
  // A payload over maxPayload is cut without notice, which keeps the length within what feed()
  // accepts.
  payload = payload.substr(0, maxPayload);
  out.push_back(static_cast<char>(type));
  putWord(out, static_cast<unsigned>(payload.size()));
  out.append(payload);
}

bool FrameReader::feed(std::string_view bytes, std::vector<Frame>& frames) {
  while (!failed_ && !bytes.empty()) {
    // Between frames the next byte must be a type this reader accepts, so a wrong one fails at
    // once instead of waiting for a length.
    if (partial_.empty() && accepted_.find(bytes.front()) == std::string::npos) {
      failed_ = true;
      break;
    }
    // Only the header and what this frame still lacks are taken.
    std::size_t want = headerSize;
    // Until the header is whole only its missing bytes are taken; after that the payload's length
    // is known. A frame with 5 payload bytes therefore asks for headerSize, then headerSize + 5,
    // and bytes of the next frame stay in the input.
    if (partial_.size() >= headerSize) want += wordAt(partial_, 1);
    const std::size_t take = std::min(bytes.size(), want - partial_.size());
    partial_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (partial_.size() < headerSize) continue;
    const std::size_t length = wordAt(partial_, 1);
    if (length > maxPayload) {
      failed_ = true;
      break;
    }
    // An empty payload passes here as soon as the header is whole.
    if (partial_.size() < headerSize + length) continue;
    frames.push_back(Frame{static_cast<FrameType>(partial_[0]), partial_.substr(headerSize)});
    partial_.clear();
  }
  // Failure is final: later calls take nothing and return false. Frames completed before the bad
  // byte stay in the caller's list.
  if (failed_) partial_.clear();
  return !failed_;
}

std::string encodeHello(const NodeHello& hello) {
  std::string out;
  putText(out, hello.node);
  putText(out, hello.player);
  putText(out, hello.link);
  // Going through unsigned keeps a negative time intact: -1 is sent as two words of 0xFFFF and
  // decodes to -1 again.
  const auto seconds = static_cast<std::uint32_t>(hello.secondsLeft);
  putWord(out, seconds & 0xFFFF);
  putWord(out, seconds >> 16);
  putWord(out, hello.idleMinutes);
  return out;
}

std::optional<NodeHello> decodeHello(std::string_view payload) {
  NodeHello hello;
  std::size_t pos = 0;
  // Exactly 6 bytes must follow the texts, two words of seconds and one of idle minutes; a shorter
  // or longer payload is refused.
  if (!takeText(payload, pos, hello.node) || !takeText(payload, pos, hello.player) ||
      !takeText(payload, pos, hello.link) || payload.size() - pos != 6) {
    return std::nullopt;
  }
  hello.secondsLeft = static_cast<std::int32_t>(wordAt(payload, pos) | (wordAt(payload, pos + 2) << 16));
  hello.idleMinutes = static_cast<std::uint16_t>(wordAt(payload, pos + 4));
  return hello;
}

std::string SentScreen::full(const TextConsole& console) {
  std::string out;
  out.reserve(cursorSize + 2 * cellCount);
  cursor_ = cursorOf(console);
  for (std::uint8_t b : cursor_) putByte(out, b);
  for (std::size_t i = 0; i < cellCount; ++i) {
    cells_[i] = cellAt(console, i);
    putCell(out, cells_[i]);
  }
  valid_ = true;
  return out;
}

std::optional<std::string> SentScreen::changes(const TextConsole& console) {
  // Without a full picture there is nothing to compare with.
  if (!valid_) return std::nullopt;
  std::string out;
  const auto cursor = cursorOf(console);
  bool changed = cursor != cursor_;
  cursor_ = cursor;
  for (std::uint8_t b : cursor_) putByte(out, b);
  std::size_t i = 0;
  while (i < cellCount) {
    if (cellAt(console, i) == cells_[i]) {
      ++i;
      continue;
    }
    changed = true;
    const std::size_t first = i;
    std::size_t last = i;  // the run's last changed cell
    // With changes at cells 10, 12 and 15, cell 12 is 2 past the last change and joins the run,
    // while 15 is 3 past 12 and starts another. The first run is 10-12, count 3: carrying cell 11
    // costs 2 bytes, a new header 3. The maxRun limit keeps the count within its byte.
    for (std::size_t j = i + 1; j < cellCount && j - first < maxRun && j - last <= joinGap + 1; ++j)
      if (!(cellAt(console, j) == cells_[j])) last = j;
    putWord(out, static_cast<unsigned>(first));
    putByte(out, static_cast<unsigned>(last - first + 1));
    for (std::size_t k = first; k <= last; ++k) {
      cells_[k] = cellAt(console, k);
      putCell(out, cells_[k]);
    }
    i = last + 1;
  }
  // Nothing differed, so the remembered cursor and cells already match the console and the cursor
  // bytes in out can be dropped.
  if (!changed) return std::nullopt;
  return out;
}

bool applyScreen(FrameType type, std::string_view payload, TextConsole& console) {
  if (payload.size() < cursorSize || !cursorFits(payload)) return false;
  const std::string_view cells = payload.substr(cursorSize);
  if (type == FrameType::screen) {
    if (cells.size() != 2 * cellCount) return false;
    applyCells(cells, 0, console);
  } else if (type == FrameType::changes) {
    // All runs are checked before the first is drawn, so a refused payload leaves the console as
    // it was.
    if (!runsFit(cells)) return false;
    for (std::size_t pos = 0; pos < cells.size();) {
      const std::size_t index = wordAt(cells, pos), count = byteAt(cells, pos + 2);
      applyCells(cells.substr(pos + runHeaderSize, 2 * count), index, console);
      pos += runHeaderSize + 2 * count;
    }
  } else {
    return false;
  }
  applyCursor(payload, console);
  return true;
}

}  // namespace bh::monitor
