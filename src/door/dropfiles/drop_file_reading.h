// What the drop-file readers share: opening a drop file in the drop path with
// the reader's local-screen line and failure text, splitting a caller's name,
// and numbers brought into the range of the field they fill.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/config/text_lines.h"
#include "door/config/upper_text.h"

namespace bh {

struct DoorInfo;
struct DropFileReading;
struct Screen;

// The drop path and the file name as one name (no separator is inserted),
// or the drop file named on the command line.
std::string dropFileName(DropFileReading& reading, std::string_view fileName);
// The whole file, or the run ends: a start-up failure with failureText, exit 0.
std::string readDropFileOrEnd(DropFileReading& reading, std::string_view fileName, std::string_view failureText);
// As above for a text file; openingLine (when not empty) goes to the local
// screen first.
TextLines openTextDropFile(DropFileReading& reading, std::string_view fileName, std::string_view openingLine,
                           std::string_view failureText);

struct FullName {
  std::string first;
  std::string last;
};
// The first word is the first name; the later words are run together without
// their spaces as the last name.
FullName splitFullName(std::string_view text);
// The caller's name from a line: upper-cased, then split.
void setCallerName(DoorInfo& door, std::string_view text);

// A whole line read as a number (0 when it is not one), clamped into the
// field's range with a warning on the screen naming the file's line.
std::int64_t lineNumber(Screen& screen, std::string_view what, std::string_view text, std::int64_t lo,
                        std::int64_t hi);
std::uint8_t portNumber(Screen& screen, std::string_view what, std::string_view text);
std::uint16_t securityNumber(Screen& screen, std::string_view what, std::string_view text);
std::int16_t minutesNumber(Screen& screen, std::string_view what, std::string_view text);
std::int32_t speedNumber(Screen& screen, std::string_view what, std::string_view text);

}  // namespace bh
