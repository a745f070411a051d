// The DOS services as a Linux process answers them: no DOS version, no
// DESQview, no Windows, so the door finds no multitasker (kind 0). The idle
// calls (int 28h, int 2Fh AX=1680h, int 15h) do nothing; giving the processor
// away is the platform's idle wait.
#pragma once

#include "platform/interrupts.h"

namespace bh {

class LinuxDos : public InterruptServices {
 public:
  void intr(std::uint8_t vector, Registers& regs) override;
};

}  // namespace bh
