/*
 * Translates between the text of a node's control file and the settings setup edits, without
 * touching disk or screen. Reading cuts the text into lines, takes the upper-cased first word of a
 * line as its keyword and stores what follows; writing puts the keywords out in a fixed order. The
 * two directions must agree, because setup compares newly built text with the text it saved to
 * decide whether the file needs writing. A keyword added to one side has to be added to the other,
 * or its value is lost.
 */
#include "setup/node_settings.h"

#include <algorithm>
#include <array>
#include <vector>

#include "door/config/node_argument.h"
#include "door/io/text_format.h"

namespace bh {

namespace {

// Counts the whole line, keyword included: a BBSNAME line spends 8 characters on the keyword and
// its blank, which leaves 42 for the name.
constexpr std::size_t maxLineKept = 50;

struct DriverName {
  std::string_view keyword;
  std::string_view description;
};

// The keyword is both what driverKeyword holds and the line written to the file, so driverChoices
// in the editor must use the same words.
constexpr std::array<DriverName, 4> driverNames{{
    {"INTERNAL", "Using Internal Com Routines"},
    {"FOSSIL", "Using Standard Fossil Driver"},
    {"XFOSSIL", "Using Extended Fossil Driver"},
    {"DIGI", "Using Digiboard Setting"},
}};

// BBS types setup accepts from a file; DOOR32 and SERVER (a door server's
// folder) are the door's own additions.
constexpr std::array<std::string_view, 17> knownBbsTypes{
    "LOCAL", "QBBS1", "QBBS",     "PCB12", "WWIV", "PCB15",  "RBBS",  "PHOENIX", "WILDCAT",
    "PCB14", "DOORSYS", "SPITFIRE", "2AM", "TRIBBS", "RBBS1", "DOOR32", "SERVER"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// CR, LF and CR LF each end a line, and a last line without an ending is kept. The views point
// into text and are valid only as long as it is.
std::vector<std::string_view> fileLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The line after its first word and the blanks behind it, trailing blanks removed.
std::string restAfterKeyword(std::string_view line) {
  // The caller has passed over blank lines, so a first word exists. "SYSOPLAST  Night Owl " gives
  // "Night Owl": blanks inside the value stay.
  std::size_t p = line.find_first_not_of(' ');
  p = line.find(' ', p);
  if (p == std::string_view::npos) return {};
  p = line.find_first_not_of(' ', p);
  if (p == std::string_view::npos) return {};
  std::string_view rest = line.substr(p);
  return std::string(rest.substr(0, rest.find_last_not_of(' ') + 1));
}

bool skipped(std::string_view line) {
  if (line.find_first_not_of(' ') == std::string_view::npos) return true;
  return line[0] == ';' || (line.size() > 1 && line[1] == ';');
}

}  // namespace

std::string nodeFileName(const NodeSettings& settings) { return "BH." + settings.nodeText.str(); }

// An unknown keyword gives an empty view, which applyNodeFile uses as its test for a driver line.
// The match is exact, so the keyword must already be in capitals.
std::string_view driverDescription(std::string_view driverKeyword) {
  for (const auto& d : driverNames) {
    if (d.keyword == driverKeyword) return d.description;
  }
  return {};
}

std::string sysopNameOf(const NodeSettings& s) {
  return s.sysopLast.empty() ? s.sysopFirst.str() : s.sysopFirst.str() + " " + s.sysopLast.str();
}

bool isNodeText(std::string_view text) {
  const NodeArgument node = parseNodeArgument(text);
  // all_of is true for an empty range, so empty node text needs its own test.
  const bool digits = !node.nodeText.empty() && std::all_of(node.nodeText.begin(), node.nodeText.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return digits && !node.local && node.valid;
}

// Lines are applied in file order, so a repeated keyword leaves its last value. On false the
// settings already hold what the lines before the refused one said; settingsWithoutFile therefore
// reads into a copy it can drop.
bool applyNodeFile(std::string_view text, NodeSettings& s, bool withTitle) {
  std::vector<std::string_view> lines = fileLines(text);
  for (std::size_t n = withTitle ? 1 : 0; n < lines.size(); ++n) {
    std::string_view line = lines[n].substr(0, maxLineKept);
    std::vector<std::string_view> words = splitWords(line);
    // Must come before skipped, which would drop this line as a comment although it is a setting.
    if (!words.empty() && upperCase(words[0]) == ";COMPORT") {
      s.comportSetting = ";COMPORT";
      continue;
    }
    if (skipped(line)) continue;
    // Blank lines are gone by now, so words[0] exists.
    std::string keyword = upperCase(words[0]);
    std::string word2 = words.size() > 1 ? upperCase(words[1]) : std::string();
    std::string word3 = words.size() > 2 ? upperCase(words[2]) : std::string();

    if (keyword == "SYSOPFIRST") {
      s.sysopFirst = restAfterKeyword(line);
    } else if (keyword == "SYSOPLAST") {
      s.sysopLast = restAfterKeyword(line);
    } else if (keyword == "BBSNAME") {
      s.bbsNameText = restAfterKeyword(line);
    } else if (keyword == "BBSTYPE") {
      if (!contains(knownBbsTypes, word2)) return false;
      s.bbsTypeText = word2;
      // A later LOCKBAUD line replaces this zero. nodeFileText writes LOCKBAUD after BBSTYPE, so a
      // speed saved along with LOCAL is read back as saved.
      if (word2 == "LOCAL") s.lockSpeedText = "0";
    } else if (keyword == "STATUS") {
      if (word2 != "ON" && word2 != "OFF") return false;
      s.statusSetting = word2;
    } else if (!driverDescription(keyword).empty()) {
      s.driverKeyword = keyword;
    } else if (keyword == "LOCKBAUD") {
      s.lockSpeedText = word2;
    } else if (keyword == "COMPORT") {
      s.comportSetting = word2;
    } else if (keyword.size() == 5 && keyword.rfind("PORT", 0) == 0 && keyword[4] >= '1' && keyword[4] <= '4') {
      // Joined again with single blanks, so "port1  03f8 4" is kept as "PORT1 03F8 4".
      s.comportSetting = keyword + " " + word2 + " " + word3;
    } else if (keyword == "STATFORE") {
      s.statusForeText = word2;
    } else if (keyword == "STATBACK") {
      s.statusBackText = word2;
    } else if (keyword == "DIRECT") {
      s.directSetting = "YES";
    } else if (keyword == "NODIRECT") {
      s.directSetting = "NO";
    } else if (keyword == "BBSDROP") {
      // A path keeps its case: Linux file names are not DOS's.
      s.dropPathText = words.size() > 1 ? std::string(words[1]) : std::string();
    }
  }
  // The file holds only the two parts of the name; they are joined after the loop because their
  // lines may come in either order.
  s.sysopName = sysopNameOf(s);
  return true;
}

std::string nodeFileText(const NodeSettings& s, bool existedBefore) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  // applyNodeFile passes over the title by its position, so it must stay the first line.
  line("*** Brambleholt Node " + s.nodeText.str() + " Data ***");
  line("SYSOPFIRST " + s.sysopFirst.str());
  line("SYSOPLAST " + s.sysopLast.str());
  line("BBSNAME " + s.bbsNameText.str());
  line("BBSTYPE " + s.bbsTypeText.str());
  if (existedBefore || !s.dropPathText.empty()) line("BBSDROP " + s.dropPathText.str());
  line(s.driverKeyword.str());
  const std::string& comport = s.comportSetting.str();
  // The length tells the forms apart: "2" is a bare number and needs the keyword in front, while
  // "PORT1 03F8 4", 12 characters long, carries its own.
  if (comport == ";COMPORT") {
    line(";COMPORT");
  } else if (comport.size() == 1) {
    line("COMPORT " + comport);
  } else if (comport.size() > 8) {
    line(comport);
  }
  line("LOCKBAUD " + s.lockSpeedText.str());
  line("STATFORE " + s.statusForeText.str());
  line("STATBACK " + s.statusBackText.str());
  line("STATUS " + s.statusSetting.str());
  line(s.directSetting == "YES" ? "DIRECT" : "NODIRECT");
  return out;
}

}  // namespace bh
