// The monitor's screen on POSIX: the controlling terminal through curses,
// drawn with the local view's own drawing, the note below the node's rows
// and in the terminal's title (put back at the end). SIGTERM and SIGHUP ask
// the monitor to end; they end any wait they come in, as SIGWINCH, which
// curses catches to learn a new size, does.
#include <poll.h>
#include <signal.h>

#include "monitor/monitor_screen.h"
#include "platform/posix/ncurses_terminal.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_view.h"

namespace bh {

namespace {

volatile sig_atomic_t stopAsked = 0;
void askStop(int) { stopAsked = 1; }

class CursesMonitorScreen : public MonitorScreen {
 public:
  explicit CursesMonitorScreen(std::unique_ptr<NcursesTerminal> terminal)
      : terminal_(std::move(terminal)), view_(*terminal_), keys_(*terminal_) {
    struct sigaction stop{};
    stop.sa_handler = askStop;
    sigemptyset(&stop.sa_mask);
    for (int sig : {SIGTERM, SIGHUP}) sigaction(sig, &stop, &before_[sig == SIGTERM ? 0 : 1]);
  }
  ~CursesMonitorScreen() override {
    sigaction(SIGTERM, &before_[0], nullptr);
    sigaction(SIGHUP, &before_[1], nullptr);
    terminal_->putBackTitle();
  }
  CursesMonitorScreen(const CursesMonitorScreen&) = delete;
  CursesMonitorScreen& operator=(const CursesMonitorScreen&) = delete;

  void present(const TextConsole& console) override { view_.present(console); }
  bool keyPressed() override { return keys_.keyPressed(); }
  std::uint8_t readKey() override { return keys_.readKey(); }
  void setNote(const std::string& text) override {
    terminal_->setTitle(text);
    view_.setFooter(text);
  }
  int rows() const override { return terminal_->rows(); }
  void watchKeys(Idle& wait) override { wait.addWakeSource(keys_.inputFd(), POLLIN, [](short) {}); }
  bool stopRequested() const override { return stopAsked != 0; }

 private:
  std::unique_ptr<NcursesTerminal> terminal_;
  TerminalView view_;
  TerminalKeyboard keys_;
  struct sigaction before_[2]{};
};

}  // namespace

std::unique_ptr<MonitorScreen> openMonitorScreen() {
  auto terminal = NcursesTerminal::open(controllingTerminal);
  if (terminal == nullptr) return nullptr;
  return std::make_unique<CursesMonitorScreen>(std::move(terminal));
}

}  // namespace bh
