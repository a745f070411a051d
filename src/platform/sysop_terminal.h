// The terminal a sysop runs one of the program's record commands from:
// standard output for what the command shows, standard error for what went
// wrong, the yes-or-no before a change, and who is running it.
#pragma once

#include <string>
#include <string_view>

namespace bh {

class SysopTerminal {
 public:
  virtual ~SysopTerminal() = default;
  virtual void print(std::string_view text) = 0;
  virtual void printError(std::string_view text) = 0;
  // Standard input is a terminal, so somebody is there to answer; a command
  // run from cron or a script is never asked anything.
  virtual bool canAsk() = 0;
  // Writes the question and reads one line; empty at the end of the input.
  virtual std::string ask(std::string_view question) = 0;
  // The user running the command, for the session log: the login name, and
  // the user who ran it through sudo when there is one.
  virtual std::string who() = 0;
};

}  // namespace bh
