// The 16550 UART's registers and the bits the door uses, as the chip has
// them: the emulated UART answers by them, and the door's own UART driver and
// its dispatcher program and read the chip by them.
#pragma once

#include <cstdint>

namespace bh::uart {

// Register offsets from the base address.
inline constexpr std::uint16_t kData = 0;            // RBR / THR; DLL with DLAB
inline constexpr std::uint16_t kInterruptEnable = 1;  // IER; DLM with DLAB
inline constexpr std::uint16_t kInterruptId = 2;      // IIR (read), FCR (write)
inline constexpr std::uint16_t kLineControl = 3;
inline constexpr std::uint16_t kModemControl = 4;
inline constexpr std::uint16_t kLineStatus = 5;
inline constexpr std::uint16_t kModemStatus = 6;
inline constexpr std::uint16_t kScratch = 7;

// IIR: bit 0 set when nothing is pending, else the source in bits 1-2.
inline constexpr std::uint8_t kIdNone = 0x01;
inline constexpr std::uint8_t kIdModemStatus = 0x00;
inline constexpr std::uint8_t kIdTransmit = 0x02;
inline constexpr std::uint8_t kIdReceived = 0x04;
inline constexpr std::uint8_t kIdLineStatus = 0x06;

// LCR
inline constexpr std::uint8_t kDivisorAccess = 0x80;  // DLAB

// LSR
inline constexpr std::uint8_t kDataReady = 0x01;
inline constexpr std::uint8_t kHoldingEmpty = 0x20;      // THRE
inline constexpr std::uint8_t kTransmitterEmpty = 0x40;  // TEMT

// MSR: the modem lines' state in bits 4-7.
inline constexpr std::uint8_t kCts = 0x10;
inline constexpr std::uint8_t kDsr = 0x20;
inline constexpr std::uint8_t kDcd = 0x80;

}  // namespace bh::uart
