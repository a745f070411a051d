// A port's state as the FOSSIL and the DigiBoard driver report it: the line
// status in AH, the modem status in AL, bit for bit as the door's dispatcher
// reads them.
#pragma once

#include <cstdint>

namespace bh::portStatus {

// AH
inline constexpr std::uint8_t kDataReady = 0x01;         // a received byte waits
inline constexpr std::uint8_t kTransmitReady = 0x20;     // a byte may be sent
inline constexpr std::uint8_t kTransmitterEmpty = 0x40;  // everything is sent
inline constexpr std::uint8_t kTimeout = 0x80;           // a call gave up (AH of a failed send or receive too)
// AL
inline constexpr std::uint8_t kCarrier = 0x80;  // DCD

}  // namespace bh::portStatus
