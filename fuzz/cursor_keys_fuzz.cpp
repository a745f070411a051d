// Any bytes from the caller through the cursor-key decoder. The keys come out
// the same however they are read (at once, or only when the waiting keys have
// no room for more); none is lost to the bounded buffer; every key is a byte
// that came or the one key a sequence stands for; a byte that cannot be in a
// sequence comes through; and a lone ESC left at the end stays ESC.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/io/cursor_keys.h"
#include "fuzz_input.h"

namespace {

using bh::CursorKeyDecoder;
using bh::fuzz::require;

constexpr char esc = '\x1b';

// The decoder's keys for the bytes, the rest expired at the end. eager: every
// key is read at once; otherwise only when a byte would find no room.
std::string keysOf(const std::string& bytes, bool eager, std::uint32_t& reports) {
  CursorKeyDecoder decoder;
  std::string keys;
  auto readAll = [&] {
    while (decoder.keyReady()) keys.push_back(static_cast<char>(decoder.nextKey()));
  };
  for (const char c : bytes) {
    if (!decoder.roomForMore()) readAll();
    require(decoder.roomForMore(), "an empty decoder has room for a byte");
    decoder.take(static_cast<std::uint8_t>(c));
    if (eager) readAll();
  }
  decoder.expire();
  require(!decoder.holding(), "nothing is held once the wait is over");
  readAll();
  reports = decoder.reportsSeen();
  return keys;
}

// The keys a sequence may stand for: the arrows, the keypad's digits, ENTER.
bool isTranslatedKey(char c) { return (c >= '0' && c <= '9') || c == '\r'; }

// a is found in b in order, not necessarily side by side.
bool inOrderWithin(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  for (const char c : b)
    if (at < a.size() && a[at] == c) ++at;
  return at == a.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bh::fuzz::Input input(data, size);
  const std::string bytes = input.rest();

  std::uint32_t reports = 0, lazyReports = 0;
  const std::string keys = keysOf(bytes, true, reports);
  require(keysOf(bytes, false, lazyReports) == keys, "the keys do not depend on when they are read");
  require(lazyReports == reports, "the reports do not depend on when the keys are read");
  require(keys.size() <= bytes.size(), "no sequence gives more keys than it has bytes");

  // Every key but a translated one is one of the bytes, in their order.
  std::string untranslated;
  for (const char c : keys)
    if (!isTranslatedKey(c)) untranslated.push_back(c);
  std::string sent;
  for (const char c : bytes)
    if (!isTranslatedKey(c)) sent.push_back(c);
  require(inOrderWithin(untranslated, sent), "no key is invented or moved");

  // A byte with no ESC among the sequence's length before it is in no sequence.
  std::string plain;
  std::size_t lastEsc = std::string::npos;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == esc) lastEsc = i;
    if (lastEsc == std::string::npos || i - lastEsc > CursorKeyDecoder::maxHeld) plain.push_back(bytes[i]);
  }
  require(inOrderWithin(plain, keys), "no byte outside a sequence is lost");
  if (lastEsc == std::string::npos) require(keys == bytes, "bytes without ESC come through as they are");

  std::size_t answers = 0;
  for (const char c : bytes) answers += c == 'R';
  require(reports <= answers, "every cursor report ends in R");

  // Text and then a lone ESC that the rest never followed.
  std::string text;
  for (const char c : bytes)
    if (c != esc) text.push_back(c);
  std::uint32_t unused = 0;
  require(keysOf(text + esc, true, unused) == text + esc, "a lone ESC at the end stays ESC");
  return 0;
}
