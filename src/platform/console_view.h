// Shows the console buffer somewhere a person can see it.
#pragma once

namespace bh {

class TextConsole;

class ConsoleView {
 public:
  virtual ~ConsoleView() = default;
  // Brings the view up to date with the buffer: only changed cells need to be
  // drawn; the hardware cursor follows the console's position and visibility.
  virtual void present(const TextConsole& console) = 0;
  // A person can see it: pauses made for reading a message are worth making.
  virtual bool hasScreen() = 0;
  // The screen is on a terminal somebody logged in on, not one a program
  // made for a caller; only there do the sysop's keys belong to the sysop.
  virtual bool loginTerminal() { return hasScreen(); }
  // The caller's standard I/O is the terminal somebody logged in on: the
  // one who reads the caller's screen is the sysop trying the door by hand.
  virtual bool callerOnLoginTerminal() { return false; }
};

// No terminal: the console lives in its buffer only.
class HeadlessView : public ConsoleView {
 public:
  void present(const TextConsole&) override {}
  bool hasScreen() override { return false; }
};

}  // namespace bh
