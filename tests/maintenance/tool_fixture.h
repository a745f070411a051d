// A sysop's record command run on in-memory files: the door's test doubles,
// the fake sysop's terminal, and the command line given as it is typed.
#pragma once

#include <string>
#include <vector>

#include "maintenance/record_commands.h"
#include "maintenance/tool_run.h"
#include "records/hall_of_kings.h"
#include "records/records_fixture.h"
#include "support/fake_sysop_terminal.h"

namespace bh::testing {

// The players the commands' score files are made of, and a Hall of Kings
// without a king.
inline const std::string john = scoreBytes("JOHN SMITH", 1200, 14);
inline const std::string mary = scoreBytes("MARY JONES", 300, 2);
inline const std::string emptyHall = std::string(hallRecordSize, '\0');

struct ToolDoor : RecordsDoor {
  FakeSysopTerminal terminal;

  ToolDoor() {
    ctx.sessionLog.node = "-";
    ctx.door.localMode = true;
    clock.setDate(2026, 12, 25);
    clock.set(15, 40, 2);
  }
  // Runs the command line and returns its exit code (2 for a line the
  // parser refuses, as the program's entry does).
  int command(const std::vector<std::string>& args) {
    const RecordCommand c = parseRecordCommand(args);
    if (!c.error.empty()) {
      terminal.err += c.error;
      return toolUsageError;
    }
    ToolRun run{ctx.dataFiles, ctx.records, terminal, c.yes};
    return shown(terminal, runRecordCommand(run, c));
  }
  std::string sessionLog() { return log.files["BHOLT.LOG"]; }
};

}  // namespace bh::testing
