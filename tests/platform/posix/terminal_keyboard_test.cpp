/*
 * Checks the PC keyboard encoding twice: first by calling decodeKey on a table of key codes, then
 * by sending real escape sequences through a pseudo-terminal. In the second test the parent types
 * on the master side while a forked child reads the slave through TerminalKeyboard. One pipe
 * carries both the child's ready byte and, later, the decoded bytes, so the parent must take the
 * first before it types.
 */
#include "platform/posix/terminal_keyboard.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace bh {
namespace {

// The length comes from count, because an extended key starts with a zero byte that would end a C
// string at once.
std::string bytesOf(PcKey k) { return std::string(reinterpret_cast<const char*>(k.bytes), static_cast<std::size_t>(k.count)); }

TEST(TerminalKeyboard, DecodesKeysAsThePcBiosDoes) {
  struct Case {
    bool functionKey;
    std::uint32_t key;
    std::string bytes;
  };
  using std::string_literals::operator""s;
  // Extended keys give a zero byte and then a scan code: F1 is 0, 0x3b and F10 is 0, 0x44. An
  // empty string means the key yields no bytes, as for the euro sign, which code page 437 lacks.
  const Case cases[] = {
      {false, 'a', "a"},        {false, '~', "~"},          {false, 13, "\r"},         {false, 27, "\x1b"},
      {false, 8, "\b"},         {false, 127, "\b"},         {false, 3, "\x03"},        {false, 0, "\0"s},
      {false, U'é', "\x82"},    {false, U'£', "\x9c"},      {false, U'€', ""},         {false, 0x10FFFF, ""},
      {true, KEY_BACKSPACE, "\b"}, {true, KEY_ENTER, "\r"},
      {true, KEY_F(1), "\0\x3b"s}, {true, KEY_F(2), "\0\x3c"s}, {true, KEY_F(10), "\0\x44"s},
      {true, KEY_HOME, "\0\x47"s}, {true, KEY_UP, "\0\x48"s},   {true, KEY_PPAGE, "\0\x49"s},
      {true, KEY_LEFT, "\0\x4b"s}, {true, KEY_RIGHT, "\0\x4d"s}, {true, KEY_END, "\0\x4f"s},
      {true, KEY_DOWN, "\0\x50"s}, {true, KEY_NPAGE, "\0\x51"s}, {true, KEY_IC, "\0\x52"s},
      {true, KEY_DC, "\0\x53"s},   {true, KEY_A1, "\0\x47"s},    {true, KEY_C3, "\0\x51"s},
      {true, KEY_F(11), ""},       {true, KEY_MOUSE, ""},
      {true, keypadDigitCode, "0"}, {true, keypadDigitCode + 9, "9"}, {true, keypadDigitCode + 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bytesOf(decodeKey(c.functionKey, c.key)), c.bytes) << c.functionKey << " " << c.key;
  }
}

// Keys typed on a pseudo-terminal reach the door as PC bytes. The terminal
// runs in a child process, since curses and the locale are process-wide.
TEST(TerminalKeyboard, ReadsTypedKeysFromATerminalWithoutBlocking) {
  winsize size{25, 80, 0, 0};
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // Last the keypad in application mode, as keypad mode leaves xterm and
  // tmux: 4, 5 (the terminfo entry's B2) and ENTER.
  const std::string typed = "a\x1b[A\x1bOP\x7f\r\x1b[6~\x1bOt\x1bOu\x1bOM";
  // The explicit length of 12 keeps the embedded zeros. The literal is split so that the digits 45
  // are not read as part of the \x51 escape.
  const std::string expected = std::string("a\0\x48\0\x3b\b\r\0\x51" "45\r", 12);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    close(report[0]);
    auto term = NcursesTerminal::openFd(slave, "xterm-256color");
    if (!term) _exit(2);
    TerminalKeyboard keys(*term);
    std::string got;
    if (keys.readKey() != 0 || keys.keyPressed()) _exit(3);  // nothing typed yet, and no wait
    if (write(report[1], "R", 1) != 1) _exit(4);             // ready: the parent types now
    // At most 200 polls of 50 ms, about 10 seconds, so a lost key ends in a mismatch and not a
    // hang.
    for (int polls = 0; polls < 200 && got.size() < expected.size(); ++polls) {
      pollfd p{keys.inputFd(), POLLIN, 0};
      ::poll(&p, 1, 50);
      while (keys.keyPressed()) got.push_back(static_cast<char>(keys.readKey()));
    }
    ssize_t n = write(report[1], got.data(), got.size());
    _exit(n == static_cast<ssize_t>(got.size()) ? 0 : 5);
  }
  close(slave);
  // The read loop below ends only when no write end is left open, so the parent must give up its
  // own copy.
  close(report[1]);
  char ready = 0;
  ASSERT_EQ(read(report[0], &ready, 1), 1);
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string got;
  char buf[64];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  int status = 0;
  waitpid(child, &status, 0);
  close(report[0]);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace bh
