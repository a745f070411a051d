// The local keyboard with the monitor's keys merged in, alike on every host.
#include "platform/monitor_server.h"

namespace bh {

bool MonitorKeyboard::keyPressed() {
  // While a scan code is owed, only its own side counts, so a key waiting on the other side is not
  // reported in its place.
  switch (extended_) {
    case Side::local:
      return local_.keyPressed();
    case Side::monitor:
      return monitors_.keyWaiting();
    case Side::none:
      break;
  }
  return local_.keyPressed() || monitors_.keyWaiting();
}

std::uint8_t MonitorKeyboard::readKey() {
  const Side owed = extended_;
  // Cleared first: the owed byte is returned straight from its side below, so even a 0 there does
  // not mark another scan code as owed.
  extended_ = Side::none;
  if (owed == Side::local) return local_.readKey();
  if (owed == Side::monitor) return monitors_.takeKey();
  if (local_.keyPressed()) {
    const std::uint8_t key = local_.readKey();
    if (key == 0) extended_ = Side::local;
    return key;
  }
  if (monitors_.keyWaiting()) {
    const std::uint8_t key = monitors_.takeKey();
    if (key == 0) extended_ = Side::monitor;
    return key;
  }
  return 0;
}

}  // namespace bh
