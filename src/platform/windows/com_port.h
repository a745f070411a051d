// A serial port on Windows, apart from its bytes (which go through the
// link's overlapped input and output): the carrier from the modem status
// (DCD) and the line speed the door sets. The link's input ends once the
// carrier has dropped, after the bytes sent before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/windows/handle_link.h"

namespace bh::win {

class ComPort {
 public:
  virtual ~ComPort() = default;
  virtual bool carrier() = 0;
  virtual void setSpeed(std::int32_t bitsPerSecond) = 0;
};

// The port's controls through GetCommModemStatus and SetCommState.
std::shared_ptr<ComPort> systemComPort(void* handle);

// input as it stands while the port's carrier is up; ended once it drops.
std::unique_ptr<LinkInput> carrierInput(std::unique_ptr<LinkInput> input, std::shared_ptr<ComPort> port);

// True for a handle that is a serial port (GetCommState answers on it).
bool isComPort(void* handle);

// Readies an open port for the door's reads, which complete as soon as a
// byte is there. False with the system's reason.
bool readyComPort(void* handle, std::string& error);

struct ComOpenResult {
  void* handle = nullptr;  // null when the port could not be opened
  std::string error;
};

// Opens "COMn" (or a full \\.\ name) for overlapped I/O, sets it raw 8N1
// with DTR and RTS up, and readies it.
ComOpenResult openComPort(const std::string& name);

}  // namespace bh::win
