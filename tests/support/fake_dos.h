// A configurable DOS behind the interrupt services: the DOS version
// (int 21h AH=30h), DESQview's installation check (int 21h AX=2B01h with
// CX=4445h DX=5351h), the Windows enhanced-mode check (int 2Fh AX=1600h) and
// the true DOS version (int 21h AX=3306h). Every call is recorded with the
// registers it was made with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/interrupts.h"

namespace bh {

class FakeDos : public InterruptServices {
 public:
  struct Call {
    std::uint8_t vector = 0;
    Registers in;
  };

  std::uint8_t dosMajor = 6, dosMinor = 22;
  bool desqview = false;
  // AL answered to int 2Fh AX=1600h: 00h/80h none, 01h/FFh Windows/386 2.x,
  // anything else the major version of Windows in enhanced mode.
  std::uint8_t windowsAl = 0x00;
  // BX answered to int 21h AX=3306h: BL major, BH minor (3205h = 5.50,
  // Windows NT). Below DOS 5 the call is unknown and AL comes back FFh.
  std::uint16_t trueVersionBx = 0x1606;

  void intr(std::uint8_t vector, Registers& regs) override {
    calls.push_back({vector, regs});
    if (vector == 0x21) dos(regs);
    if (vector == 0x2F && regs.ax == 0x1600) regs.setAl(windowsAl);
  }

  // How many calls went to the vector, with the given AX when one is named.
  std::size_t count(std::uint8_t vector, int ax = -1) const {
    std::size_t n = 0;
    for (const Call& c : calls)
      if (c.vector == vector && (ax < 0 || c.in.ax == ax)) ++n;
    return n;
  }

  std::vector<Call> calls;

 private:
  void dos(Registers& regs) {
    if (regs.ah() == 0x30) {
      regs.setAl(dosMajor);
      regs.setAh(dosMinor);
    } else if (regs.ax == 0x2B01 && regs.cx == 0x4445 && regs.dx == 0x5351 && desqview) {
      regs.setAl(0x00);
      regs.bx = 0x0228;  // DESQview 2.40
    } else if (regs.ax == 0x2B01) {
      regs.setAl(0xFF);  // a set-date call with an invalid date
    } else if (regs.ax == 0x3306) {
      if (dosMajor >= 5 && dosMajor < 10) {
        regs.bx = trueVersionBx;
      } else {
        regs.setAl(0xFF);
      }
    }
  }
};

}  // namespace bh
