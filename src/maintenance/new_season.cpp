/*
 * Closes a season by counting both files, asking, then copying and emptying them. The first counts
 * come from two separate read-only accesses and serve the question; the player count is taken
 * again once both files are held. Inside that nested access the names are chosen, the copies and
 * the board written, and the files emptied last. The lambdas hand their outcome out through shared
 * locals, which become a refusal or a logged line afterwards.
 */
#include "maintenance/new_season.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "door/exit/data_files.h"
#include "door/io/text_format.h"
#include "door/run/program_exit.h"
#include "maintenance/kept_copies.h"
#include "maintenance/player_table.h"
#include "maintenance/tool_run.h"
#include "platform/clock.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"
#include "records/top_board.h"

namespace bh {

namespace {

std::string closingTopBoard(Clock& clock, const ScoreTable& table) {
  const CalendarDate d = clock.date();
  const TimeOfDay t = clock.timeOfDay();
  char when[40];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, t.hour, t.minute);
  std::string text = "Brambleholt Top 15 at the end of the season, " + std::string(when) + "\n\n";
  text += playerTableHeader();
  std::int64_t position = 0;
  for (const ScoreEntry& e : table.top) text += playerTableRow(++position, ScoreRecord{e.name, e.total, e.games});
  text += '\n';
  // The total is table.count, the figure newSeason logs too, and not the number of rows listed
  // above.
  text += counted(table.count, "player", "players") + " in the season\n";
  return text;
}

}  // namespace

ToolResult newSeason(ToolRun& run) {
  FileSystem& files = run.data.files();
  std::int64_t players = 0, kings = 0;
  sharedFileAccess(run.data, sharedHallFile, OpenMode::readOnly, [&](OpenFile& file) {
    forEachRecord(file, hallRecordSize, [&](std::int64_t, const std::uint8_t* bytes) {
      // Adds 1 for a slot whose first byte is not zero, so the empty slot of an emptied Hall
      // counts as no King.
      kings += bytes[0] != 0;
      return true;
    });
  });
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readOnly,
                   [&](OpenFile& file) { players = recordCount(file, scoreRecordSize); });
  ToolResult result;
  if (!confirmed(run, result,
                 "Start a new season? " + counted(players, "player", "players") + " and " +
                     counted(kings, "King", "Kings") +
                     " are kept in files dated today, and the score file and the Hall start empty.")) {
    return result;
  }

  std::optional<std::vector<std::string>> names;
  std::string failure;
  ScoreTable table;
  // The Hall outside and the scores inside, as mergePlayers nests them: with the opposite order
  // here, two runs could each wait for the file the other holds.
  sharedFileAccess(run.data, sharedHallFile, OpenMode::readWrite, [&](OpenFile& hallFile) {
    sharedFileAccess(run.data, sharedScoreFile, OpenMode::readWrite, [&](OpenFile& scoreFile) {
      // The order of the stems fixes what [0], [1] and [2] mean below and in the closing message.
      names = freeNames(files, dateStamp(run.data.clock(), false), {{"BHScores", ".dat"}, {"HofK", ".dat"}, {"Top15", ".txt"}});
      if (!names) {
        failure = "every dated name for today's season files is taken";
        return;
      }
      const std::string& keptScores = (*names)[0];
      const std::string& keptHall = (*names)[1];
      const std::string& topText = (*names)[2];
      table = rankScoreFile(scoreFile);
      players = table.count;
      if (!copyInto(files, scoreFile, keptScores)) {
        failure = "cannot write " + keptScores;
      } else if (!copyInto(files, hallFile, keptHall)) {
        // A later failure takes back the copies finished before it; copyInto has already removed
        // its own.
        files.remove(keptScores);
        failure = "cannot write " + keptHall;
      } else if (!files.writeAll(topText, closingTopBoard(run.data.clock(), table))) {
        files.remove(keptScores);
        files.remove(keptHall);
        failure = "cannot write " + topText;
      }
      // Leaves the inner lambda with both files still full; the refusal is made after the locks
      // are released.
      if (!failure.empty()) return;
      // Emptied only once the copies are whole: an end before this leaves the
      // season as it was, with copies that a new try does not write over.
      const std::array<std::uint8_t, hallRecordSize> emptySlot{};
      if (!scoreFile.truncate(0) || !hallFile.truncate(0)) raiseRunTimeFailure(writeFailureCode);
      writeRecord(hallFile, hallRecordSize, 0, emptySlot.data());
    });
  });
  if (!failure.empty()) return refused(failure + "; the season goes on as it was");
  const std::string done = "new season: " + counted(players, "player", "players") + " kept in " + (*names)[0] +
                           ", the Hall of Kings in " + (*names)[1] + ", the closing Top 15 in " + (*names)[2] +
                           "; BHScores.dat and HofK.dat start empty";
  logChange(run, done);
  return result.say(done);
}

}  // namespace bh
