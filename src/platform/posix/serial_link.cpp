#include "platform/posix/serial_link.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace bh {

namespace {

struct TermiosSpeed {
  std::int32_t bitsPerSecond;
  speed_t code;
};

constexpr std::array<TermiosSpeed, 15> speedCodes{{
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {921600, B921600},
    {1000000, B1000000},
    {2000000, B2000000},
}};

}  // namespace

SerialOpenResult openSerialDevice(const std::string& device) {
  SerialOpenResult result;
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    result.error = std::strerror(errno);
    close(fd);
    return result;
  }
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;  // the carrier is watched through DCD, not by the kernel
  // With no byte waiting a non-blocking read then fails with EAGAIN; with a
  // minimum of 0 it would return 0, which reads as a hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    result.error = std::strerror(errno);
    close(fd);
    return result;
  }
  result.fd = fd;
  return result;
}

SerialLink::SerialLink(int fd, std::vector<std::unique_ptr<LinkCodec>> codecs)
    : FdLink(LinkEnds{fd, fd, true}, std::move(codecs)) {
  int status = 0;
  modemLines_ = ioctl(fd, TIOCMGET, &status) == 0;
}

bool SerialLink::lineCarrier() {
  if (!modemLines_) return true;
  int status = 0;
  if (ioctl(writeDescriptor(), TIOCMGET, &status) != 0) return false;
  return (status & TIOCM_CAR) != 0;
}

// The nearest standard speed at or below the one asked for.
void SerialLink::setSpeed(std::int32_t bitsPerSecond) {
  const TermiosSpeed* chosen = nullptr;
  for (const auto& s : speedCodes)
    if (s.bitsPerSecond <= bitsPerSecond) chosen = &s;
  if (chosen == nullptr) return;
  flush();
  termios t{};
  if (tcgetattr(writeDescriptor(), &t) != 0) return;
  cfsetispeed(&t, chosen->code);
  cfsetospeed(&t, chosen->code);
  tcsetattr(writeDescriptor(), TCSADRAIN, &t);
}

}  // namespace bh
