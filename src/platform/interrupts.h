// Software interrupts of a PC, as the door's DOS-era code calls them: a
// register set in, the same set out. Multitasker detection and the FOSSIL and
// DigiBoard drivers talk through this.
#pragma once

#include <cstdint>

namespace bh {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;

  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(cx & 0xFF); }
  void setAh(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  void setAl(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
};

class InterruptServices {
 public:
  virtual ~InterruptServices() = default;
  virtual void intr(std::uint8_t vector, Registers& regs) = 0;
};

}  // namespace bh
