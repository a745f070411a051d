// DORINFO1.DEF and DORINFOn.DEF, the drop file of QuickBBS, RBBS and their kin.
#include <algorithm>
#include <string>

#include "door/dropfiles/drop_files.h"
#include "door/dropfiles/drop_file_readers.h"
#include "door/dropfiles/drop_file_reading.h"

namespace bh {

namespace {

// One leading space and all trailing spaces go.
std::string trimmedValue(std::string_view line) {
  // " 1  " becomes "1"; a line of spaces only becomes empty, which the number readers take as 0.
  if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  std::size_t end = line.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1));
}

// "2400 BAUD,N,8,1" gives "2400": the text before BAUD less the character
// just before it, with one leading space removed.
std::string speedText(std::string_view line) {
  std::string upper = upperText(line);
  std::size_t baud = upper.find("BAUD");
  // Position 0 must be refused too, since baud - 1 below would wrap round and take the whole line.
  // The empty result reads as speed 0, which makes the game local.
  if (baud == std::string::npos || baud == 0) return {};
  std::string text = upper.substr(0, baud - 1);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

void readDorinfo(DropFileReading& reading) {
  DoorInfo& door = reading.door;
  if (door.bbsType == BbsType::quick) door.dorinfoGraphicsBump = true;
  // The node number is already set here: readDropFile fills it before it calls the reader.
  std::string number = door.bbsType == BbsType::rbbs1 ? "1" : std::to_string(door.nodeNumber);
  std::string fileName = "DORINFO" + number + ".DEF";
  TextLines lines = openTextDropFile(reading, fileName, "", "Can't open " + fileName);
  // Cleared first, because the port and speed tests below only ever set it.
  door.localMode = false;

  const std::string& portLine = lines.line(4);
  // "COM1:" gives the "1" at index 3; a line under four characters gives port 0, hence local mode.
  door.comPort = portNumber(reading.screen, fileName + " line 4", portLine.size() >= 4 ? portLine.substr(3, 1) : "");
  if (door.comPort == 0) door.localMode = true;

  std::string speed = speedText(lines.line(5));
  door.baudRate = speedNumber(reading.screen, fileName + " line 5", speed);
  // speedText drops the character before BAUD, so "LOCALBAUD" arrives as "LOCA" and "LOCAL BAUD"
  // as "LOCAL".
  if (speed == "LOCA" || speed == "LOCAL" || door.baudRate == 0) door.localMode = true;

  door.userFirstName = lines.line(7);
  door.userLastName = lines.line(8);

  // The file counts from 0 and graphicsMode from 1: a 2 becomes 3, the lowest mode readDropFile
  // counts as ANSI. With the bump, a 1 is enough.
  int graphics = portNumber(reading.screen, fileName + " line 10", trimmedValue(lines.line(10))) + 1;
  if (door.dorinfoGraphicsBump) ++graphics;
  // 255 in the file can reach 257 here, which the cast alone would turn into 1.
  door.graphicsMode = static_cast<std::uint8_t>(std::min(graphics, 255));
  door.securityLevel = securityNumber(reading.screen, fileName + " line 11", trimmedValue(lines.line(11)));
  door.minutesLeft = minutesNumber(reading.screen, fileName + " line 12", trimmedValue(lines.line(12)));
}

}  // namespace bh
