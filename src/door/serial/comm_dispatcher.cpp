/*
 * Routes the door's byte operations to the driver last chosen by a commSelect method: FOSSIL and
 * DigiBoard requests become interrupt 14h calls through call(), internal ones go to uart_ and the
 * UART's registers. The working order is to select a driver, open a port, check portReady(), then
 * set the speed and move bytes. The methods cooperate through state_: commOpen sets the port that
 * call() puts in DX, commSelectFossil settles which speed table commSetSpeed uses, and DigiBoard
 * status calls refresh the flag sendDigiBoard waits on. The wiring, when given, hears of a driver
 * or port before it is first used.
 */
#include "door/serial/comm_dispatcher.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "door/config/door_info.h"
#include "platform/port_status.h"
#include "platform/uart_registers.h"

namespace bh {

namespace {

// FOSSIL functions
constexpr std::uint8_t kSetSpeed = 0x00;
constexpr std::uint8_t kTransmit = 0x01;
constexpr std::uint8_t kReceive = 0x02;
constexpr std::uint8_t kStatus = 0x03;
constexpr std::uint8_t kInitialise = 0x04;
constexpr std::uint8_t kDeinitialise = 0x05;
constexpr std::uint8_t kFlushOutput = 0x08;
constexpr std::uint8_t kPurgeOutput = 0x09;
constexpr std::uint8_t kPurgeInput = 0x0A;
constexpr std::uint8_t kDriverInfo = 0x1B;
constexpr std::uint16_t kFossilAnswer = 0x1954;
constexpr std::uint16_t kInfoSize = 19;
constexpr std::uint16_t kInfoIdOffset = 4;
constexpr std::uint8_t kLine8N1 = 0x03;
constexpr std::uint16_t kBnuHighSpeedKey = 0x69DC;

// DigiBoard functions
constexpr std::uint8_t kDigiPortControl = 0x05;
constexpr std::uint8_t kDigiQuery = 0x06;
constexpr std::uint8_t kDigiSetLine = 0x09;
constexpr std::uint8_t kDigiCheckPort = 0x0C;
constexpr std::uint8_t kDigiDrain = 0x11;
constexpr std::uint8_t kDigiExtended = 0xF4;
constexpr std::uint8_t kDigiFailed = 0xFF;
constexpr std::uint8_t kDigiErrorBits = 0x8E;

// Speed code in bits 7..5 of function 00h's AL: an exact speed, or the
// highest speed of a range.
struct FossilSpeedCode {
  std::int32_t exact;  // 0 for a range row
  std::int32_t from;
  std::int32_t to;
  std::uint8_t code;
};
constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
// Three bits hold only eight codes, so the upper ranges reuse those of low speeds: 0x40 is both
// 300 and 38401 to 57600, 0x60 both 600 and 57601 to 76800, 0x80 both 1200 and anything faster.
constexpr FossilSpeedCode kStandardSpeeds[] = {
    {300, 0, 0, 0x40},         {600, 0, 0, 0x60},         {1200, 0, 0, 0x80},
    {2400, 0, 0, 0xA0},        {4800, 0, 0, 0xC0},        {9600, 0, 0, 0xE0},
    {0, 9601, 19200, 0x00},    {0, 19201, 38400, 0x20},   {0, 38401, 57600, 0x40},
    {0, 57601, 76800, 0x60},   {0, 76801, kNoLimit, 0x80},
};
// Parts from the standard table at 38401: 57600 gives 0x60 here but 0x40 there. The reused codes
// 0x60 and 0x80 go out with kBnuHighSpeedKey in BX and CX, which tells them from 600 and 1200.
constexpr FossilSpeedCode kBnuSpeeds[] = {
    {300, 0, 0, 0x40},       {600, 0, 0, 0x60},       {1200, 0, 0, 0x80},     {2400, 0, 0, 0xA0},
    {4800, 0, 0, 0xC0},      {9600, 0, 0, 0xE0},      {0, 9601, 19200, 0x00}, {0, 19201, 38400, 0x20},
    {0, 38401, 57600, 0x60}, {0, 57601, kNoLimit, 0x80},
};
constexpr std::int32_t kBnuHighSpeedFrom = 38401;

// The first matching row wins. A speed that no row covers, such as 7200, gives 0x00, the same code
// as 9601 to 19200.
template <std::size_t N>
std::uint8_t speedCode(const FossilSpeedCode (&table)[N], std::int32_t speed) {
  for (const FossilSpeedCode& row : table) {
    if (row.exact != 0 ? speed == row.exact : (speed >= row.from && speed <= row.to)) return row.code;
  }
  return 0x00;
}

// Indexed by board type minus one: type 1 is COM/Xi, type 5 is PC/Xm.
constexpr const char* kBoardNames[] = {"COM/Xi", "MC/Xi", "PC/Xe", "PC/Xi", "PC/Xm"};

bool containsBnu(const std::string& text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find("BNU") != std::string::npos;
}

}  // namespace

// state_ is declared before uart_, so livePorts already holds the default ports when the UART
// driver is given the table.
CommDispatcher::CommDispatcher(EmulatedPc& pc, SerialWiring* wiring)
    : pc_(pc), wiring_(wiring), uart_(pc, state_.livePorts) {}

Registers CommDispatcher::call(std::uint8_t function, std::uint8_t al) {
  Registers regs;
  regs.setAh(function);
  regs.setAl(al);
  return call(regs);
}

// Overwrites whatever DX the caller set with the zero-based current port, so port 1 goes out as 0.
// The returned registers are the driver's answer.
Registers CommDispatcher::call(Registers regs) {
  regs.dx = static_cast<std::uint16_t>(state_.currentPort - 1);
  pc_.intr(kSerialInterrupt, regs);
  return regs;
}

// Fills only the door's own settings; the live table changes when commSetPortTable copies them
// over.
void CommDispatcher::commLoadDefaultPorts(DoorInfo& door) {
  for (std::size_t i = 0; i < kDefaultComPorts.size(); ++i) {
    door.portAddress[i] = kDefaultComPorts[i].base;
    door.portIrq[i] = kDefaultComPorts[i].irq;
  }
}

// currentBase() reads this table on each use, so a new address applies to the very next carrier or
// CTS look.
void CommDispatcher::commSetPortTable(const DoorInfo& door) {
  for (std::size_t i = 0; i < state_.livePorts.size(); ++i) {
    state_.livePorts[i] = {door.portAddress[i], door.portIrq[i]};
  }
}

// Asks the driver for its information block, follows the far pointer in it to the identification
// text, and looks for BNU there. That result picks the table in commSetSpeed, so this has to run
// before the speed is set.
std::string CommDispatcher::commSelectFossil(bool extendedFossil) {
  state_.commDriver = CommDriver::driverFossil;
  state_.extendedFossil = extendedFossil;
  if (wiring_) wiring_->driverChosen(state_.commDriver);
  // Clears the buffer so that bytes left from earlier use cannot pass for the driver's answer.
  for (std::uint16_t i = 0; i < kInfoSize; ++i) pc_.poke(kDataSegment, i, 0);
  Registers regs;
  regs.setAh(kDriverInfo);
  regs.cx = kInfoSize;
  regs.es = kDataSegment;
  regs.di = 0;
  regs.dx = 0;
  // Goes to the interrupt directly because call() would replace DX with the current port.
  pc_.intr(kSerialInterrupt, regs);
  const std::uint16_t idOffset = pc_.peekWord(kDataSegment, kInfoIdOffset);
  const std::uint16_t idSegment = pc_.peekWord(kDataSegment, kInfoIdOffset + 2);
  std::string text;
  // Stops at the terminating zero or after kMaxIdentification bytes, so text without a terminator
  // still ends.
  for (std::size_t i = 0; i < kMaxIdentification; ++i) {
    const std::uint8_t c = pc_.peek(idSegment, static_cast<std::uint16_t>(idOffset + i));
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  state_.bnuFossil = containsBnu(text);
  return text;
}

// Builds a description from three queries: the name at ES:BX, the version, and the type of board
// 0. With name "ABC", version BX 3 and AX 260, and board type 4, the result is "ABC Version[3] :
// PC/Xi260".
std::string CommDispatcher::commSelectDigiBoard() {
  state_.commDriver = CommDriver::driverDigiBoard;
  if (wiring_) wiring_->driverChosen(state_.commDriver);
  std::string text;
  const Registers name = call(kDigiQuery, 0xFF);
  for (std::size_t i = 0; i < kMaxDigiName; ++i) {
    const std::uint8_t c = pc_.peek(name.es, static_cast<std::uint16_t>(name.bx + i));
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  // Held back so that it lands after the board name; it stays a single space when the version
  // query fails.
  std::string last = " ";
  const Registers version = call(kDigiQuery, 0x01);
  if (version.ah() != kDigiFailed) {
    text += " Version[" + std::to_string(version.bx) + "] : ";
    last = std::to_string(version.ax);
  }
  Registers boardCall;
  boardCall.setAh(kDigiQuery);
  boardCall.setAl(0x02);
  boardCall.bx = 0;
  const Registers board = call(boardCall);
  if (board.ah() != kDigiFailed) {
    const std::uint8_t type = board.al();
    // A type outside 1 to 5 has no entry in the names and is shown as its number.
    text += (type >= 1 && type <= 5) ? kBoardNames[type - 1] : std::to_string(type);
  }
  return text + last;
}

void CommDispatcher::commSelectInternal() {
  state_.commDriver = CommDriver::driverInternal;
  if (wiring_) wiring_->driverChosen(state_.commDriver);
}

// Makes the port current and prepares it with the selected driver, leaving the outcome in
// portReady. The port is stored first because call() and internalPortValid() both work from it.
void CommDispatcher::commOpen(std::uint8_t port) {
  state_.currentPort = port;
  // A port outside the table gets an empty address instead of an index past its end.
  const UartPortAddress address = internalPortValid() ? state_.livePorts[port - 1] : UartPortAddress{};
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
      if (wiring_) wiring_->portChosen(port, address);
      if (state_.extendedFossil) {
        // An extended FOSSIL is not initialised: its buffers are purged and the port counts as
        // ready without an answer being checked.
        call(kPurgeOutput);
        call(kPurgeInput);
        state_.portReady = true;
      } else {
        call(kDeinitialise);
        Registers init;
        init.setAh(kInitialise);
        init.bx = 0;
        state_.portReady = call(init).ax == kFossilAnswer;
      }
      break;
    case CommDriver::driverInternal:
      // Closing writes to the registers of the ports still open, so it comes before the wiring may
      // move the line to another address. It also lets the same port be opened again, which
      // uartOpen refuses while it is open.
      uart_.uartCloseAll();
      if (wiring_) wiring_->portChosen(port, address);
      state_.portReady = uart_.uartOpen(port, state_.uartInputSize, state_.uartOutputSize);
      break;
    case CommDriver::driverDigiBoard:
      if (wiring_) wiring_->portChosen(port, address);
      // Readiness learned on an earlier port must not carry over; sendDigiBoard will ask for the
      // status again.
      state_.digiTransmitReady = false;
      state_.portReady = call(kDigiCheckPort).ah() != kDigiFailed;
      call(kDigiExtended, 0);
      call(kDigiPortControl, 0);
      break;
  }
}

void CommDispatcher::commSetSpeed(std::int32_t speed) {
  switch (state_.commDriver) {
    case CommDriver::driverFossil: {
      // With an extended FOSSIL the speed is left as it is.
      if (state_.extendedFossil) return;
      Registers regs;
      regs.setAh(kSetSpeed);
      const std::uint8_t code = state_.bnuFossil ? speedCode(kBnuSpeeds, speed) : speedCode(kStandardSpeeds, speed);
      // Speed and line format share AL: 38400 gives 0x20 | 0x03 = 0x23. With BNU, 57600 gives 0x63
      // plus the key in BX and CX.
      regs.setAl(code | kLine8N1);
      if (state_.bnuFossil && speed >= kBnuHighSpeedFrom) regs.bx = regs.cx = kBnuHighSpeedKey;
      call(regs);
      break;
    }
    case CommDriver::driverInternal:
      uart_.uartSetLine(state_.currentPort, speed, 8, 'N', 1);
      break;
    case CommDriver::driverDigiBoard:
      call(kDigiSetLine);
      break;
  }
}

void CommDispatcher::commSend(std::uint8_t byte) {
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
      call(kTransmit, byte);
      break;
    case CommDriver::driverInternal:
      sendInternal(byte);
      break;
    case CommDriver::driverDigiBoard:
      sendDigiBoard(byte);
      break;
  }
}

// Waits until the other end allows sending (CTS) and the holding register is empty, then queues
// the byte with uartWrite. The byte is dropped without notice if the carrier goes or the passes
// run out.
void CommDispatcher::sendInternal(std::uint8_t byte) {
  if (!internalPortValid()) return;
  const std::uint16_t base = currentBase();
  for (int pass = 0;; ++pass) {
    const bool clear = (pc_.inb(static_cast<std::uint16_t>(base + uart::kModemStatus)) & uart::kCts) != 0;
    const bool empty = (pc_.inb(static_cast<std::uint16_t>(base + uart::kLineStatus)) & uart::kHoldingEmpty) != 0;
    if (clear && empty) break;
    if (!commCarrier() || pass >= kMaxSendPasses) return;
    // Lets the machine move on; without it the registers polled here would have no chance to
    // change in this loop.
    pc_.service();
  }
  uart_.uartWrite(state_.currentPort, byte);
}

void CommDispatcher::sendDigiBoard(std::uint8_t byte) {
  for (int pass = 0; !state_.digiTransmitReady; ++pass) {
    // commCarrier() does the polling: for a DigiBoard its status call also updates
    // digiTransmitReady, which ends the loop.
    if (!commCarrier() || pass >= kMaxSendPasses) return;
  }
  // The answer to this transmit tells whether the next byte can go at once, saving a status call
  // per byte.
  state_.digiTransmitReady = (call(kTransmit, byte).ah() & portStatus::kTransmitReady) != 0;
}

// Returns 0 when nothing is waiting, which looks the same as a received zero byte;
// commCharsWaiting() tells the two apart beforehand.
std::uint8_t CommDispatcher::commReceive() {
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
      if (!(call(kStatus).ah() & portStatus::kDataReady)) return 0;
      return call(kReceive).al();
    case CommDriver::driverInternal:
      return uart_.uartRead(state_.currentPort);
    case CommDriver::driverDigiBoard: {
      if (!(call(kStatus).ah() & portStatus::kDataReady)) return 0;
      const Registers got = call(kReceive);
      // A byte that arrives with one of the masked error bits set is discarded and read as 0.
      return (got.ah() & kDigiErrorBits) == 0 ? got.al() : 0;
    }
  }
  return 0;
}

// More than a query for a DigiBoard: the same status answer also refreshes digiTransmitReady.
bool CommDispatcher::commCarrier() {
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
      return (call(kStatus).al() & portStatus::kCarrier) != 0;
    case CommDriver::driverInternal:
      return internalPortValid() &&
             (pc_.inb(static_cast<std::uint16_t>(currentBase() + uart::kModemStatus)) & uart::kDcd) != 0;
    case CommDriver::driverDigiBoard: {
      const Registers status = call(kStatus);
      state_.digiTransmitReady = (status.ah() & portStatus::kTransmitReady) != 0;
      return (status.al() & portStatus::kCarrier) != 0;
    }
  }
  return false;
}

bool CommDispatcher::commCharsWaiting() {
  // Time passes for the machine: the line hands the driver one byte per
  // look, so a caller's flood reaches the rings no faster than the door
  // reads them, and the rest waits on the connection.
  pc_.service(1);
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
    case CommDriver::driverDigiBoard:
      return (call(kStatus).ah() & portStatus::kDataReady) != 0;
    case CommDriver::driverInternal:
      return uart_.bytesWaiting(state_.currentPort);
  }
  return false;
}

void CommDispatcher::commDrain() {
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
      call(kFlushOutput);
      break;
    case CommDriver::driverInternal:
      // The ring has to empty into the UART first; flushing the lines earlier would leave the
      // queued bytes behind.
      uart_.uartDrain(state_.currentPort);
      pc_.flushLines();
      break;
    case CommDriver::driverDigiBoard:
      call(kDigiDrain);
      break;
  }
}

// Only the internal driver takes the port from the argument; the FOSSIL call goes to the current
// port, and a DigiBoard needs no call.
void CommDispatcher::commClose(std::uint8_t port) {
  switch (state_.commDriver) {
    case CommDriver::driverFossil:
      call(kDeinitialise);
      break;
    case CommDriver::driverInternal:
      uart_.uartClose(port);
      break;
    case CommDriver::driverDigiBoard:
      break;
  }
}

}  // namespace bh
