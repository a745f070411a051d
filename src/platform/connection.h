// The caller's real connection: what stands behind the emulated serial port.
// Bytes written are gathered and sent on flush (or when the buffer fills), so
// a screen reaches the caller in a few writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/links/link_caller.h"

namespace bh {

class Connection {
 public:
  virtual ~Connection() = default;
  // The carrier: the caller is still there.
  virtual bool connected() = 0;
  // Takes in whatever has arrived without blocking; true when a byte waits.
  virtual bool byteWaiting() = 0;
  // The next byte, or -1 when none waits.
  virtual int readByte() = 0;
  virtual void writeByte(std::uint8_t byte) = 0;
  // Sends everything gathered so far.
  virtual void flush() = 0;
  // A descriptor the idle wait can watch for input; -1 when there is none.
  virtual int inputDescriptor() const = 0;
  // Something may have come since the line was last found empty: bytes
  // gathered and not yet read, input the idle wait saw on the descriptor,
  // time passed since the last empty read, or a hang-up. Costs no system
  // call; the serial stack takes the line in only then. True when unsure.
  virtual bool news() { return true; }
  // The idle wait saw the descriptor ready (input, or a hang-up).
  virtual void inputReady() {}
  // The idle wait watched the descriptor and it had nothing: the line is
  // empty as of now, so a timed wake costs no read that finds nothing.
  virtual void inputQuiet() {}
  // A hang-up wakes the idle wait (the descriptor reports it), so a door
  // may sleep long; false where only asking shows it (a serial line's DCD),
  // or where it is not known.
  virtual bool hangUpWakes() const { return false; }
  // Line speed for a real serial line; ignored elsewhere.
  virtual void setSpeed(std::int32_t /*bitsPerSecond*/) {}
  // Who the link's handshake names, and how far it has come; takes in what
  // has arrived without blocking. Links without a handshake name nobody.
  virtual LinkCaller linkCaller() { return {}; }
  // The caller's terminal shows UTF-8 (true) or CP437: from now on what the
  // door sends, and what the caller types, is converted or not.
  virtual void useUtf8(bool /*on*/) {}
  // Why the connection could not be made, when it could not; else empty.
  virtual std::string failure() const { return {}; }
};

}  // namespace bh
