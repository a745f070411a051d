// PCBOARD.SYS, a binary record of which the first 128 bytes are read, in its
// 12.x layout (times as Microsoft Binary Format singles) and its 14/15 layout.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "door/dropfiles/drop_files.h"
#include "door/run/program_exit.h"
#include "door/dropfiles/drop_file_readers.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/config/whole_number.h"

namespace bh {

namespace {

constexpr std::size_t recordSize = 128;
constexpr int diskReadError = 100;
constexpr int maxPcBoard12Minutes = 255;

using Record = std::array<std::uint8_t, recordSize>;

Record readRecord(DropFileReading& reading, std::string_view fileName, std::string_view failureText) {
  std::string content = readDropFileOrEnd(reading, fileName, failureText);
  // A record cut short is a read failure of the file, not a missing file.
  if (content.size() < recordSize) raiseRunTimeFailure(diskReadError);
  Record r{};
  std::memcpy(r.data(), content.data(), recordSize);
  return r;
}

std::string field(const Record& r, std::size_t offset, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(r.data()) + offset, size);
}

// Spaces and zero bytes off both ends, but never below one character.
std::string trimName(std::string name) {
  auto pad = [](char c) { return c == ' ' || c == '\0'; };
  while (name.size() > 1 && pad(name.back())) name.pop_back();
  std::size_t lead = 0;
  while (name.size() - lead > 1 && pad(name[lead])) ++lead;
  return name.substr(lead);
}

}  // namespace

double mbfSingle(const std::uint8_t bytes[4]) {
  if (bytes[3] == 0) return 0.0;
  // Mantissa 0.1mmm... with the leading 1 implied; exponent biased by 128.
  std::uint32_t mantissa = 0x800000u | (static_cast<std::uint32_t>(bytes[2] & 0x7F) << 16) |
                           (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  double value = std::ldexp(static_cast<double>(mantissa), bytes[3] - 128 - 24);
  return (bytes[2] & 0x80) != 0 ? -value : value;
}

void readPcBoard12(DropFileReading& reading) {
  DoorInfo& door = reading.door;
  door.securityLevel = 0;
  door.localMode = false;
  Record r = readRecord(reading, "PCBOARD.SYS", "Can't read system file PCBOARD.SYS");

  char s0 = static_cast<char>(r[10]), s1 = static_cast<char>(r[11]);
  door.baudRate = 300;
  if (s0 == '1' && s1 == '2') door.baudRate = 1200;
  if (s0 == '2') door.baudRate = 2400;
  if (s0 == '4') door.baudRate = 4800;
  if (s0 == '9') door.baudRate = 9600;
  if (s0 == '1' && s1 == '9') door.baudRate = 19200;
  if (s0 == 'L') door.localMode = true;

  std::string name = field(r, 14, 25);
  std::replace(name.begin(), name.end(), '\0', ' ');
  setCallerName(reading.door, name);
  door.graphicsMode = r[57] == '0' ? 1 : 3;

  // Seconds: A + B - C, each cut to a whole number. Worked in doubles, since
  // a single can hold far more than any integer type.
  double seconds = std::trunc(mbfSingle(&r[72])) + std::trunc(mbfSingle(&r[76])) - std::trunc(mbfSingle(&r[80]));
  double minutes = std::round(seconds / 60.0);
  door.minutesLeft = static_cast<std::int16_t>(std::clamp(minutes, 0.0, double(maxPcBoard12Minutes)));
}

void readPcBoard15(DropFileReading& reading, bool honourRip) {
  DoorInfo& door = reading.door;
  Record r = readRecord(reading, "PCBoard.Sys", "... Unable to open pcboard.sys file...");
  door.securityLevel = 50;

  int graphics = r[11] == 'Y' ? 2 : 0;  // N, 7 and anything else: plain text
  std::string speed = field(r, 13, 5);
  while (!speed.empty() && speed.back() == ' ') speed.pop_back();
  door.baudRate = speedNumber(reading.screen, "PCBOARD.SYS speed", speed);
  if (field(r, 18, 5) == "Local") door.baudRate = 0;

  std::string first = field(r, 25, 15);
  // Trimmed before it is split: the field's padding is no word break, so a
  // one-word name is its own last name.
  std::string full = trimName(field(r, 84, 25));
  std::size_t space = full.find(' ');
  std::string last = space == std::string::npos ? full : full.substr(space + 1);

  door.minutesLeft = static_cast<std::int16_t>(r[109] | (r[110] << 8));
  door.comPort = static_cast<std::uint8_t>(wholeNumber(field(r, 125, 1)).value_or(0));
  if (honourRip && (r[127] & 0x02) != 0) graphics = 4;

  if (door.baudRate == 0) door.comPort = 0;
  door.userFirstName = trimName(first);
  door.userLastName = trimName(last);
  door.graphicsMode = static_cast<std::uint8_t>(graphics + 1);
  door.localMode = door.baudRate == 0 || door.comPort == 0;
}

}  // namespace bh
