// The title screen and the ANSI picture file shown at start and at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

struct GameTable;
struct DataFiles;

// A picture file holds at most this many lines; any further lines are ignored.
inline constexpr std::size_t maxScreenLines = 20;
inline constexpr std::string_view titlePictureName = "BHOLT";

void titleScreen(GameTable& table);
// Reads baseName + ".Ans": at most maxScreenLines lines of at most 255 bytes,
// line ends taken out; an empty file gives one empty line. A missing or
// unreadable file ends the program. It is read under its data file's lock.
std::vector<std::string> loadScreenFile(DataFiles& files, std::string_view baseName);
// Sends the picture to both screens; does nothing while a quit is under way.
void showScreenFile(GameTable& table, std::string_view baseName);
// The title's bottom rows again, after a sysop chat covered them.
void redrawTitleFooter(GameTable& table);

}  // namespace bh
