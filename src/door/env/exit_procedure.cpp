// The door's exit step that notes an abnormal end in the error log "BHOLT.ERR".
#include "door/env/exit_procedure.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "context.h"
#include "door/io/idle_wait.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr std::string_view logName = "BHOLT.ERR";
constexpr std::string_view logProgramName = "Brambleholt v1.12";
// The log may be busy for a moment (another node appending); tried this often, without a pause.
constexpr int logOpenTries = 15;
constexpr int afterEntryDelayMs = 1000;

// The exit code is the index, so the order is part of the meaning: code 1 must stay "Carrier Lost"
// and code 9 "Cannot Find Door.Sys". An entry put in the middle would shift the reason of every
// code after it.
constexpr std::array<std::string_view, 10> exitReasons = {
    "Normal Termination",          "Carrier Lost",
    "Time Limit Exceeded",         "User Inactivity Timeout",
    "Cannot Find Dorinfo1.def",    "Cannot Find ExitInfo.Bbs",
    "Directory Change/Read Error", "CTS Timeout",
    "Forced Exit via RAXIT Semaphore", "Cannot Find Door.Sys",
};

// Both ends belong to the range, so 99 is still a DOS error and 100 already an I/O error.
struct CodeRange {
  int first, last;
  std::string_view category;
};

constexpr std::array<CodeRange, 4> failureCategories = {{
    {1, 99, "DOS ERROR      :"},
    {100, 149, "I/O ERROR      :"},
    {150, 199, "CRITICAL ERROR :"},
    {200, 249, "FATAL ERROR    :"},
}};
// Stands for codes that no range covers, such as 0 or 250.
constexpr std::string_view unknownCategory = "UNKNOWN ERROR  :";

// Searched by code, not indexed, so gaps are fine; a code without an entry is shown as its number.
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

// Fills the string from the right, lowest four bits first, so leading zeros stay: 0x2F gives
// "002F".
std::string hex4(std::uint16_t n) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, n >>= 4) s[static_cast<std::size_t>(i)] = digits[n & 0xF];
  return s;
}

std::string runDate(Context& ctx) {
  CalendarDate d = ctx.clock().date();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
  return text;
}

void localLine(Context& ctx, std::string_view text) {
  ctx.console().write(text);
  ctx.console().newLine();
}

// Appends the entry; when the log cannot be opened the entry is lost and the
// program ends with its code all the same.
void appendToLog(Context& ctx, const std::string& entry) {
  // The first append that succeeds ends the loop; a further one would write the entry twice.
  for (int i = 0; i < logOpenTries; ++i) {
    if (ctx.files().append(logName, entry)) return;
  }
}

std::string crlf(std::string_view line) { return std::string(line) + "\r\n"; }

}  // namespace

// Both bounds are tested because the array index itself is unchecked; a code outside the table,
// such as 12 or -1, comes back as its decimal text.
std::string exitReasonText(int code) {
  if (code >= 0 && code < static_cast<int>(exitReasons.size())) return std::string(exitReasons[code]);
  return std::to_string(code);
}

// Category and description are looked up independently, so a code may have one without the other:
// 5 gives "DOS ERROR      :File access denied", 120 gives "I/O ERROR      :120", and 250 gives
// "UNKNOWN ERROR  :250".
std::string runTimeErrorText(int code) {
  std::string_view category = unknownCategory;
  for (const auto& r : failureCategories) {
    if (code >= r.first && code <= r.last) category = r.category;
  }
  std::string description = std::to_string(code);
  for (const auto& [c, text] : failureDescriptions) {
    if (c == code) description = std::string(text);
  }
  return std::string(category) + description;
}

// A run-time failure takes precedence: its entry is written whatever exitCode holds. Otherwise
// exitCode decides, and 0, the normal end, leaves no trace on the screen or in the log.
void writeErrorLog(Context& ctx) {
  const ExitState& e = ctx.exit;
  if (e.runTimeFailed) {
    const std::string lines[] = {
        "Date : " + runDate(ctx),
        "Run-time error occurred",
        "Exitcode = " + std::to_string(e.failureCode),
        runTimeErrorText(e.failureCode),
        "Address of error:",
        "  Segment: " + hex4(e.failureSegment),
        "  Offset:  " + hex4(e.failureOffset),
        std::string(48, '-'),
    };
    // The lines are joined first so that the entry goes out in one append, and a retry repeats the
    // whole entry instead of continuing a partial one.
    std::string entry;
    for (const auto& line : lines) entry += crlf(line);
    // The eighth line, the row of dashes, separates entries in the log and is not shown on the
    // screen. The 7 has to follow when lines are added above it.
    for (std::size_t i = 0; i < 7; ++i) localLine(ctx, lines[i]);
    appendToLog(ctx, entry);
    return;
  }
  if (e.exitCode == 0) return;
  std::string date = "Date : " + runDate(ctx);
  std::string reason = exitReasonText(e.exitCode);
  localLine(ctx, date);
  localLine(ctx, " ");
  localLine(ctx, "Program Termination");
  localLine(ctx, reason);
  // The heading with the program name goes to the log alone; the screen got the other lines above.
  appendToLog(ctx, crlf("Error Log Generated by " + std::string(logProgramName)) + crlf(" ") + crlf(date) +
                       crlf("Program Termination") + crlf(reason));
  // Reached only for a nonzero exit code; the run-time branch has returned before this pause.
  readingPause(ctx, afterEntryDelayMs);
}

// Only hands writeErrorLog over as an exit step; the function reads ctx.exit when it runs, not
// now.
void installExitProcedure(Context& ctx) { installExitStep(ctx, writeErrorLog); }

}  // namespace bh
