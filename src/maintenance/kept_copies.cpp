/*
 * Makes the dated copies in three steps: dateStamp turns the clock into a stamp, freeNames builds
 * a set of names around it, and copyInto fills one of them. freeNames reserves nothing; it only
 * looks at what exists when it is called.
 */
#include "maintenance/kept_copies.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/clock.h"
#include "platform/files.h"

namespace bh {

namespace {

// More copies made on one day than anybody makes by hand.
constexpr int maxSuffix = 99;
constexpr std::size_t copyPiece = 1 << 20;

}  // namespace

std::string dateStamp(Clock& clock, bool withTime) {
  const CalendarDate d = clock.date();
  char text[32];
  if (!withTime) {
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  } else {
    const TimeOfDay t = clock.timeOfDay();
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, t.hour, t.minute, t.second);
  }
  return text;
}

std::optional<std::vector<std::string>> freeNames(
    FileSystem& files, std::string_view stamp, const std::vector<std::pair<std::string, std::string>>& stemsAndExtensions) {
  for (int suffix = 1; suffix <= maxSuffix; ++suffix) {
    std::vector<std::string> names;
    for (const auto& [stem, extension] : stemsAndExtensions) {
      std::string name = stem;
      name.append("-").append(stamp);
      if (suffix > 1) name.append("-").append(std::to_string(suffix));
      names.push_back(name.append(extension));
    }
    // Whatever kind of thing holds the name, it counts as taken; one such name sends the whole set
    // on to the next suffix.
    const auto taken = [&](const std::string& n) { return files.facts(n).kind != FileFacts::Kind::missing; };
    if (std::none_of(names.begin(), names.end(), taken)) return names;
  }
  return std::nullopt;
}

bool copyInto(FileSystem& files, OpenFile& from, const std::string& name) {
  const std::int64_t size = from.size();
  // A negative size leaves this result empty, so the copy fails before anything is created.
  OpenResult to = size >= 0 ? files.open(name, OpenMode::create) : OpenResult{};
  if (!to) return false;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(copyPiece)) {
    // The last piece is the remainder: 2,500,000 bytes go as 1,048,576, 1,048,576 and 402,848.
    buffer.resize(static_cast<std::size_t>(std::min<std::int64_t>(copyPiece, size - at)));
    if (!from.readAt(at, buffer.data(), buffer.size()) || !to->writeAt(at, buffer.data(), buffer.size())) {
      // Let go of first, because Windows may refuse to delete an open file.
      to.file.reset();
      files.remove(name);
      return false;
    }
  }
  return true;
}

}  // namespace bh
