// Copies of the data files that are kept beside them (a season's files, a
// file as it was before a repair): named with the date, never written over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

class Clock;
class FileSystem;
class OpenFile;

// "20261225" or, with the time, "20261225-154002".
std::string dateStamp(Clock& clock, bool withTime);
// For each stem ("BHScores") and extension (".dat") given, stem-STAMP.ext
// with one suffix shared by all: none, then "-2", "-3" ... until no name of
// the set is taken. Nothing when every suffix is taken.
std::optional<std::vector<std::string>> freeNames(FileSystem& files, std::string_view stamp,
                                                  const std::vector<std::pair<std::string, std::string>>& stemsAndExtensions);
// Copies the whole of from into a new file of that name; false (and nothing
// left under the name) when it could not be written whole.
bool copyInto(FileSystem& files, OpenFile& from, const std::string& name);

}  // namespace bh
