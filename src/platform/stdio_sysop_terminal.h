// The sysop's terminal on the process's standard input, output and error.
#pragma once

#include "platform/sysop_terminal.h"

namespace bh {

class StdioSysopTerminal : public SysopTerminal {
 public:
  void print(std::string_view text) override;
  void printError(std::string_view text) override;
  bool canAsk() override;
  std::string ask(std::string_view question) override;
  std::string who() override;
};

}  // namespace bh
