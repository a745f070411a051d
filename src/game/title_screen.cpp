// The title: the BBS's name, PRESENTS, the picture, version and credits, and
// the wait for ENTER. Also the reading and sending of ANSI picture files.
#include "game/title_screen.h"

#include "game/game_table.h"
#include "door/exit/data_files.h"
#include "door/run/session_log.h"
#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "game/game_state.h"
#include "game/page_prompt.h"
#include "platform/bounded_text.h"
#include "platform/files.h"
#include "platform/text_console.h"

namespace bh {

namespace {

constexpr std::string_view versionLine = "`!Version 1.13 ";
constexpr std::string_view creditLine1 = "`0Brambleholt: Kings to the corners, pairs of ten off the board";
constexpr std::string_view creditLine2 = "`9A card solitaire door, made for every BBS that keeps its lights on";
constexpr char endOfTextFile = '\x1A';  // DOS text files end at Ctrl-Z
constexpr int titleWidth = 78;

std::vector<std::string> pictureLines(std::string_view data) {
  if (auto eof = data.find(endOfTextFile); eof != std::string_view::npos) data = data.substr(0, eof);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  do {
    std::size_t end = data.find('\n', pos);
    std::string_view line = data.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(cutText(line));
    pos = end == std::string_view::npos ? data.size() : end + 1;
  } while (pos < data.size() && lines.size() < maxScreenLines);
  return lines;
}

void writeCredits(GameTable& table) {
  doorGoto(table.screen, 1, 20);
  codedWriteLine(table.screen, centreText(creditLine1, screenWidth));
  doorGoto(table.screen, 1, 21);
  codedWriteLine(table.screen, centreText(creditLine2, screenWidth));
  doorGoto(table.screen, 1, 23);
  codedWrite(table.screen, centreText(pressEnter, screenWidth));
}

// Why a picture cannot be read, on the local screen and in the session log,
// before the failed open is reported and ends the door.
void tellUnreadablePicture(DataFiles& files, const std::string& name, std::string_view why) {
  const std::string line = name + " " + std::string(why);
  files.screen.console().write(line);
  files.screen.console().newLine();
  logFailure(files.log, line, "looked for " + files.files().resolve(name));
}

}  // namespace

std::vector<std::string> loadScreenFile(DataFiles& files, std::string_view baseName) {
  std::string name = std::string(baseName) + ".Ans";
  // Only a regular file is a picture: a folder, a FIFO or a device (a link
  // to /dev/zero) is refused before it is waited on or read.
  const FileFacts facts = files.files().facts(name);
  const bool notAFile = facts.kind == FileFacts::Kind::folder || facts.kind == FileFacts::Kind::other;
  if (notAFile) {
    tellUnreadablePicture(files, name, facts.kind == FileFacts::Kind::folder
                                         ? "is a folder, not a picture file."
                                         : "is not a regular file (a device, FIFO or socket).");
  }
  checkOpenResult(files.screen, "data", !notAFile);
  DataFileLock lock = lockDataFile(files, name, true);
  if (!lock) checkOpenResult(files.screen, "data", false);
  // A line of the picture is cut to 255 bytes after its CR is taken off, so
  // one byte more is kept for the CR.
  std::optional<std::string> data = files.files().readLines(name, maxScreenLines, maxTextLength + 1);
  if (!data) {
    lock.release();
    tellUnreadablePicture(files, name, "cannot be read.");
  }
  checkOpenResult(files.screen, "data", data.has_value());
  lock.release();
  return pictureLines(*data);
}

void showScreenFile(GameTable& table, std::string_view baseName) {
  if (table.game.quitRequested) return;
  std::vector<std::string> lines = loadScreenFile(table.dataFiles, baseName);
  if (readingMode(table.screen)) return;  // a picture: nothing in it to read
  table.screen.term.ansiPassthrough = true;
  for (const std::string& line : lines) {
    doorWrite(table.screen, line);
    if (line.empty()) break;
  }
  table.screen.term.ansiPassthrough = false;
  codedWrite(table.screen, "`* ");
}

void titleScreen(GameTable& table) {
  if (readingMode(table.screen)) {
    sayLine(table.screen, table.door.bbsName.str() + " presents Brambleholt, " + plainText(versionLine) + ".");
  }
  doorGoto(table.screen, 1, 2);
  codedWriteLine(table.screen, centreText("`@" + table.door.bbsName.str(), titleWidth));
  codedWriteLine(table.screen, centreText("`%PRESENTS", titleWidth));
  showScreenFile(table, titlePictureName);
  doorGoto(table.screen, 1, 19);
  codedWriteLine(table.screen, centreText(versionLine, screenWidth));
  writeCredits(table);
  if (readingMode(table.screen)) {
    sayLine(table.screen, creditLine1);
    sayLine(table.screen, creditLine2);
    sayLine(table.screen, "Screen reader mode: each change is said in a line; cards go by slot number.");
    sayLine(table.screen, pressEnter);
  }
  table.keyWait.keys.helpPage = 1;
  hotKey(table.keyWait, keySet("\r"));
  doorClearScreen(table.screen);
}

void redrawTitleFooter(GameTable& table) { writeCredits(table); }

}  // namespace bh
