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

struct Context;

// The drop path and the file name as one name (no separator is inserted),
// or the drop file named on the command line.
std::string dropFileName(Context& ctx, std::string_view fileName);
// The whole file, or the run ends: a start-up failure with failureText, exit 0.
std::string readDropFileOrEnd(Context& ctx, std::string_view fileName, std::string_view failureText);
// As above for a text file; openingLine (when not empty) goes to the local
// screen first.
TextLines openTextDropFile(Context& ctx, std::string_view fileName, std::string_view openingLine,
                           std::string_view failureText);

struct FullName {
  std::string first;
  std::string last;
};
// The first word is the first name; the later words are run together without
// their spaces as the last name.
FullName splitFullName(std::string_view text);
// The caller's name from a line: upper-cased, then split.
void setCallerName(Context& ctx, std::string_view text);

// A whole line read as a number (0 when it is not one), clamped into the
// field's range with a warning naming the file's line.
std::int64_t lineNumber(Context& ctx, std::string_view what, std::string_view text, std::int64_t lo,
                        std::int64_t hi);
std::uint8_t portNumber(Context& ctx, std::string_view what, std::string_view text);
std::uint16_t securityNumber(Context& ctx, std::string_view what, std::string_view text);
std::int16_t minutesNumber(Context& ctx, std::string_view what, std::string_view text);
std::int32_t speedNumber(Context& ctx, std::string_view what, std::string_view text);

}  // namespace bh
