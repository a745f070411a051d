// The text drop files whose lines each fill one field: DOOR.SYS, SFDOORS.DAT,
// JUMPER.DAT, TRIBBS.SYS, CHAIN.TXT, INFO.BBS and CALLINFO.BBS, each a table
// of the lines it uses. Lines a table does not list are read and ignored.
#include <span>
#include <string>

#include "door/dropfiles/drop_file_readers.h"
#include "door/dropfiles/drop_file_reading.h"
#include "door/dropfiles/drop_files.h"
#include "door/config/whole_number.h"

namespace bh {

namespace {

// `what` names the file and line, for range warnings.
using LineUse = void (*)(DropFileReading&, const std::string& line, const std::string& what);

struct LineRule {
  std::size_t line;
  LineUse use;
};

// Owns nothing: the texts are literals and rules views one of the arrays below, so a table must
// live as long as the layout that names it.
struct TextLayout {
  std::string_view fileName;
  std::string_view openingLine;
  std::string_view failureText;
  void (*prepare)(DropFileReading&);  // before the file is opened; may be null
  std::span<const LineRule> rules;
};

// Runs prepare, opens the file, then applies the rules in table order, not file order. Where two
// rules write the same field the later row wins, so moving rows can change the result.
void readLayout(DropFileReading& reading, const TextLayout& layout) {
  if (layout.prepare != nullptr) layout.prepare(reading);
  TextLines lines = openTextDropFile(reading, layout.fileName, layout.openingLine, layout.failureText);
  for (const LineRule& rule : layout.rules) {
    rule.use(reading, lines.line(rule.line),
             std::string(layout.fileName) + " line " + std::to_string(rule.line));
  }
}

// For JUMPER.DAT and TRIBBS.SYS, whose rules have no security line and can only switch localMode
// on. Both fields therefore need a known value before the first rule runs.
void remoteWithNoSecurity(DropFileReading& reading) {
  reading.door.localMode = false;
  reading.door.securityLevel = 0;
}

// These helpers share the LineUse signature so that a table can name them directly; the ones that
// convert numbers hand the file and line on for the warning.
void callerName(DropFileReading& c, const std::string& l, const std::string&) { setCallerName(c.door, l); }
void security(DropFileReading& c, const std::string& l, const std::string& w) { c.door.securityLevel = securityNumber(c.screen, w, l); }
void minutes(DropFileReading& c, const std::string& l, const std::string& w) { c.door.minutesLeft = minutesNumber(c.screen, w, l); }
void speed(DropFileReading& c, const std::string& l, const std::string& w) { c.door.baudRate = speedNumber(c.screen, w, l); }
void port(DropFileReading& c, const std::string& l, const std::string& w) { c.door.comPort = portNumber(c.screen, w, l); }
// A port or speed of 0 means the caller is at the keyboard.
void portOrLocal(DropFileReading& c, const std::string& l, const std::string& w) {
  port(c, l, w);
  // Only ever set here, never cleared, so that a port of 0 and a speed of 0 each suffice,
  // whichever line comes first.
  if (c.door.comPort == 0) c.door.localMode = true;
}
void speedOrLocal(DropFileReading& c, const std::string& l, const std::string& w) {
  speed(c, l, w);
  if (c.door.baudRate == 0) c.door.localMode = true;
}

// DOOR.SYS ------------------------------------------------------------------

const LineRule doorSysRules[] = {
    {1,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       // "COM2:" less its first three characters and then its second is "2".
       std::string p = l.size() > 3 ? l.substr(3) : std::string();
       // The size test matters for a line of three characters or fewer: p is then empty, and
       // erasing at position 1 would throw.
       if (p.size() > 1) p.erase(1, 1);
       c.door.comPort = portNumber(c.screen, w, p);
       c.door.localMode = c.door.comPort == 0;
     }},
    {5, speed},
    {10, callerName},
    {15, security},
    {19, minutes},
    {20,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       // Compared exactly, so "gr" or an empty line gives plain mode 1.
       c.door.graphicsMode = l == "GR" ? 3 : l == "RIP" ? 5 : 1;
     }},
};
const TextLayout doorSys{"DOOR.SYS", "Opening \"DOOR.SYS\".", "Cannot load DOOR.SYS", nullptr, doorSysRules};

// SFDOORS.DAT ---------------------------------------------------------------

const LineRule sfDoorsRules[] = {
    {2, callerName},
    {5,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       speed(c, l, w);
       c.door.localMode = c.door.baudRate == 0;
     }},
    {6,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       port(c, l, w);
       c.door.localMode = c.door.comPort == 0;
     }},
    {7, minutes},
    {10,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       // Raised to capitals first, so "True" and "true" also select mode 3.
       c.door.graphicsMode = upperText(l) == "TRUE" ? 3 : 1;
     }},
    {11, security},
};
const TextLayout sfDoors{"SFDOORS.DAT", "Opening \"SFDOORS.DAT\".", "Cannot load SFDOORS.DAT", nullptr,
                         sfDoorsRules};

// JUMPER.DAT ----------------------------------------------------------------

const LineRule jumperRules[] = {
    {5, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.userFirstName = l; }},
    {6, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.userLastName = l; }},
    {8, minutes},
    {9, portOrLocal},
    {10, speedOrLocal},
    {15, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.graphicsMode = l == "TRUE" ? 2 : 1; }},
    {16,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       if (l == "TRUE") {
         c.door.graphicsMode = 3;
       } else if (l != "FALSE") {
         c.door.graphicsMode = 1;  // extended characters only with line 16 exactly FALSE
       }
     }},
};
const TextLayout jumper{"JUMPER.DAT", "Opening JUMPER.DAT", "Cannot open JUMPER.DAT", remoteWithNoSecurity,
                        jumperRules};

// TRIBBS.SYS ----------------------------------------------------------------

const LineRule triBbsRules[] = {
    {2, callerName},
    {6, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.graphicsMode = l == "Y" ? 3 : 1; }},
    {7, minutes},
    {12, portOrLocal},
    {13, speedOrLocal},
    {14,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       speedOrLocal(c, l, w);
       c.door.lockedBaud = c.door.baudRate;
     }},
};
const TextLayout triBbs{"TRIBBS.SYS", "Opening TRIBBS.SYS", "Cannot open TRIBBS.SYS", remoteWithNoSecurity,
                        triBbsRules};

// CHAIN.TXT -----------------------------------------------------------------

constexpr std::int64_t maxSecondsLeft = 65535;

const LineRule chainRules[] = {
    {2, callerName},
    {11, security},
    {14,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       c.door.graphicsMode = l == "0" ? 1 : 3;
       c.door.ansiCapable = l != "0";
     }},
    {15, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.localMode = l == "0"; }},
    {16,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       // Seconds left with a fraction ("  3600.0" or "3600,5"); the fraction
       // is dropped and a value out of range counts as none left.
       std::string whole = l.substr(0, l.find_first_of(".,"));
       // "3600,5" is cut to "3600" and gives 60 minutes. Without a point or comma the whole line
       // is used, and text that is no number counts as 0.
       std::int64_t seconds = wholeNumber(whole).value_or(0);
       if (seconds < 0 || seconds > maxSecondsLeft) seconds = 0;
       // Whole minutes only: 3599 seconds give 59. The limit of 65535 seconds comes to 1092
       // minutes, which fits the 16-bit field.
       c.door.minutesLeft = static_cast<std::int16_t>(seconds / 60);
     }},
    {20, speed},
    {21, port},
    {22, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.bbsName = l; }},
    {23,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       FullName sysop = splitFullName(l);
       c.door.sysopFirstName = sysop.first;
       c.door.sysopLastName = sysop.last;
     }},
};
const TextLayout chain{"chain.txt", "Opening file \"Chain.txt\"", "Error in opening \"Chain.txt\"", nullptr,
                       chainRules};

// INFO.BBS ------------------------------------------------------------------

constexpr std::size_t infoNameWidth = 25;

const LineRule infoRules[] = {
    {1, [](DropFileReading& c, const std::string& l, const std::string&) { setCallerName(c.door, l.substr(0, infoNameWidth)); }},
    {2,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       // Bounded to the signed 16-bit range here instead of going through speedNumber as the other
       // formats do.
       c.door.baudRate = static_cast<std::int32_t>(lineNumber(c.screen, w, l, -32768, 32767));
     }},
    {3, port},
    {4, security},
    {5, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.localMode = upperText(l) == "TRUE"; }},
    {7, minutes},
    {8,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       c.door.graphicsMode = l == "TRUE" ? 3 : 1;
       c.door.ansiCapable = l == "TRUE";
     }},
};
const TextLayout info{"info.bbs", "Opening file \"info.bbs\"", "Error in opening \"info.bbs\"", nullptr, infoRules};

// CALLINFO.BBS --------------------------------------------------------------

struct CallInfoSpeed {
  std::string_view code;
  std::int32_t speed;
};
// Codes are matched as text and do not rise with the speed: "0" is 2400, between "2" and "3".
constexpr CallInfoSpeed callInfoSpeeds[] = {{"1", 300}, {"2", 1200}, {"0", 2400}, {"3", 9600}, {"4", 19200}};
constexpr std::string_view callInfoLocalSpeed = "5";

const LineRule callInfoRules[] = {
    {1, callerName},
    {2,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       // Stays 0 for a code the table lacks. That includes "5", which is the only code that also
       // marks the caller local.
       c.door.baudRate = 0;
       for (const CallInfoSpeed& s : callInfoSpeeds) {
         if (s.code == l) c.door.baudRate = s.speed;
       }
       if (l == callInfoLocalSpeed) c.door.localMode = true;
     }},
    {4, security},
    {5, minutes},
    {6, [](DropFileReading& c, const std::string& l, const std::string&) { c.door.graphicsMode = l == "COLOR" ? 3 : 1; }},
    {28,
     [](DropFileReading& c, const std::string& l, const std::string&) {
       if (l == "LOCAL") c.door.localMode = true;
     }},
    {29,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       std::string p = upperText(l);
       // A line that does not start with COM leaves port and localMode as they were. "com2:"
       // becomes "COM2:", loses its prefix and colon, and reaches portOrLocal as "2"; "COM0" means
       // local.
       if (p.rfind("COM", 0) != 0) return;
       p.erase(0, 3);
       if (!p.empty() && p.back() == ':') p.pop_back();
       portOrLocal(c, p, w);
     }},
    {31,
     [](DropFileReading& c, const std::string& l, const std::string& w) {
       std::int32_t s = speedNumber(c.screen, w, l);
       if (s > 0) c.door.baudRate = s;
     }},
};
const TextLayout callInfo{"CALLINFO.BBS", "Opening CALLINFO.BBS", "Cannot open CALLINFO.BBS", nullptr,
                          callInfoRules};

}  // namespace

// Each reader binds one layout to readLayout and has the signature that DropFileReaderRow::read
// takes.
void readDoorSys(DropFileReading& reading) { readLayout(reading, doorSys); }
void readSfDoorsDat(DropFileReading& reading) { readLayout(reading, sfDoors); }
void readJumperDat(DropFileReading& reading) { readLayout(reading, jumper); }
void readTriBbsSys(DropFileReading& reading) { readLayout(reading, triBbs); }
void readChainTxt(DropFileReading& reading) { readLayout(reading, chain); }
void readInfoBbs(DropFileReading& reading) { readLayout(reading, info); }
void readCallInfoBbs(DropFileReading& reading) { readLayout(reading, callInfo); }

}  // namespace bh
