/*
 * Turns command-line arguments into one record command and runs it. A single table drives
 * everything: commandOf finds an argument's entry, takeNames checks its value against the names
 * that entry takes, and the help is printed from the same entry. parseRecordCommand must come
 * first and leave no error, since runRecordCommand calls the function it stored and the table's
 * lambdas index the names without checking them.
 */
#include "maintenance/record_commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "maintenance/file_check.h"
#include "maintenance/new_season.h"
#include "maintenance/player_edits.h"
#include "maintenance/player_list.h"
#include "maintenance/tool_run.h"

namespace bh {

namespace {

// What may follow an option's "=": optionalOne also lets the option stand bare, while one and two
// make a missing name an error.
enum class Names : std::uint8_t { none, optionalOne, one, two };

// A line of the help: the form as it is typed, and what it does (lines
// after the first continue under the first).
struct UsageLine {
  std::string_view form;
  std::string_view does;
};

struct CommandEntry {
  std::string_view option;
  Names names;
  // A plain function pointer, so the table's lambdas can capture nothing and get all they need
  // from the two arguments.
  ToolResult (*run)(ToolRun&, const RecordCommand&);
  // Its lines of the help; the first shows the names it takes, as a command
  // line that lacks them is told.
  std::array<UsageLine, 2> usage;
};

// The lambdas read names[0] and names[1] unchecked. That holds only while the Names value beside
// each one makes takeNames fill as many, so change the two together.
const std::array<CommandEntry, 7> commands{{
    {"--players", Names::optionalOne,
     [](ToolRun& r, const RecordCommand& c) { return c.names.empty() ? listPlayers(r) : showPlayer(r, c.names[0]); },
     {{{"--players", "every player: name, total, games, rank, in the Top 15's order"},
       {"--players=NAME", "that one player, with his position"}}}},
    {"--remove", Names::one, [](ToolRun& r, const RecordCommand& c) { return removePlayer(r, c.names[0]); },
     {{{"--remove=NAME", "take the player out of the score file"}}}},
    {"--rename", Names::two,
     [](ToolRun& r, const RecordCommand& c) { return renamePlayer(r, c.names[0], c.names[1]); },
     {{{"--rename=OLD,NEW", "rename a player (refused when NEW is a player already)"}}}},
    {"--merge", Names::two,
     [](ToolRun& r, const RecordCommand& c) { return mergePlayers(r, c.names[0], c.names[1]); },
     {{{"--merge=FROM,INTO", "add FROM's total and games to INTO and remove FROM; a sum\n"
                             "of 10,000 or more enters INTO in the Hall of Kings"}}}},
    {"--reset", Names::one, [](ToolRun& r, const RecordCommand& c) { return resetPlayer(r, c.names[0]); },
     {{{"--reset=NAME", "set the player's total and games to 0"}}}},
    {"--new-season", Names::none, [](ToolRun& r, const RecordCommand&) { return newSeason(r); },
     {{{"--new-season", "keep both files as BHScores-YYYYMMDD.dat and\n"
                        "HofK-YYYYMMDD.dat, the closing Top 15 as Top15-YYYYMMDD.txt,\n"
                        "and start both empty"}}}},
    {"--check", Names::none, [](ToolRun& r, const RecordCommand& c) { return checkFiles(r, c.repair); },
     {{{"--check", "report damage in both files, changing nothing (exit code 0\n"
                   "all is well, 1 something is wrong)"},
       {"--check --repair", "then mend what needs no guess, keeping copies as they were"}}}},
}};

constexpr UsageLine folderUsage{"--dir=FOLDER", "the door's folder (default: the current directory)"};

// Where the help's descriptions start, after the form.
constexpr std::size_t usageColumn = 29;

void addUsageLine(std::string& text, const UsageLine& line) {
  std::string form = "  " + std::string(line.form);
  // "  --players=NAME" has 16 characters and is padded to 29; a form of 29 or more still gets one
  // space before its description.
  form.resize(std::max(usageColumn, form.size() + 1), ' ');
  std::string_view does = line.does;
  // No loop condition: the break comes after the last piece is added, when find gives npos and
  // substr takes all that is left.
  for (std::size_t end = does.find('\n');; end = does.find('\n')) {
    text += form;
    text += does.substr(0, end);
    text += '\n';
    if (end == std::string_view::npos) break;
    does.remove_prefix(end + 1);
    form.assign(usageColumn, ' ');
  }
}

std::string usageSection() {
  std::string text =
      "Record commands, one a run, safe while doors play (a change asks for y on a\n"
      "terminal unless --yes is given, never from cron, and goes to the session log):\n";
  for (const CommandEntry& entry : commands)
    for (const UsageLine& line : entry.usage)
      if (!line.form.empty()) addUsageLine(text, line);
  addUsageLine(text, folderUsage);
  return text;
}

// The command an argument names, and what follows its "=" (if any).
const CommandEntry* commandOf(std::string_view arg, std::optional<std::string_view>& value) {
  for (const CommandEntry& entry : commands) {
    if (arg == entry.option) {
      value.reset();
      return &entry;
    }
    // The "=" must come right after the option, so "--players=ann" matches and "--playersann" does
    // not.
    if (arg.size() > entry.option.size() && arg.starts_with(entry.option) && arg[entry.option.size()] == '=') {
      // "--remove=" gives an empty value, while a bare "--remove" gives none; takeNames tells the
      // two apart. The view points into the argument, which must outlive it.
      value = arg.substr(entry.option.size() + 1);
      return &entry;
    }
  }
  return nullptr;
}

// Fills the command's names from the option's value; an error otherwise.
std::string takeNames(const CommandEntry& entry, std::optional<std::string_view> value, RecordCommand& c) {
  const std::string option(entry.option);
  switch (entry.names) {
    case Names::none:
      return value ? option + " takes no value" : "";
    case Names::optionalOne:
      if (value && value->empty()) return option + "= names no player";
      if (value) c.names.emplace_back(*value);
      return "";
    case Names::one:
      if (!value || value->empty()) return option + " needs a player's name: " + std::string(entry.usage[0].form);
      c.names.emplace_back(*value);
      return "";
    case Names::two: {
      // For "ann,bob" the comma is at 3 of 7 characters. ",bob" fails with the comma at 0, and
      // "ann," because 3 + 1 is its size. Without a value npos is tested first, so the value is
      // not read.
      const std::size_t comma = value ? value->find(',') : std::string_view::npos;
      const std::string form(entry.usage[0].form);
      if (comma == std::string_view::npos || comma == 0 || comma + 1 == value->size())
        return option + " needs two names: " + form;
      // A name never holds a comma: a third part is no part of either name.
      if (value->find(',', comma + 1) != std::string_view::npos)
        return option + " takes two names, and a name has no comma: " + form;
      c.names.emplace_back(value->substr(0, comma));
      c.names.emplace_back(value->substr(comma + 1));
      return "";
    }
  }
  return "";
}

}  // namespace

// One matching argument is enough, wherever it stands; whether the rest fits is left to
// parseRecordCommand. "--yes" or "--repair" alone does not count.
bool isRecordCommand(const std::vector<std::string>& args) {
  std::optional<std::string_view> value;
  return std::any_of(args.begin(), args.end(), [&](const std::string& a) { return commandOf(a, value) != nullptr; });
}

RecordCommand parseRecordCommand(const std::vector<std::string>& args) {
  RecordCommand c;
  const CommandEntry* chosen = nullptr;
  for (const std::string& arg : args) {
    std::optional<std::string_view> value;
    if (const CommandEntry* entry = commandOf(arg, value)) {
      // The same command given twice is refused as well, so names are taken for one option only.
      if (chosen != nullptr) {
        c.error = "one command at a time: " + std::string(chosen->option) + " and " + std::string(entry->option);
        return c;
      }
      chosen = entry;
      if (c.error = takeNames(*entry, value, c); !c.error.empty()) return c;
    } else if (arg == "--repair") {
      c.repair = true;
    } else if (arg == "--yes") {
      c.yes = true;
    } else if (arg.starts_with("--dir=") && arg.size() > 6) {
      c.folder = arg.substr(6);
    } else if (arg.starts_with("--log=") && arg.size() > 6) {
      c.log = arg.substr(6);
    } else {
      c.error = "\"" + arg + "\" does not go with the record commands";
      return c;
    }
  }
  if (chosen == nullptr) {
    c.error = "no record command given";
  } else if (c.repair && chosen->option != "--check") {
    c.error = "--repair goes with --check only";
  } else {
    // Set only after the last argument is read, so --repair may stand before or after --check, and
    // a line with an error gets no function to run.
    c.run = chosen->run;
  }
  return c;
}

CommandUsage recordCommandsUsage() {
  // Built on the first call and kept for later ones.
  static const std::string section = usageSection();
  return {"       brambleholt RECORD-COMMAND [--yes] [--dir=FOLDER] [--log=PATH]\n"
          "                                               look after the players' records (below)\n",
          section,
          "  brambleholt --players=\"john smith\" --dir=/var/lib/brambleholt\n"
          "  brambleholt --check --repair --dir=/var/lib/brambleholt     (from cron)\n"};
}

ToolResult runRecordCommand(ToolRun& run, const RecordCommand& command) {
  ToolResult result;
  const int code = runWithExitSteps(run.data.exit, [&] {
    try {
      result = command.run(run, command);
    } catch (const ProgramExit& stop) {
      // Keeps the code and message of the stop for the caller, since an exception leaves result
      // without what the command would have returned. It is then thrown on so that
      // runWithExitSteps sees the stop too.
      result = ToolResult{stop.code, "", stop.said};
      throw;
    }
  });
  // A run-time failure ends with its own code, and its detail in the session log.
  if (code != 0) result.code = code;
  // When runWithExitSteps gives 0, the command's own code stands, such as the 1 of a --check that
  // found something wrong.
  return result;
}

}  // namespace bh
