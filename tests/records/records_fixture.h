// A door with a named caller and in-memory files, plus record bytes built by
// hand the way the score and Hall files lay them out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "context.h"
#include "door/run/program_exit.h"
#include "records/panel_frame.h"
#include "records/player_records.h"
#include "support/test_door.h"

namespace bh::testing {

// Length byte, then the characters zero-padded to the capacity.
inline std::string fieldBytes(std::string_view text, std::size_t capacity) {
  std::string b(1, static_cast<char>(text.size()));
  b += text;
  b.resize(capacity + 1, '\0');
  return b;
}

inline std::string le(std::uint32_t v, int bytes) {
  std::string b;
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  return b;
}

inline std::string scoreBytes(std::string_view name, std::int32_t total, std::int16_t games) {
  return fieldBytes(name, 35) + le(static_cast<std::uint32_t>(total), 4) +
         le(static_cast<std::uint16_t>(games), 2);
}

inline std::string hallBytes(std::string_view name, std::string_view average) {
  return fieldBytes(name, 35) + fieldBytes(average, 10);
}

// A records operation as a body run by the door: called with the handle it
// takes, made by the run's context.
inline std::function<void(Context&)> onRun(void (*operation)(PlayerRecords&)) {
  return [operation](Context& ctx) { operation(ctx.playerRecords); };
}
inline std::function<void(Context&)> onRun(void (*operation)(RecordPanels&)) {
  return [operation](Context& ctx) { operation(ctx.recordPanels); };
}
inline std::function<void(Context&)> onRun(void (*operation)(DataFiles&, RecordsState&)) {
  return [operation](Context& ctx) { operation(ctx.dataFiles, ctx.records); };
}

struct RecordsDoor : TestDoor {
  explicit RecordsDoor(std::string_view first = "John", std::string_view last = "Smith") {
    ctx.door.userFirstName = first;
    ctx.door.userLastName = last;
  }
  // Runs body as the program would and returns its exit code.
  int run(const std::function<void(Context&)>& body) { return runWithExitSteps(ctx.exit, [&] { body(ctx); }); }
  int run(void (*operation)(PlayerRecords&)) { return run(onRun(operation)); }
  int run(void (*operation)(RecordPanels&)) { return run(onRun(operation)); }
  int run(void (*operation)(DataFiles&, RecordsState&)) { return run(onRun(operation)); }
  std::string scores() const { return files.get("BHScores.dat"); }
  std::string hall() const { return files.get("HofK.dat"); }
  // The console row without its trailing blanks.
  std::string row(int r) const {
    std::string s = console.rowText(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

}  // namespace bh::testing
