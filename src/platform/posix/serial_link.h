// A real serial line through termios: raw 8N1 at the speed the door sets, DCD
// as the carrier. A device without modem-status lines (a pseudo-terminal)
// has its carrier up while the line is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/fd_link.h"

namespace bh {

class SerialLink : public FdLink {
 public:
  // fd: an open terminal device, already set raw by openSerialDevice.
  SerialLink(int fd, std::vector<std::unique_ptr<LinkCodec>> codecs);

  void setSpeed(std::int32_t bitsPerSecond) override;
  // A modem's DCD drop shows only when asked for.
  bool hangUpWakes() const override { return !modemLines_ && FdLink::hangUpWakes(); }

 protected:
  bool lineCarrier() override;

 private:
  bool modemLines_ = false;
};

struct SerialOpenResult {
  int fd = -1;
  std::string error;  // the system's reason when fd is -1
};

// Opens the device for reading and writing without making it the controlling
// terminal and without waiting for a carrier, and sets it raw.
SerialOpenResult openSerialDevice(const std::string& device);

}  // namespace bh
