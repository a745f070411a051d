/*
 * Opens and sets up a serial port, and ties the end of a link's input to the port's carrier.
 * openComPort opens the device, makes it raw and then sets its read timeouts, and hands out a
 * handle only when all three worked. Nothing that wraps a handle here closes it, so it has to stay
 * open as long as the wrappers are used.
 */
#include "platform/windows/com_port.h"

#include <windows.h>

#include "platform/windows/win_text.h"

namespace bh::win {

namespace {

class SystemComPort : public ComPort {
 public:
  explicit SystemComPort(HANDLE h) : h_(h) {}
  bool carrier() override {
    // A status call that fails counts as a lost carrier.
    DWORD status = 0;
    return GetCommModemStatus(h_, &status) && (status & MS_RLSD_ON) != 0;
  }
  void setSpeed(std::int32_t bitsPerSecond) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The current settings are read first, so only the speed changes; zero or less is ignored.
    if (bitsPerSecond <= 0 || !GetCommState(h_, &dcb)) return;
    dcb.BaudRate = static_cast<DWORD>(bitsPerSecond);
    SetCommState(h_, &dcb);
  }

 private:
  HANDLE h_;
};

class CarrierInput : public LinkInput {
 public:
  CarrierInput(std::unique_ptr<LinkInput> input, std::shared_ptr<ComPort> port)
      : input_(std::move(input)), port_(std::move(port)) {}
  void* event() const override { return input_->event(); }
  // The input goes first, so out may have grown even when this returns false for a dropped
  // carrier.
  bool take(std::string& out) override { return input_->take(out) && port_->carrier(); }

 private:
  std::unique_ptr<LinkInput> input_;
  std::shared_ptr<ComPort> port_;
};

}  // namespace

std::shared_ptr<ComPort> systemComPort(void* handle) { return std::make_shared<SystemComPort>(handle); }

std::unique_ptr<LinkInput> carrierInput(std::unique_ptr<LinkInput> input, std::shared_ptr<ComPort> port) {
  return std::make_unique<CarrierInput>(std::move(input), std::move(port));
}

bool isComPort(void* handle) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  return GetCommState(handle, &dcb) != 0;
}

// The two zeros at the end set no time limit on writes.
bool readyComPort(void* handle, std::string& error) {
  // A read completes as soon as a byte is there, and waits for one (about
  // 49 days at most) while none is.
  COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, MAXDWORD - 1, 0, 0};
  if (!SetCommTimeouts(handle, &timeouts)) {
    error = "the port's timeouts cannot be set (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

namespace {

// A port the door opened itself: raw 8N1 without flow control, DTR and RTS
// up (a port the BBS hands over keeps the BBS's settings).
bool setRaw(HANDLE h, std::string& error) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // Fields not set below, the speed among them, keep the port's present values.
  if (!GetCommState(h, &dcb)) {
    error = "it is not a serial port (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  // With XON/XOFF off, the bytes 0x11 and 0x13 pass as data.
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  if (!SetCommState(h, &dcb)) {
    error = "the port cannot be set to 8N1 (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

}  // namespace

ComOpenResult openComPort(const std::string& name) {
  ComOpenResult r;
  // COM10 and above open only with the device prefix: "COM12" becomes "\\.\COM12".
  const std::string path = name.starts_with("\\\\.\\") ? name : "\\\\.\\" + name;
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    r.error = "it cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return r;
  }
  // On failure the handle is closed here and r.handle stays null; on success the caller owns it.
  if (!setRaw(h, r.error) || !readyComPort(h, r.error)) {
    CloseHandle(h);
    return r;
  }
  r.handle = h;
  return r;
}

}  // namespace bh::win
