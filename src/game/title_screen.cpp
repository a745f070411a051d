// The title: the BBS's name, PRESENTS, the picture, version and credits, and
// the wait for ENTER. Also the reading and sending of ANSI picture files.
#include "game/title_screen.h"

#include "context.h"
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

void writeCredits(Context& ctx) {
  doorGoto(ctx.screen, 1, 20);
  codedWriteLine(ctx.screen, centreText(creditLine1, screenWidth));
  doorGoto(ctx.screen, 1, 21);
  codedWriteLine(ctx.screen, centreText(creditLine2, screenWidth));
  doorGoto(ctx.screen, 1, 23);
  codedWrite(ctx.screen, centreText(pressEnter, screenWidth));
}

// Why a picture cannot be read, on the local screen and in the session log,
// before the failed open is reported and ends the door.
void tellUnreadablePicture(Context& ctx, const std::string& name, std::string_view why) {
  const std::string line = name + " " + std::string(why);
  ctx.console().write(line);
  ctx.console().newLine();
  logFailure(ctx.eventLog, line, "looked for " + ctx.files().resolve(name));
}

}  // namespace

std::vector<std::string> loadScreenFile(Context& ctx, std::string_view baseName) {
  std::string name = std::string(baseName) + ".Ans";
  // Only a regular file is a picture: a folder, a FIFO or a device (a link
  // to /dev/zero) is refused before it is waited on or read.
  const FileFacts facts = ctx.files().facts(name);
  const bool notAFile = facts.kind == FileFacts::Kind::folder || facts.kind == FileFacts::Kind::other;
  if (notAFile) {
    tellUnreadablePicture(ctx, name, facts.kind == FileFacts::Kind::folder
                                         ? "is a folder, not a picture file."
                                         : "is not a regular file (a device, FIFO or socket).");
  }
  checkOpenResult(ctx.screen, "data", !notAFile);
  DataFileLock lock = lockDataFile(ctx.dataFiles, name, true);
  if (!lock) checkOpenResult(ctx.screen, "data", false);
  // A line of the picture is cut to 255 bytes after its CR is taken off, so
  // one byte more is kept for the CR.
  std::optional<std::string> data = ctx.files().readLines(name, maxScreenLines, maxTextLength + 1);
  if (!data) {
    lock.release();
    tellUnreadablePicture(ctx, name, "cannot be read.");
  }
  checkOpenResult(ctx.screen, "data", data.has_value());
  lock.release();
  return pictureLines(*data);
}

void showScreenFile(Context& ctx, std::string_view baseName) {
  if (ctx.game.quitRequested) return;
  std::vector<std::string> lines = loadScreenFile(ctx, baseName);
  if (readingMode(ctx.screen)) return;  // a picture: nothing in it to read
  ctx.term.ansiPassthrough = true;
  for (const std::string& line : lines) {
    doorWrite(ctx.screen, line);
    if (line.empty()) break;
  }
  ctx.term.ansiPassthrough = false;
  codedWrite(ctx.screen, "`* ");
}

void titleScreen(Context& ctx) {
  if (readingMode(ctx.screen)) {
    sayLine(ctx.screen, ctx.door.bbsName.str() + " presents Brambleholt, " + plainText(versionLine) + ".");
  }
  doorGoto(ctx.screen, 1, 2);
  codedWriteLine(ctx.screen, centreText("`@" + ctx.door.bbsName.str(), titleWidth));
  codedWriteLine(ctx.screen, centreText("`%PRESENTS", titleWidth));
  showScreenFile(ctx, titlePictureName);
  doorGoto(ctx.screen, 1, 19);
  codedWriteLine(ctx.screen, centreText(versionLine, screenWidth));
  writeCredits(ctx);
  if (readingMode(ctx.screen)) {
    sayLine(ctx.screen, creditLine1);
    sayLine(ctx.screen, creditLine2);
    sayLine(ctx.screen, "Screen reader mode: each change is said in a line; cards go by slot number.");
    sayLine(ctx.screen, pressEnter);
  }
  ctx.keys.helpPage = 1;
  hotKey(ctx.keyWait, keySet("\r"));
  doorClearScreen(ctx.screen);
}

void redrawTitleFooter(Context& ctx) { writeCredits(ctx); }

}  // namespace bh
