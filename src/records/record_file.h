// Fixed-size records in the shared data files: little-endian integers,
// strings as a length byte and a fixed capacity, and reading a file's whole
// records in order. A trailing partial record (a damaged file) is not a
// record: it is never read, and a record added to the file goes over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bh {

class OpenFile;

std::int32_t readInt32(const std::uint8_t* p);
std::int16_t readInt16(const std::uint8_t* p);
void putInt32(std::uint8_t* p, std::int32_t v);
void putInt16(std::uint8_t* p, std::int16_t v);
// A length byte then `capacity` characters; a length above the capacity reads as the capacity.
std::string readField(const std::uint8_t* p, std::size_t capacity);
// Writes at most `capacity` characters and zeroes the unused ones.
void putField(std::uint8_t* p, std::size_t capacity, std::string_view text);

// The number of whole records in the file.
std::int64_t recordCount(OpenFile& file, std::size_t recordSize);

// Calls visit(index of the first, their bytes, how many) for the file's whole
// records in order, a large piece of them at a time, until it returns false.
// A scan of a big file is then a few dozen reads, and the per-record work is
// the caller's own loop. A failed read is a run-time failure (code 100).
using RecordPieceVisitor = std::function<bool(std::int64_t first, const std::uint8_t* bytes, std::size_t count)>;
void forEachRecordPiece(OpenFile& file, std::size_t recordSize, const RecordPieceVisitor& visit);

// The same one record at a time: visit(index from 0, record bytes).
void forEachRecord(OpenFile& file, std::size_t recordSize,
                   const std::function<bool(std::int64_t, const std::uint8_t*)>& visit);

// Writes one record at index; a failed write is a run-time failure (code 101).
// A record added at the end that cannot be written whole is cut off again,
// so the file holds whole records only.
void writeRecord(OpenFile& file, std::size_t recordSize, std::int64_t index, const std::uint8_t* bytes);

// Takes the record at index out of the file: the records after it move down
// one place, in large pieces, and the file is cut by one record, so the
// others keep their order. A failed write is a run-time failure (code 101).
void removeRecord(OpenFile& file, std::size_t recordSize, std::int64_t index);

}  // namespace bh
