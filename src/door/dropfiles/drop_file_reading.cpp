/*
 * Gives the drop-file readers their common steps: find and load the file, split the caller's name,
 * and turn text into numbers that fit their fields. A file that cannot be read ends the run here,
 * so readers go on without checking for failure. Bad numbers do not stop the run; they become 0 or
 * the nearest limit.
 */
#include "door/dropfiles/drop_file_reading.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "door/dropfiles/drop_files.h"
#include "door/run/program_exit.h"
#include "door/config/startup_notices.h"
#include "door/config/range_warning.h"
#include "door/config/whole_number.h"
#include "door/io/local_writer.h"
#include "platform/files.h"

namespace bh {

std::string dropFileName(DropFileReading& reading, std::string_view fileName) {
  // A drop file named on the command line is read whatever it is called.
  if (!reading.namedDropFile.path.empty()) return reading.namedDropFile.path;
  // The path must already end in its separator: "/bbs/node1/" and "DOOR.SYS" make
  // "/bbs/node1/DOOR.SYS".
  return reading.door.dropFilePath.str() + std::string(fileName);
}

std::string readDropFileOrEnd(DropFileReading& reading, std::string_view fileName, std::string_view failureText) {
  const std::string name = dropFileName(reading, fileName);
  std::optional<std::string> content = reading.files().readAll(name);
  if (!content) {
    const std::string path = reading.files().resolve(name);
    std::string searched = "looked for " + path;
    const std::size_t cut = path.rfind('/');
    // A missing folder is reported apart from a missing file, as it points to a wrong path
    // setting. The cut > 0 test leaves out files directly under the root, whose folder part would
    // be empty.
    if (cut != std::string::npos && cut > 0 && !reading.files().isDirectory(path.substr(0, cut)))
      searched += "; the folder " + path.substr(0, cut) + " does not exist";
    reading.startupNotices.failure(failureText, searched);
    // The run has to end here, since content is dereferenced below.
    endProgram(0);
  }
  // Noted only once the file has been read, under its full path.
  reading.sessionLog().dropFile = reading.files().resolve(name);
  return std::move(*content);
}

TextLines openTextDropFile(DropFileReading& reading, std::string_view fileName, std::string_view openingLine,
                           std::string_view failureText) {
  if (!openingLine.empty()) localLine(reading.screen, openingLine);
  return TextLines(readDropFileOrEnd(reading, fileName, failureText));
}

FullName splitFullName(std::string_view text) {
  // Without a space find gives npos, which min turns into the text's length: the whole text is the
  // first name and the last name stays empty.
  std::size_t space = std::min(text.find(' '), text.size());
  FullName name{std::string(text.substr(0, space)), {}};
  // "JOHN VAN DYKE" gives "JOHN" and "VANDYKE".
  for (char c : text.substr(space)) {
    if (c != ' ') name.last += c;
  }
  return name;
}

void setCallerName(DoorInfo& door, std::string_view text) {
  FullName name = splitFullName(upperText(text));
  door.userFirstName = name.first;
  door.userLastName = name.last;
}

std::int64_t lineNumber(Screen& screen, std::string_view what, std::string_view text, std::int64_t lo,
                        std::int64_t hi) {
  // Text that is no number becomes 0 without a warning in the four readers below, as 0 lies in
  // each of their ranges. Only a real number out of range warns: 70000 as a security level becomes
  // 65535.
  return clampWithWarning(screen, what, wholeNumber(text).value_or(0), lo, hi);
}

std::uint8_t portNumber(Screen& screen, std::string_view what, std::string_view text) {
  // The clamp comes before the cast, here and in the readers below; a bare cast would turn 256
  // into 0.
  return static_cast<std::uint8_t>(lineNumber(screen, what, text, 0, 255));
}

std::uint16_t securityNumber(Screen& screen, std::string_view what, std::string_view text) {
  return static_cast<std::uint16_t>(lineNumber(screen, what, text, 0, 65535));
}

std::int16_t minutesNumber(Screen& screen, std::string_view what, std::string_view text) {
  return static_cast<std::int16_t>(lineNumber(screen, what, text, -32768, 32767));
}

std::int32_t speedNumber(Screen& screen, std::string_view what, std::string_view text) {
  return static_cast<std::int32_t>(lineNumber(screen, what, text, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace bh
