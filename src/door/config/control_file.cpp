// The control file: keyword lines that name the sysop, the BBS type and its
// drop file, the serial port and the status line; and the command-line
// switches, applied before the file so that the file overrides them.
#include "door/config/control_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string>

#include "door/config/door_settings.h"
#include "door/config/bbs_types.h"
#include "door/config/named_drop_file.h"
#include "door/config/range_warning.h"
#include "door/config/upper_text.h"
#include "door/config/text_lines.h"
#include "door/config/whole_number.h"
#include "door/run/program_exit.h"
#include "platform/files.h"

namespace bh {

namespace {

// The cut applies to each word and to the rest on its own, not to the whole line, and what lies
// beyond it is dropped without a warning.
constexpr std::size_t wordWidth = 80;             // keyword, values and the rest
// The cut is made before a /M suffix goes in, so the name that is opened can be up to suffixWidth
// characters longer.
constexpr std::size_t controlNameWidth = 79;
constexpr std::size_t suffixWidth = 2;
constexpr int ioFileNotOpenForInput = 104;

// What to do with bbsType once the file has been read.
enum class StartMode { local = 0, normal = 1, noDropFile = 2 };

// One control line taken apart. The keyword and the two words are upper-cased; rest holds
// everything after the keyword with the outer spaces gone and the inner ones kept. "SysopFirst
// Mary Ann " gives SYSOPFIRST, MARY, ANN and the rest "Mary Ann".
struct ControlLine {
  std::string keyword;
  std::string word1;
  std::string word2;
  std::string rest;  // in the case it was written
};

// False for a line that carries nothing: empty, a comment or only spaces.
bool splitLine(std::string_view text, ControlLine& line) {
  // A semicolon counts in the first or second column only. With two spaces before it the line is
  // split like any other, and its keyword then matches nothing in the table.
  if (text.empty() || text[0] == ';' || (text.size() > 1 && text[1] == ';')) return false;
  std::array<std::string_view, 3> words{};
  std::size_t found = 0, i = 0, afterFirst = 0;
  // Only spaces part words, so a tab stays inside its word. A line with fewer than three words
  // leaves the later views empty, and word1 or word2 then comes out as an empty string.
  while (found < words.size()) {
    i = text.find_first_not_of(' ', i);
    if (i == std::string_view::npos) break;
    std::size_t end = std::min(text.find(' ', i), text.size());
    words[found++] = text.substr(i, end - i);
    if (found == 1) afterFirst = end;
    i = end;
  }
  if (found == 0) return false;
  line.keyword = upperText(words[0].substr(0, wordWidth));
  line.word1 = upperText(words[1].substr(0, wordWidth));
  line.word2 = upperText(words[2].substr(0, wordWidth));
  // The rest is taken from the untouched text, not from the upper-cased words, because names,
  // paths and the pause code must keep their case.
  std::string_view rest = text.substr(afterFirst);
  std::size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    line.rest.clear();
  } else {
    std::size_t last = rest.find_last_not_of(' ');
    line.rest = std::string(rest.substr(first, last - first + 1).substr(0, wordWidth));
  }
  return true;
}

// Where wholeNumber yields no value 0 stands in, so the actions that read numbers go on instead of
// refusing the line.
std::int64_t decimal(std::string_view text) { return wholeNumber(text).value_or(0); }

// The bounds handed over are those of the target type, so a clamped value passes through the cast
// unchanged. The text in what is the label the warning carries.
std::uint8_t byteValue(DoorSettings& settings, std::string_view what, std::string_view text) {
  return static_cast<std::uint8_t>(clampWithWarning(settings.screen, what, decimal(text), 0, 255));
}

// Takes the address in hexadecimal from word1 and the IRQ in decimal from word2; index counts from
// 0 while the keywords count from 1. "PORT2 2F8 3" sets portAddress[1] to 0x2F8 and portIrq[1] to
// 3. Both are written each time, so a line that gives only an address replaces the IRQ too.
void setPort(DoorSettings& settings, const ControlLine& line, std::size_t index) {
  std::string name = "PORT" + std::to_string(index + 1);
  settings.door.portAddress[index] = static_cast<std::uint16_t>(
      clampWithWarning(settings.screen, name + " address", hexNumber(line.word1).value_or(0), 0, 0xFFFF));
  settings.door.portIrq[index] = byteValue(settings, name + " IRQ", line.word2);
}

// Each action answers false when the line's value is an invalid parameter.
using KeywordAction = bool (*)(DoorSettings&, const ControlLine&);

// The name must be in upper case, since it is compared with a keyword that splitLine has
// upper-cased.
struct Keyword {
  std::string_view name;
  KeywordAction apply;
};

// What a keyword whose value is refused takes, said after the refused line.
std::string acceptedValues(std::string_view keyword) {
  // The text is glued to the end of the failure's detail, hence the leading semicolon; an empty
  // string adds nothing.
  if (keyword == "BBSTYPE") return "; BBSTYPE takes " + bbsTypeWordList();
  if (keyword == "STATUS") return "; STATUS takes ON or OFF";
  if (keyword == "SERVERTAG") return "; SERVERTAG takes a tag of printable characters, no brackets or backticks";
  return {};
}

// Names are compared whole, so COLOR and COLOR1 do not get in each other's way and the order of
// the rows does not matter. Actions that read word1 see upper case; those that read rest see the
// text as written. A new keyword needs a row here, and a line in acceptedValues if it can refuse
// its value.
const Keyword keywords[] = {
    {"SYSOPFIRST", [](DoorSettings& c, const ControlLine& l) { c.door.sysopFirstName = l.rest; return true; }},
    {"SYSOPLAST", [](DoorSettings& c, const ControlLine& l) { c.door.sysopLastName = l.rest; return true; }},
    {"BBSNAME", [](DoorSettings& c, const ControlLine& l) { c.door.bbsName = l.rest; return true; }},
    {"BBSTYPE",
     [](DoorSettings& c, const ControlLine& l) {
       // The type is stored only when the word is known; a refused word leaves bbsType alone and
       // answers false, which makes applyLine stop the start.
       const auto type = bbsTypeOfWord(l.word1);
       if (type) c.door.bbsType = *type;
       return type.has_value();
     }},
    {"STATUS",
     [](DoorSettings& c, const ControlLine& l) {
       // The word is already upper-cased, so "on" passes as well; a STATUS line with no value is
       // refused.
       if (l.word1 != "ON" && l.word1 != "OFF") return false;
       c.door.statusLineOn = l.word1 == "ON";
       return true;
     }},
    {"INTERNAL", [](DoorSettings&, const ControlLine&) { return true; }},
    {"DIGI", [](DoorSettings& c, const ControlLine&) { c.door.useDigiBoard = true; return true; }},
    {"FOSSIL", [](DoorSettings& c, const ControlLine&) { c.door.useFossil = true; return true; }},
    {"XFOSSIL",
     [](DoorSettings& c, const ControlLine&) {
       c.door.useFossil = true;
       c.door.extendedFossil = true;
       return true;
     }},
    {"LOCKBAUD",
     [](DoorSettings& c, const ControlLine& l) {
       // This writes the same field as the /B switch. The file is read after the switches, so
       // LOCKBAUD wins when both are given.
       c.door.lockedBaud = static_cast<std::int32_t>(
           clampWithWarning(c.screen, "LOCKBAUD", decimal(l.word1), std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()));
       return true;
     }},
    {"PORT1", [](DoorSettings& c, const ControlLine& l) { setPort(c, l, 0); return true; }},
    {"PORT2", [](DoorSettings& c, const ControlLine& l) { setPort(c, l, 1); return true; }},
    {"PORT3", [](DoorSettings& c, const ControlLine& l) { setPort(c, l, 2); return true; }},
    {"PORT4", [](DoorSettings& c, const ControlLine& l) { setPort(c, l, 3); return true; }},
    {"STATFORE",
     [](DoorSettings& c, const ControlLine& l) { c.door.statusForeground = byteValue(c, "STATFORE", l.word1); return true; }},
    {"STATBACK",
     [](DoorSettings& c, const ControlLine& l) { c.door.statusBackground = byteValue(c, "STATBACK", l.word1); return true; }},
    {"MAXTIME",
     [](DoorSettings& c, const ControlLine& l) {
       c.door.maxMinutes = static_cast<std::uint16_t>(clampWithWarning(c.screen, "MAXTIME", decimal(l.word1), 0, 65535));
       return true;
     }},
    {"COLOR", [](DoorSettings& c, const ControlLine&) { c.door.colorOn = true; return true; }},
    {"MONO", [](DoorSettings& c, const ControlLine&) { c.door.colorOn = false; return true; }},
    {"COLOR1", [](DoorSettings& c, const ControlLine&) { c.door.dorinfoGraphicsBump = true; return true; }},
    {"COMPORT", [](DoorSettings& c, const ControlLine& l) { c.door.comPort = byteValue(c, "COMPORT", l.word1); return true; }},
    {"PAUSECODE", [](DoorSettings& c, const ControlLine& l) { c.door.pauseCode = l.rest; return true; }},
    // A path keeps the case it was written in: Linux names are not case-blind.
    {"BBSDROP",
     [](DoorSettings& c, const ControlLine& l) {
       // The first word is cut out of rest because word1 has lost its case. When there is no
       // space, find answers npos and the whole rest is taken. A bare BBSDROP empties the path,
       // including one that /P has set.
       c.door.dropFilePath = l.rest.substr(0, l.rest.find(' '));
       return true;
     }},
    // ON (or nothing) for every caller; ASK: a door server's caller who gives
    // his name is asked first.
    {"SCREENREADER",
     [](DoorSettings& c, const ControlLine& l) {
       if (!l.word1.empty() && l.word1 != "ON" && l.word1 != "ASK" && l.word1 != "OFF") return false;
       // Both flags are written on each accepted line, so they never stand together: ASK gives
       // false and true, OFF gives false and false. A later line fully replaces an earlier one.
       c.door.screenReader = l.word1.empty() || l.word1 == "ON";
       c.door.askScreenReader = l.word1 == "ASK";
       return true;
     }},
    {"NODIRECT", [](DoorSettings& c, const ControlLine&) { c.door.noDirectVideo = true; return true; }},
    {"DIRECT", [](DoorSettings& c, const ControlLine&) { c.door.noDirectVideo = false; return true; }},
    {"NORIP", [](DoorSettings& c, const ControlLine&) { c.door.callersNeverRip = true; return true; }},
    {"SERVERTAG",
     [](DoorSettings& c, const ControlLine& l) {
       // Only the first word can become the tag. "my[x]bbs" is stored as MYXBBS, while "[]" has
       // nothing left after cleaning and is refused.
       const std::string tag = cleanTag(l.word1);
       if (tag.empty()) return false;
       c.door.serverTag = tag;
       return true;
     }},
};

// Must run before the switches and the file, since it overwrites fields that both of them set.
// Port addresses, IRQs and status colours are not touched here; they start from DoorInfo's own
// initial values.
void setDefaults(DoorInfo& door) {
  door.maxMinutes = 999;
  door.colorOn = true;
  door.sysopFirstName.clear();
  door.sysopLastName.clear();
  door.bbsName = "Brambleholt BBS";
  door.pauseCode = "@PAUSE@";
  door.bbsType = BbsType::local;
  door.statusLineOn = true;
  door.noDirectVideo = false;
  door.dorinfoGraphicsBump = false;
  door.keepMultitaskerType = false;
  door.localScreenOff = false;
  door.useFossil = false;
  door.useDigiBoard = false;
  door.lockedBaud = 0;
  door.serverTag = "GUEST";
  door.callersNeverRip = false;
}

// The test for empty comes first because back() may not be called on an empty view.
bool endsInSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// What the switches ask for that cannot go straight into the door info. The suffix is needed
// before the control file is opened, and the start mode is held back until the file has been read,
// so that /L, /F and /H prevail over a BBSTYPE line.
struct Switches {
  StartMode startMode = StartMode::normal;
  std::string nameSuffix;
};

using SwitchAction = void (*)(DoorSettings&, Switches&, const std::string& value);

struct Switch {
  char letter;
  SwitchAction apply;
};

// The letters are upper case to match the upper-cased parameter. /F, /H and /L write the same
// startMode, so the last of them on the command line decides.
const Switch switches[] = {
    {'B',
     [](DoorSettings& c, Switches&, const std::string& v) {
       c.door.lockedBaud = static_cast<std::int32_t>(
           clampWithWarning(c.screen, "/B", decimal(v), std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()));
     }},
    {'C', [](DoorSettings& c, Switches&, const std::string& v) { c.door.comPort = byteValue(c, "/C", v); }},
    {'F', [](DoorSettings&, Switches& s, const std::string&) { s.startMode = StartMode::noDropFile; }},
    {'H', [](DoorSettings&, Switches& s, const std::string&) { s.startMode = StartMode::noDropFile; }},
    {'L', [](DoorSettings&, Switches& s, const std::string&) { s.startMode = StartMode::local; }},
    {'M', [](DoorSettings&, Switches& s, const std::string& v) { s.nameSuffix = v.substr(0, suffixWidth); }},
    {'N', [](DoorSettings& c, Switches&, const std::string&) { c.door.callersNeverRip = true; }},
    {'P',
     [](DoorSettings& c, Switches&, const std::string& v) {
       // Linux paths end in "/"; either separator will do. No path, no folder.
       c.door.dropFilePath = v.empty() || endsInSeparator(v) ? v : v + "\\";
     }},
    {'R', [](DoorSettings& c, Switches&, const std::string&) { c.door.localRipRequested = true; }},
    {'V', [](DoorSettings& c, Switches&, const std::string&) { c.door.localScreenOff = true; }},
    {'W', [](DoorSettings& c, Switches&, const std::string&) { c.door.keepMultitaskerType = true; }},
};

// Only the character after the slash chooses the action, and whatever follows it is the value:
// "/C2" calls C's action with "2". Parameters without a slash, such as a node number, and letters
// not in the table are passed over silently.
Switches applySwitches(DoorSettings& settings) {
  Switches sw;
  // setDefaults leaves the path alone, so it is emptied here; otherwise a path from before this
  // call would remain when neither /P nor BBSDROP gives one.
  settings.door.dropFilePath.clear();
  for (const std::string& parameter : settings.args) {
    std::string p = upperText(parameter);
    if (p.size() < 2 || p[0] != '/') continue;
    for (const Switch& s : switches) {
      // /P's path keeps its case, as BBSDROP's does.
      if (s.letter == p[1]) s.apply(settings, sw, s.letter == 'P' ? parameter.substr(2) : p.substr(2));
    }
  }
  return sw;
}

// BBS packages hand over the drop file itself as often as its folder: a
// drop path that names a file stands for the folder it is in, and one that
// names a folder without a final separator gets one.
void settleDropPath(DoorSettings& settings) {
  std::string path = settings.door.dropFilePath.str();
  if (path.empty()) return;
  // /P puts a separator after any path that lacks one, even one that names a file, so
  // "/P/bbs/door.sys" arrives with a backslash at its end. The file is looked up under the bare
  // name. A path of separators only, such as "/", becomes empty here and is left as it is.
  std::string bare = path;
  while (endsInSeparator(bare)) bare.pop_back();
  // The colon counts as a separator too, so "C:DOOR.SYS" stands for "C:". For
  // "/bbs/node1/DOOR.SYS" the folder is "/bbs/node1/", with its separator kept; a name alone gives
  // an empty folder.
  const std::size_t cut = bare.find_last_of("\\/:");
  const std::string folder = cut == std::string::npos ? std::string() : bare.substr(0, cut + 1);
  if (!bare.empty() && settings.files().exists(bare)) {
    settings.door.dropFilePath = folder;
  } else if (!endsInSeparator(path) && path.back() != ':') {
    // Nothing there: a drop file's own name stands for its folder, any
    // other name for a folder (that the reader will find missing).
    const bool dropFileNamed =
        !settings.files().isDirectory(path) && dropFileKind(bare.substr(cut == std::string::npos ? 0 : cut + 1), "");
    // When nothing is there, "/srv/door.sys" becomes "/srv/" because its name is a drop file's,
    // while "/srv/node1" becomes "/srv/node1/".
    settings.door.dropFilePath = dropFileNamed ? folder : path + "/";
  }
}

// Runs the action of the one row whose name equals the keyword. A line whose keyword is not in the
// table has no effect and raises no notice.
void applyLine(DoorSettings& settings, std::string_view text, std::string_view fileName) {
  ControlLine line;
  if (!splitLine(text, line)) return;
  for (const Keyword& k : keywords) {
    if (k.name != line.keyword) continue;
    // A refused value ends the start at once, so the lines after it are not read. The notice
    // quotes the line as written and gives the resolved name of the file it came from.
    if (!k.apply(settings, line)) {
      settings.notices.failure("Invalid parameter",
                       "line \"" + std::string(text) + "\" in " + settings.files().resolve(fileName) +
                           acceptedValues(k.name));
      endProgram(0);
    }
    return;
  }
}

}  // namespace

std::string insertNameSuffix(std::string_view fileName, std::string_view suffix) {
  std::size_t componentStart = fileName.find_last_of("\\/:");
  componentStart = componentStart == std::string_view::npos ? 0 : componentStart + 1;
  std::size_t dot = fileName.rfind('.');
  // A dot before the last component belongs to a folder and is no extension: "node.d/BH" with the
  // suffix X has its dot at 4 and its component at 7, and becomes "node.d/BHX".
  if (dot == std::string_view::npos || dot < componentStart) dot = fileName.size();
  std::string name(fileName.substr(0, dot));
  name += suffix;
  name += fileName.substr(dot);
  return name;
}

std::string cleanTag(std::string_view text) {
  std::string tag;
  for (const char c : text) {
    // The length counts kept characters only, so dropped ones take no room in the tag.
    if (tag.size() == maxCallerTagLength) break;
    // Bytes above 127 go out whether char is signed or not: as negative values they fall under the
    // first test, as large ones under the second. Brackets must go because the tag is shown
    // between them in a player's name.
    if (c <= ' ' || c > '~' || c == '[' || c == ']' || c == '`') continue;
    tag.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return tag;
}

// The steps depend on their order: defaults, then switches, then the file's lines, then the drop
// path, and the start mode last. Each step may overwrite what an earlier one stored.
void readDoorInfo(DoorSettings& settings, std::string_view controlFileName) {
  setDefaults(settings.door);
  Switches sw = applySwitches(settings);
  std::string name(controlFileName.substr(0, controlNameWidth));
  if (!sw.nameSuffix.empty()) name = insertNameSuffix(name, sw.nameSuffix);

  // readName follows the file that is really read, so that a refused line is reported against the
  // right one; name stays the node's own for the messages about a missing file.
  std::string readName = name;
  std::optional<std::string> content = settings.files().readAll(name);
  if (!content) content = settings.files().readAll(readName = fallbackControlFile);
  // A name that holds something other than a text file (a FIFO, a device,
  // a folder) is said as what it is, not as missing.
  for (const std::string& there : {name, std::string(fallbackControlFile)}) {
    // Once content has been read an empty record stands in, and the disk is not asked about either
    // name.
    const FileFacts facts = content ? FileFacts{} : settings.files().facts(there);
    if (facts.kind != FileFacts::Kind::folder && facts.kind != FileFacts::Kind::other) continue;
    // What the name itself is; through a link, what the link leads to.
    std::string what = settings.files().notAFile(there);
    if (what.empty() || what == "a symbolic link")
      what = facts.kind == FileFacts::Kind::folder ? "a folder" : "not a regular file";
    settings.notices.failure("Configuration file, " + there + ", is " + what + ", not a text file!",
                     "looked at " + settings.files().resolve(there),
                     "Put a text control file there: copy doorio.ctl, or run brambleholt /S to write " + name + ".");
    raiseRunTimeFailure(ioFileNotOpenForInput);
  }
  // A node whose drop file is named on the command line needs no control
  // file: the defaults hold.
  if (!content && !settings.namedDropFile.path.empty()) content = std::string();
  if (!content) {
    settings.notices.failure("Configuration file, " + name + ", is missing!",
                     "looked for " + settings.files().resolve(name) + " and " + settings.files().resolve(fallbackControlFile),
                     "Copy doorio.ctl into this folder, or run brambleholt /S to write " + name + ".");
    raiseRunTimeFailure(ioFileNotOpenForInput);
  }
  TextLines lines(*content);
  // Lines are numbered from 1 and applied in file order, so when a keyword is repeated the last
  // line holds.
  for (std::size_t n = 1; n <= lines.count(); ++n) applyLine(settings, lines.line(n), readName);

  // This waits for the file because BBSDROP may have replaced the path of /P, and it comes before
  // the named drop file, which may put its own folder in dropFilePath.
  settleDropPath(settings);
  // The named drop file needs the BBSTYPE just read when it names a folder, and overwrites it when
  // it names a file. With /L, /F or /H it is not looked at.
  if (sw.startMode == StartMode::normal) applyNamedDropFile(settings);
  if (sw.startMode == StartMode::local) settings.door.bbsType = BbsType::local;
  if (sw.startMode == StartMode::noDropFile) settings.door.bbsType = BbsType::none;
}

}  // namespace bh
