// What the host's file system does alike on every platform, over each
// platform's own reads.
#include "platform/host_files.h"

namespace bh {

namespace {

// A file of long lines is scanned this far at most for the lines kept.
constexpr std::size_t maxScannedBytes = 1024 * 1024;

}  // namespace

std::optional<std::string> HostFileSystem::readAll(std::string_view name) {
  std::string data;
  const bool read = readFileChunks(name, maxTextFileBytes, [&](std::string_view chunk) {
    data.append(chunk);
    return true;
  });
  if (!read) return std::nullopt;
  return data;
}

std::optional<std::string> HostFileSystem::readLines(std::string_view name, std::size_t maxLines,
                                                     std::size_t maxLineLength) {
  LineCutter cutter(maxLines, maxLineLength);
  if (!readFileChunks(name, maxScannedBytes, [&](std::string_view chunk) { return cutter.take(chunk); }))
    return std::nullopt;
  return cutter.kept();
}

}  // namespace bh
