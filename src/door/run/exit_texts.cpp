// The words for the door's exit codes and run-time errors.
#include "door/run/exit_texts.h"

#include <array>
#include <string_view>
#include <utility>

namespace bh {

namespace {

// Indexed by exit code, so the order is fixed: code 1 gives "Carrier Lost". A new text goes at the
// end, with the array size raised to match.
constexpr std::array<std::string_view, 10> exitReasons = {
    "Normal Termination",          "Carrier Lost",
    "Time Limit Exceeded",         "User Inactivity Timeout",
    "Cannot Find Dorinfo1.def",    "Cannot Find ExitInfo.Bbs",
    "Directory Change/Read Error", "CTS Timeout",
    "Forced Exit via RAXIT Semaphore", "Cannot Find Door.Sys",
};

// Both ends belong to the range.
struct CodeRange {
  int first, last;
  std::string_view category;
};

// The ranges do not overlap, so at most one matches a code. Zero, negative codes and codes above
// 249 match none. Each label is padded to 16 characters, which keeps the colons aligned.
constexpr std::array<CodeRange, 4> failureCategories = {{
    {1, 99, "DOS ERROR      :"},
    {100, 149, "I/O ERROR      :"},
    {150, 199, "CRITICAL ERROR :"},
    {200, 249, "FATAL ERROR    :"},
}};
constexpr std::string_view unknownCategory = "UNKNOWN ERROR  :";

// Gaps are allowed: a code without an entry is shown as its number.
constexpr std::pair<int, std::string_view> failureDescriptions[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Bad file handle"},
    {12, "Bad file access code"},
    {15, "Bad drive number"},
    {16, "Can't remove current dir"},
    {17, "Can't rename across drives"},
    {100, "Disk read error, read past eof on Typed File"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Bad numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown diskette unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown diskette type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check"},
    {202, "Stack overflow"},
    {203, "Heap overflow (Not enough memory to run)"},
    {204, "Bad pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Bad floating point operation"},
};

}  // namespace

// The bounds test comes before the indexing; a code outside the table, such as -1 or 10, comes
// back as its digits.
std::string exitReasonText(int code) {
  if (code >= 0 && code < static_cast<int>(exitReasons.size())) return std::string(exitReasons[code]);
  return std::to_string(code);
}

// Category and description are looked up separately, each with its own fallback: 120 gives "I/O
// ERROR      :120", and 300 gives "UNKNOWN ERROR  :300".
std::string runTimeErrorText(int code) {
  std::string_view category = unknownCategory;
  for (const auto& r : failureCategories) {
    if (code >= r.first && code <= r.last) category = r.category;
  }
  std::string description = std::to_string(code);
  // The scan does not stop at a match, so if a code were listed twice the later text would win.
  for (const auto& [c, text] : failureDescriptions) {
    if (c == code) description = std::string(text);
  }
  return std::string(category) + description;
}

}  // namespace bh
