#include "platform/posix/ncurses_terminal.h"

#define NCURSES_NOMACROS
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/posix/terminal_view.h"

namespace bh {

namespace {

// Long enough for a terminal's escape sequences to arrive in one piece,
// short enough that a lone ESC key is not felt as a delay.
constexpr int escapeDelayMs = 25;
// Cell colours need these many pairs: 16 foregrounds by 8 backgrounds, or
// 8 by 8 with bright shown as bold.
constexpr int sixteenColourPairs = 128;
constexpr int eightColourPairs = 64;

bool utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool prepareUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (utf8Locale()) return true;
  const char* fallbacks[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};
  for (const char* name : fallbacks) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && utf8Locale()) return true;
  }
  return false;
}

struct KeySequence {
  const char* bytes;
  int key;
};
// What common terminals send for these keys in either cursor mode, taken
// as well as the terminfo entry's own, so a terminal that ignores keypad
// mode still has working arrows and function keys.
const KeySequence commonKeys[] = {
    {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},   {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},    {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},
    {"\x1b[H", KEY_HOME},    {"\x1b[F", KEY_END},     {"\x1bOH", KEY_HOME},    {"\x1bOF", KEY_END},
    {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},    {"\x1b[7~", KEY_HOME},   {"\x1b[8~", KEY_END},
    {"\x1b[2~", KEY_IC},     {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
    {"\x1bOP", KEY_F(1)},    {"\x1bOQ", KEY_F(2)},    {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)},  {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)},  {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)},  {"\x1b[21~", KEY_F(10)},
};

// The numeric keypad in application mode, which keypad mode itself turns on
// in xterm-like terminals (and tmux): its digits and ENTER. They replace what
// the terminfo entry makes of them (its A1 ... C3), as they are the digits
// the player pressed.
const KeySequence keypadKeys[] = {
    {"\x1bOp", keypadDigitCode + 0}, {"\x1bOq", keypadDigitCode + 1}, {"\x1bOr", keypadDigitCode + 2},
    {"\x1bOs", keypadDigitCode + 3}, {"\x1bOt", keypadDigitCode + 4}, {"\x1bOu", keypadDigitCode + 5},
    {"\x1bOv", keypadDigitCode + 6}, {"\x1bOw", keypadDigitCode + 7}, {"\x1bOx", keypadDigitCode + 8},
    {"\x1bOy", keypadDigitCode + 9}, {"\x1bOM", KEY_ENTER},
};

void defineCommonKeys() {
  for (const auto& k : commonKeys) {
    if (key_defined(k.bytes) == 0) define_key(k.bytes, k.key);
  }
  for (const auto& k : keypadKeys) define_key(k.bytes, k.key);
}

void definePairs(ColourDepth depth) {
  int fores = depth == ColourDepth::sixteen ? 16 : 8;
  for (int back = 0; back < 8; ++back) {
    for (int fore = 0; fore < fores; ++fore) {
      int pair = colourPairOf(fore, back, depth);
      if (pair == 0) continue;  // the default pair: grey on black, set below
      init_pair(static_cast<short>(pair), static_cast<short>(cursesColourOf(fore)),
                static_cast<short>(cursesColourOf(back)));
    }
  }
}

}  // namespace

std::unique_ptr<NcursesTerminal> NcursesTerminal::open(const std::string& path, const std::string& termType) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto term = openFd(fd, termType);
  ::close(fd);
  return term;
}

std::unique_ptr<NcursesTerminal> NcursesTerminal::openFd(int fd, const std::string& termType) {
  if (fd < 0 || !isatty(fd)) return nullptr;
  std::unique_ptr<NcursesTerminal> term(new NcursesTerminal());
  if (!term->start(fd, termType)) return nullptr;
  return term;
}

bool NcursesTerminal::start(int fd, const std::string& termType) {
  int inFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  int outFd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (inFd >= 0) in_ = fdopen(inFd, "r");
  if (outFd >= 0) out_ = fdopen(outFd, "w");
  if (in_ == nullptr || out_ == nullptr) {
    if (in_ == nullptr && inFd >= 0) ::close(inFd);
    if (out_ == nullptr && outFd >= 0) ::close(outFd);
    return false;
  }
  inputFd_ = inFd;
  unicode_ = prepareUtf8Locale();
  screen_ = newterm(termType.empty() ? nullptr : termType.c_str(), out_, in_);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  set_escdelay(escapeDelayMs);
  // Curses would look for typed keys during a refresh, flushing what it has
  // gathered before every look; the door reads its keys between refreshes.
  typeahead(-1);
  defineCommonKeys();
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= sixteenColourPairs) {
      depth_ = ColourDepth::sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= eightColourPairs) {
      depth_ = ColourDepth::eight;
    }
    if (depth_ != ColourDepth::none) {
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      definePairs(depth_);
    }
  }
  // Until a screen has been left and taken up again once, curses flushes
  // its output after every cursor move (as for a program that only moves
  // the cursor), so a screen change went out in a write per line. Once
  // through, it gathers a refresh in its own screen-sized buffer: the title
  // reaches the terminal in a few writes. The screen is still empty here.
  endwin();
  doupdate();
  return true;
}

namespace {

// Terminals that take the xterm title sequences without a terminfo entry for them.
constexpr const char* xtermLike[] = {"xterm", "screen", "tmux", "rxvt", "vte", "foot", "alacritty", "kitty"};

bool xtermTitles() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  for (const char* name : xtermLike)
    if (std::strncmp(term, name, std::strlen(name)) == 0) return true;
  return false;
}

// A terminfo string capability, when the terminal has it.
const char* capability(const char* name) {
  char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

}  // namespace

void NcursesTerminal::setTitle(const std::string& text) {
  if (out_ == nullptr) return;
  activate();
  std::string clean;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
  const char* toStatus = capability("tsl");
  const char* fromStatus = capability("fsl");
  std::fflush(out_);
  if (toStatus != nullptr && fromStatus != nullptr) {
    std::fprintf(out_, "%s%s%s", toStatus, clean.c_str(), fromStatus);
  } else if (xtermTitles()) {
    if (!titled_) std::fputs("\x1b[22;0t", out_);  // keeps the title there was
    std::fprintf(out_, "\x1b]2;%s\x07", clean.c_str());
  } else {
    return;
  }
  titled_ = true;
  std::fflush(out_);
}

void NcursesTerminal::putBackTitle() {
  if (!titled_ || out_ == nullptr) return;
  if (xtermTitles() && capability("tsl") == nullptr) std::fputs("\x1b[23;0t", out_);
  std::fflush(out_);
  titled_ = false;
}

int NcursesTerminal::rows() const {
  if (screen_ == nullptr) return 0;
  set_term(screen_);
  return getmaxy(stdscr);
}

int NcursesTerminal::columns() const {
  if (screen_ == nullptr) return 0;
  set_term(screen_);
  return getmaxx(stdscr);
}

void NcursesTerminal::activate() {
  if (screen_ != nullptr) set_term(screen_);
}

NcursesTerminal::~NcursesTerminal() {
  if (screen_ != nullptr) {
    set_term(screen_);
    curs_set(1);
    endwin();
    delscreen(screen_);
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
}

}  // namespace bh
