/*
 * Lays out the player table as text. The header and the rows both go through row(), so one change
 * to a width or a gap moves the titles and the figures together.
 */
#include "maintenance/player_table.h"

#include <algorithm>
#include <string_view>

#include "door/io/text_format.h"
#include "maintenance/tool_run.h"
#include "records/ranks.h"
#include "records/records_state.h"
#include "records/score_file.h"

namespace bh {

namespace {

// Wide enough for 9,999,999 players, the largest total (2,147,483,647) and
// the most games (-32,768).
constexpr std::size_t positionWidth = 9;
constexpr std::size_t totalWidth = 13;
constexpr std::size_t gamesWidth = 7;

std::string_view trimmed(std::string_view s) {
  // For a text of blanks only, min() turns npos into the full length and leaves an empty view;
  // below, npos then wraps so that 0 characters are cut.
  s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
  s.remove_suffix(s.size() - s.find_last_not_of(' ') - 1);
  return s;
}

// The name padded to the 35 characters a record keeps, counted as the
// terminal shows them (a UTF-8 character is one).
std::string paddedName(const std::string& shown) {
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "JOSÉ" is 5 bytes but 4
  // characters, so it gets 31 blanks.
  for (char c : shown) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  std::string out = shown;
  if (characters < storedNameLength) out.append(storedNameLength - characters, ' ');
  return out;
}

std::string rightAligned(std::string_view text, std::size_t width) {
  // The widths are compared before subtracting because the unsigned difference would wrap. A
  // longer text is kept whole and pushes the row wider.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

std::string row(std::string_view position, const std::string& name, std::string_view total, std::string_view games,
                std::string_view rank) {
  return rightAligned(position, positionWidth) + "  " + paddedName(name) + " " + rightAligned(total, totalWidth) + " " +
         rightAligned(games, gamesWidth) + "  " + std::string(rank) + "\n";
}

}  // namespace

std::string playerTableHeader() { return row("#", "Player", "Total", "Games", "Rank"); }

std::string playerTableRow(std::int64_t position, const ScoreRecord& r) {
  return row(std::to_string(position), shownName(r.playerName), intToText(r.totalPoints), intToText(r.gamesPlayed),
             trimmed(rankNames[static_cast<std::size_t>(rankOf(r.totalPoints))]));
}

}  // namespace bh
