// The sysop's record commands on the command line: --players[=NAME],
// --remove=NAME, --rename=OLD,NEW, --merge=FROM,INTO, --reset=NAME,
// --new-season and --check [--repair], with --yes, --dir=FOLDER and
// --log=PATH|off beside them. One command a run, in the door's folder.
#pragma once

#include <string>
#include <vector>

#include "door/config/usage_text.h"

namespace bh {

struct ToolRun;
struct ToolResult;

struct RecordCommand {
  ToolResult (*run)(ToolRun&, const RecordCommand&) = nullptr;
  std::vector<std::string> names;  // the names it was given, in order
  bool repair = false;             // --check --repair
  bool yes = false;                // --yes
  std::string folder = ".";        // --dir=FOLDER
  std::string log;                 // --log=PATH or "off"; empty: the door's own
  std::string error;               // the command line cannot be used: why
};

// The record commands' part of the program's help.
CommandUsage recordCommandsUsage();

// The parameters hold one of the record commands.
bool isRecordCommand(const std::vector<std::string>& args);
RecordCommand parseRecordCommand(const std::vector<std::string>& args);

// Runs the command in the run's context, which the caller has wired (files
// in the folder, clock, session log, console), and returns what it came to.
// When the records layer ends the command (a data file missing, a lock held
// too long, a failed write), its exit code is the result's, and what it said
// on its way out is the result's message.
ToolResult runRecordCommand(ToolRun& run, const RecordCommand& command);

}  // namespace bh
