#include "platform/linux_dos.h"

namespace bh {

void LinuxDos::intr(std::uint8_t vector, Registers& regs) {
  if (vector == 0x21 && regs.ah() == 0x30) {
    regs.ax = 0;  // version 0.0: there is no DOS
  } else if (vector == 0x21 && (regs.ax == 0x2B01 || regs.ax == 0x3306)) {
    regs.setAl(0xFF);  // not DESQview; no true-version call
  } else if (vector == 0x2F && regs.ax == 0x1600) {
    regs.setAl(0x00);  // no Windows
  }
}

}  // namespace bh
