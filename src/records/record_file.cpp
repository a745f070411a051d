/*
 * Reads, writes and removes fixed-size records by index, and converts their integers and strings
 * to and from bytes. Both scans take their limit from recordCount, and forEachRecord is a loop
 * inside forEachRecordPiece, so reading and error handling sit in one place. Nothing here takes a
 * lock: a caller that reads, decides and then writes must hold the file's lock across all of it.
 * Each call on a file must use the same record size, since offsets are simply index times size.
 */
#include "records/record_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "door/run/program_exit.h"
#include "platform/files.h"

namespace bh {

namespace {

// Bytes read per call: large enough to read a big file in few calls (a
// million players are 42 MB, 41 reads), small enough that memory stays
// bounded whatever the file's size.
constexpr std::size_t bytesPerRead = 1 << 20;

}  // namespace

std::int32_t readInt32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before the shift, since shifting a promoted int by 24 could
  // run into the sign bit. The bytes 10 27 00 00 give 0x2710, which is 10000.
  std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                    std::uint32_t{p[3]} << 24;
  return static_cast<std::int32_t>(v);
}

std::int16_t readInt16(const std::uint8_t* p) {
  // The cast to 16 unsigned bits comes first, so FF FF becomes 65535 and then -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

void putInt32(std::uint8_t* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void putInt16(std::uint8_t* p, std::int16_t v) {
  auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

std::string readField(const std::uint8_t* p, std::size_t capacity) {
  std::size_t length = std::min<std::size_t>(p[0], capacity);
  return std::string(reinterpret_cast<const char*>(p + 1), length);
}

// Takes up capacity + 1 bytes at p. The length is kept in one byte, so capacity must not exceed
// 255.
void putField(std::uint8_t* p, std::size_t capacity, std::string_view text) {
  std::size_t length = std::min(text.size(), capacity);
  p[0] = static_cast<std::uint8_t>(length);
  std::memset(p + 1, 0, capacity);
  std::memcpy(p + 1, text.data(), length);
}

std::int64_t recordCount(OpenFile& file, std::size_t recordSize) {
  std::int64_t size = file.size();
  if (size < 0) raiseRunTimeFailure(readFailureCode);
  // The division drops a trailing partial record: 100 bytes of 47-byte records count as 2.
  return size / static_cast<std::int64_t>(recordSize);
}

void forEachRecordPiece(OpenFile& file, std::size_t recordSize, const RecordPieceVisitor& visit) {
  const std::int64_t count = recordCount(file, recordSize);
  // With 47-byte records one read takes 22310 of them. The lower limit of 1 keeps the loop moving
  // when a record is larger than a whole read.
  const auto recordsPerRead = static_cast<std::int64_t>(std::max<std::size_t>(1, bytesPerRead / recordSize));
  std::vector<std::uint8_t> buffer;
  for (std::int64_t first = 0; first < count; first += recordsPerRead) {
    const auto n = static_cast<std::size_t>(std::min(recordsPerRead, count - first));
    buffer.resize(n * recordSize);
    if (!file.readAt(first * static_cast<std::int64_t>(recordSize), buffer.data(), buffer.size())) {
      raiseRunTimeFailure(readFailureCode);
    }
    // The buffer is reused for the next piece, so a visitor must copy what it wants to keep. The
    // count was fixed at the start, so records appended meanwhile are not visited.
    if (!visit(first, buffer.data(), n)) return;
  }
}

void forEachRecord(OpenFile& file, std::size_t recordSize,
                   const std::function<bool(std::int64_t, const std::uint8_t*)>& visit) {
  forEachRecordPiece(file, recordSize, [&](std::int64_t first, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!visit(first + static_cast<std::int64_t>(i), bytes + i * recordSize)) return false;
    }
    return true;
  });
}

void writeRecord(OpenFile& file, std::size_t recordSize, std::int64_t index, const std::uint8_t* bytes) {
  const std::int64_t offset = index * static_cast<std::int64_t>(recordSize);
  // The size is taken before the write, because a failed write may already have lengthened the
  // file and the old end is needed to cut it back.
  const std::int64_t before = file.size();
  const WriteResult wrote = file.writeAt(offset, bytes, recordSize);
  if (wrote) return;
  // A record that grew the file but did not fit (a full disk) is taken back
  // off again, down to the last whole record, so the file stays whole records.
  if (before >= 0 && offset + static_cast<std::int64_t>(recordSize) > before)
    (void)file.truncate(std::min(before, offset));
  raiseRunTimeFailure(writeFailureCode, std::strerror(wrote.error));
}

void removeRecord(OpenFile& file, std::size_t recordSize, std::int64_t index) {
  const std::int64_t count = recordCount(file, recordSize);
  if (index < 0 || index >= count) return;
  const auto size = static_cast<std::int64_t>(recordSize);
  const auto recordsPerMove = static_cast<std::int64_t>(std::max<std::size_t>(1, bytesPerRead / recordSize));
  std::vector<std::uint8_t> buffer;
  // Pieces move in ascending order, so each is read before a later write covers it. Removing index
  // 1 of 4 copies records 2 and 3 to places 1 and 2, then cuts the file to 3 records; for the last
  // record only the cut is made.
  for (std::int64_t from = index + 1; from < count; from += recordsPerMove) {
    const auto n = static_cast<std::size_t>(std::min(recordsPerMove, count - from));
    buffer.resize(n * recordSize);
    if (!file.readAt(from * size, buffer.data(), buffer.size())) raiseRunTimeFailure(readFailureCode);
    if (const WriteResult moved = file.writeAt((from - 1) * size, buffer.data(), buffer.size()); !moved)
      raiseRunTimeFailure(writeFailureCode, std::strerror(moved.error));
  }
  if (const WriteResult cut = file.truncate((count - 1) * size); !cut)
    raiseRunTimeFailure(writeFailureCode, std::strerror(cut.error));
}

}  // namespace bh
