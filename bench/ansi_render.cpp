// How fast the local ANSI interpreter draws picture text, and how fast the
// terminal view finds the changed cells of a screen.
#include <chrono>
#include <cstdio>
#include <string>

#include "context.h"
#include "door/io/ansi_render.h"
#include "platform/posix/terminal_view.h"
#include "platform/text_console.h"
#include "bench/machine_load.h"

// Times two loops in turn and prints a figure for each. The first sends one prebuilt line through
// the interpreter again and again; the second changes a cell of the console and then asks the
// drawn copy for the differences.
int main() {
  using Clock = std::chrono::steady_clock;
  bh::TextConsole console;
  bh::Context ctx;
  ctx.platform.console = &console;
  console.setWindow(1, 1, 80, 24);

  // A picture line: colour changes, box characters, cursor moves.
  std::string line;
  for (int i = 0; i < 8; ++i) {
    // Each pass adds 28 bytes and spans 12 columns, so eight passes and the line end make 226
    // bytes over 96 columns, more than the 80-column window holds.
    line += "\x1b[1;3" + std::to_string(i) + "m\xC9\xCD\xCD\xBB\x1b[0;44m text \x1b[2C";
  }
  line += "\r\n";
  constexpr int lines = 200000;
  auto start = Clock::now();
  for (int i = 0; i < lines; ++i) bh::ansiWrite(ctx.screen, line);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  double megabytes = static_cast<double>(line.size()) * lines / 1e6;
  std::printf("ansiWrite: %.1f MB/s (%d lines of %zu bytes in %.3f s)  (%s)\n", megabytes / seconds, lines,
              line.size(), seconds, bh::bench::machineLoad().c_str());

  bh::DrawnScreen drawn;
  long cells = 0;
  constexpr int frames = 20000;
  start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    // A position comes round again after 400 frames, when the character byte has moved on by 144,
    // so a revisited cell differs from its last value.
    console.putCell(1 + i % 80, 1 + i % 25, bh::Cell{static_cast<std::uint8_t>(i), 0x1E});
    // The callback drops the cell, so no terminal output is timed.
    cells += drawn.update(console, [](int, int, bh::Cell) {});
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("changed-cell scan: %.2f us per 80x25 frame (%ld cells drawn over %d frames)  (%s)\n",
              seconds * 1e6 / frames, cells, frames, bh::bench::machineLoad().c_str());
  return 0;
}
