// A local keyboard that plays a script: tests push bytes and extended keys
// (0 followed by the scan code) and the door reads them in order. When the
// script is empty on a poll, an optional hook runs first, so a test can
// advance its clock, push the next keys or end a wait from inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/keyboard.h"

namespace bh {

class ScriptedKeyboard : public Keyboard {
 public:
  void push(std::string_view bytes) {
    for (char c : bytes) script_.push_back(static_cast<std::uint8_t>(c));
  }
  void pushByte(std::uint8_t byte) { script_.push_back(byte); }
  void pushExtended(std::uint8_t scanCode) {
    script_.push_back(0);
    script_.push_back(scanCode);
  }
  // F1..F10 as 1..10.
  void pushFunctionKey(int n) { pushExtended(static_cast<std::uint8_t>(scan::f1 + n - 1)); }

  // Runs on every poll that finds the script empty.
  void onEmpty(std::function<void()> hook) { hook_ = std::move(hook); }

  bool keyPressed() override {
    if (script_.empty() && hook_) {
      ++emptyPolls_;
      hook_();
    } else if (script_.empty()) {
      ++emptyPolls_;
    }
    return !script_.empty();
  }

  std::uint8_t readKey() override {
    if (script_.empty()) return 0;
    std::uint8_t b = script_.front();
    script_.pop_front();
    ++read_;
    return b;
  }

  std::size_t pending() const { return script_.size(); }
  // Polls that found nothing waiting.
  long emptyPolls() const { return emptyPolls_; }
  // Bytes taken out of the script.
  long bytesRead() const { return read_; }

 private:
  std::deque<std::uint8_t> script_;
  std::function<void()> hook_;
  long emptyPolls_ = 0;
  long read_ = 0;
};

}  // namespace bh
