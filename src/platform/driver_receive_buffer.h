// The receive buffer of a resident serial driver: bytes its line delivered,
// taken in as time passes on the machine once the driver has the port open,
// up to its capacity (the rest waits on the line). Status calls answer from
// here, so asking whether a byte waits never reads the connection itself.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/connection.h"

namespace bh {

class DriverReceiveBuffer {
 public:
  DriverReceiveBuffer(Connection& line, std::size_t capacity) : line_(line), capacity_(capacity) {}

  // The driver has the port: the line is read from now on.
  void setActive(bool active) { active_ = active; }
  bool active() const { return active_; }

  // Takes one byte from the line when one waits and there is room.
  bool tick() {
    if (!active_ || bytes_.size() >= capacity_ || !line_.byteWaiting()) return false;
    const int byte = line_.readByte();
    if (byte < 0) return false;
    bytes_.push_back(static_cast<unsigned char>(byte));
    return true;
  }
  // tick() may take something.
  bool news() { return active_ && bytes_.size() < capacity_ && line_.news(); }
  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }
  // The oldest byte, or -1 when none waits.
  int take() {
    if (bytes_.empty()) return -1;
    const int byte = bytes_.front();
    bytes_.pop_front();
    return byte;
  }
  void clear() { bytes_.clear(); }

 private:
  Connection& line_;
  std::size_t capacity_;
  bool active_ = false;
  std::deque<unsigned char> bytes_;
};

}  // namespace bh
