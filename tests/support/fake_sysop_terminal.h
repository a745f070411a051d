// The sysop's terminal for the record commands' tests: what the command
// printed and asked, and the answers it is given (a terminal when there are
// answers to give, or when asking is switched on).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/sysop_terminal.h"

namespace bh {

class FakeSysopTerminal : public SysopTerminal {
 public:
  std::string out, err;
  std::vector<std::string> questions;
  std::deque<std::string> answers;
  bool terminal = false;  // standard input is a terminal
  std::string user = "sysop";

  void print(std::string_view text) override { out += text; }
  void printError(std::string_view text) override { err += text; }
  bool canAsk() override { return terminal; }
  std::string ask(std::string_view question) override {
    questions.emplace_back(question);
    if (answers.empty()) return "";
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string who() override { return user; }
};

}  // namespace bh
