#include "platform/posix/terminal_view.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace bh {
namespace {

TEST(TerminalView, CellsLookAsOnThePc) {
  struct Case {
    Cell cell;
    ColourDepth depth;
    bool unicode;
    CellLook look;
  };
  const Case cases[] = {
      {{' ', 0x07}, ColourDepth::sixteen, true, {U' ', 0, false, false, false}},
      {{0x03, 0x0C}, ColourDepth::sixteen, true, {U'♥', 11, false, false, false}},
      {{0xC9, 0x1E}, ColourDepth::sixteen, true, {U'╔', 9 + 16, false, false, false}},
      {{'A', 0x9E}, ColourDepth::sixteen, true, {U'A', 9 + 16, false, true, false}},
      {{'A', 0x70}, ColourDepth::sixteen, true, {U'A', 7 + 16 * 7, false, false, false}},
      {{0xFE, 0x0E}, ColourDepth::eight, true, {U'■', 1, true, false, false}},
      {{'x', 0x47}, ColourDepth::eight, true, {U'x', 0 + 8 * 4, false, false, false}},
      {{'x', 0xCF}, ColourDepth::none, true, {U'x', 0, true, true, true}},
      {{0xDB, 0x07}, ColourDepth::sixteen, false, {U'?', 0, false, false, false}},
      {{0x00, 0x07}, ColourDepth::sixteen, true, {U' ', 0, false, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookOf(c.cell, c.depth, c.unicode), c.look) << int(c.cell.ch) << " " << int(c.cell.attr);
  }
}

TEST(TerminalView, EveryColourCombinationHasItsOwnPair) {
  struct Depth {
    ColourDepth depth;
    int fores, pairs;
  };
  for (Depth d : {Depth{ColourDepth::sixteen, 16, 128}, Depth{ColourDepth::eight, 8, 64}}) {
    std::set<int> seen;
    for (int back = 0; back < 8; ++back) {
      for (int fore = 0; fore < d.fores; ++fore) {
        int pair = colourPairOf(fore, back, d.depth);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, d.pairs);
        seen.insert(pair);
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), d.pairs);
    EXPECT_EQ(colourPairOf(7, 0, d.depth), 0);
  }
  const int curses[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(cursesColourOf(pc), curses[pc]) << pc;
}

TEST(TerminalView, OnlyChangedCellsAreDrawnAgain) {
  TextConsole con;
  DrawnScreen drawn;
  int calls = 0;
  auto count = [&](int, int, Cell) { ++calls; };
  EXPECT_EQ(drawn.update(con, count), 80 * 25);
  EXPECT_EQ(drawn.update(con, count), 0);
  con.gotoXY(5, 3);
  con.write("ab");
  con.putCell(80, 25, Cell{' ', 0x17});  // same glyph, new colour
  std::vector<int> columns;
  EXPECT_EQ(drawn.update(con, [&](int column, int row, Cell c) {
    columns.push_back(column * 100 + row);
    EXPECT_EQ(c, con.cell(column, row));
  }), 3);
  EXPECT_EQ(columns, (std::vector<int>{503, 603, 8025}));
  drawn.forget();
  EXPECT_EQ(drawn.update(con, count), 80 * 25);
  EXPECT_EQ(calls, 2 * 80 * 25);
}

// What a terminal shows after the view drew on it: the view runs in a child
// process on a pseudo-terminal (curses and the locale are process-wide) and
// libvterm plays the terminal here.
class PtyScreen {
 public:
  PtyScreen() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<PtyScreen*>(user)->cursorVisible = val->boolean != 0;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~PtyScreen() { vterm_free(vt_); }

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell cell(int column, int row) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  // The colour index of a cell's foreground or background; the default
  // colours count as grey (7) and black (0).
  static int index(const VTermColor& c, int fallback) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
  }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  bool cursorVisible = true;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

const std::string frameEnd = "\x1b]2;frame\x07";

// What a child process wrote on a pseudo-terminal, and how it ended.
struct PtyRun {
  std::string out;
  int status = -1;  // as waitpid gives it; -1 when no terminal or child could be made
};

// Runs body(slave) in a child process (curses is process-wide) on a fresh
// 80x25 pseudo-terminal, its return value the child's exit code, and reads
// what it writes until it has gone or nothing arrives for idleMs.
PtyRun runOnPty(const std::function<int(int)>& body, int idleMs) {
  PtyRun run;
  winsize size{25, 80, 0, 0};
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    _exit(body(slave));
  }
  close(slave);
  if (child < 0) {
    close(master);
    return run;
  }
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, idleMs) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the child has gone
    run.out.append(buf, static_cast<std::size_t>(n));
  }
  waitpid(child, &run.status, 0);
  close(master);
  return run;
}

TEST(TerminalView, DrawsGlyphsColoursAndCursorOnARealTerminal) {
  const PtyRun run = runOnPty([](int slave) {
    auto term = NcursesTerminal::openFd(slave, "xterm-256color");
    if (!term || term->colourDepth() != ColourDepth::sixteen || !term->unicode()) return 2;
    TextConsole con;
    TerminalView view(*term);
    con.setTextAttr(0x1E);
    con.write("\x03\xC9\xCD\xBB");
    con.setTextAttr(0x8C);
    con.write("Blink");
    con.gotoXY(10, 5);
    view.present(con);
    if (write(slave, frameEnd.data(), frameEnd.size()) < 0) return 3;
    con.putCell(1, 25, Cell{0xDF, 0x02});
    con.setCursorVisible(false);
    view.present(con);
    if (view.lastDrawn() != 1) return 4;
    if (write(slave, frameEnd.data(), frameEnd.size()) < 0) return 3;
    return 0;
  }, 10000);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  const std::string& out = run.out;
  auto firstEnd = out.find(frameEnd);
  ASSERT_NE(firstEnd, std::string::npos);
  auto secondEnd = out.find(frameEnd, firstEnd + frameEnd.size());
  ASSERT_NE(secondEnd, std::string::npos);

  PtyScreen screen;
  screen.feed(out.substr(0, firstEnd));
  struct Expect {
    int column;
    char32_t glyph;
    int fore, back;
    bool blink;
  };
  const Expect row1[] = {{1, U'♥', 11, 4, false}, {2, U'╔', 11, 4, false}, {4, U'╗', 11, 4, false},
                         {5, U'B', 9, 0, true},   {9, U'k', 9, 0, true},   {10, U' ', 7, 0, false}};
  for (const auto& e : row1) {
    VTermScreenCell c = screen.cell(e.column, 1);
    EXPECT_EQ(c.chars[0] == 0 ? U' ' : c.chars[0], static_cast<uint32_t>(e.glyph)) << e.column;
    EXPECT_EQ(PtyScreen::index(c.fg, 7), e.fore) << e.column;
    EXPECT_EQ(PtyScreen::index(c.bg, 0), e.back) << e.column;
    EXPECT_EQ(c.attrs.blink != 0, e.blink) << e.column;
  }
  EXPECT_EQ(screen.cursor().row, 4);
  EXPECT_EQ(screen.cursor().col, 9);
  EXPECT_TRUE(screen.cursorVisible);

  std::string second = out.substr(firstEnd + frameEnd.size(), secondEnd - firstEnd - frameEnd.size());
  screen.feed(second);
  EXPECT_LT(second.size(), 100u);  // one cell, the cursor and colours, not a repaint
  VTermScreenCell c = screen.cell(1, 25);
  EXPECT_EQ(c.chars[0], static_cast<uint32_t>(U'▀'));
  EXPECT_EQ(PtyScreen::index(c.fg, 7), 2);
  EXPECT_FALSE(screen.cursorVisible);
}

// Write calls this process has made so far.
long writeCalls() {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  char line[128];
  long calls = -1;
  while (std::fgets(line, sizeof line, io) != nullptr)
    if (std::sscanf(line, "syscw: %ld", &calls) == 1) break;
  std::fclose(io);
  return calls;
}

TEST(TerminalView, AWholeScreenOfChangesReachesTheTerminalInAFewWrites) {
  // Everything the child writes is read until it has gone, so its writes never block.
  const PtyRun run = runOnPty([](int slave) {
    auto term = NcursesTerminal::openFd(slave, "xterm-256color");
    if (!term) return 2;
    TextConsole con;
    TerminalView view(*term);
    view.present(con);
    // Every row in its own colours, with box glyphs, as the title picture is.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column)
        con.putCell(column, row, Cell{static_cast<std::uint8_t>(column % 3 == 0 ? 0xB0 + row % 3 : 'A' + row),
                                      static_cast<std::uint8_t>((row + column / 8) & 0x7F)});
    }
    const long before = writeCalls();
    view.present(con);
    const long writes = writeCalls() - before;
    return before < 0 ? 3 : writes <= 8 ? 0 : 10 + static_cast<int>(std::min(writes, 200L));
  }, 5000);
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << "exit 3: no write count; otherwise 10 + the writes made";
}

}  // namespace
}  // namespace bh

namespace bh {
namespace {

TEST(NcursesTerminal, NoTerminalGivesNothingToDrawOn) {
  EXPECT_EQ(NcursesTerminal::open("/nonexistent/tty"), nullptr);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(NcursesTerminal::openFd(fds[0]), nullptr);  // not a terminal
  EXPECT_EQ(NcursesTerminal::openFd(-1), nullptr);
  close(fds[0]);
  close(fds[1]);

  // An unknown terminal type: refused, and the process goes on. Curses is
  // process-wide, so this runs in a child.
  const PtyRun run = runOnPty([](int slave) {
    auto term = NcursesTerminal::openFd(slave, "no-such-terminal-type");
    return term == nullptr ? 0 : 1;
  }, 5000);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
}

}  // namespace
}  // namespace bh
