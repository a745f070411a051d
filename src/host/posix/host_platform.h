// The platform's side on POSIX: the wait on poll(), and the sysop's side
// of the console on the controlling terminal.
//
// The local terminal is decided on first use, once the link is known: it is
// /dev/tty when there is one, unless the caller is on standard input and
// output and that is the same terminal, so nothing of the local console
// reaches the caller and the caller's keys never arrive twice. Without it the
// console runs headless and there are no local keys.
#pragma once

#include <memory>

#include "platform/console_view.h"
#include "platform/keyboard.h"
#include "platform/posix/poll_idle.h"
#include "platform/text_console.h"

namespace bh {

struct Context;
class NcursesTerminal;
class TerminalView;
class TerminalKeyboard;

// The sysop's side of the console, opened on first use.
class LocalTerminal : public ConsoleView, public Keyboard {
 public:
  LocalTerminal(Context& ctx, PollIdle& idle);
  ~LocalTerminal() override;

  void present(const TextConsole& console) override;
  bool keyPressed() override;
  std::uint8_t readKey() override;
  // The sysop has a screen here (decided on first use, as for the view).
  bool hasScreen() override;
  bool loginTerminal() override;
  bool callerOnLoginTerminal() override;
  // The same without deciding: before the first use (the caller's link may
  // not be known yet) what the decision would be, without starting curses.
  bool screenExpected() const;
  // The door has ended: the terminal is given back, and the console's last
  // screen is written on it as plain text, so the sysop still reads what
  // the door said last (its closing picture, why it ended), as a DOS screen
  // kept it after the program was gone.
  void leave(const TextConsole& console);

 private:
  void decide();
  // The caller is on standard I/O and that is this terminal.
  bool callersTerminal() const;

  Context& ctx_;
  PollIdle& idle_;
  bool decided_ = false;
  std::unique_ptr<NcursesTerminal> terminal_;
  std::unique_ptr<TerminalView> view_;
  std::unique_ptr<TerminalKeyboard> keys_;
};

// True when fd is this process's controlling terminal (what /dev/tty opens).
bool isControllingTerminal(int fd);

}  // namespace bh
