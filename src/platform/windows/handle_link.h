// A caller's connection over Windows handles: the inherited socket a BBS
// names in DOOR32.SYS, the door's own TCP connection, or standard input and
// output. A socket is read and written with overlapped ReadFile and
// WriteFile, which work on an inherited socket where Winsock's own calls may
// not (Wine); one made without the overlapped flag, through Winsock. Standard input is read by a thread of its own, since a pipe
// cannot be waited on. As on Linux, output is gathered and written at a
// flush, input is taken one buffer at a time when the door asks (a flood
// stays with the system), keys sent before a hang-up are read before the
// carrier drops, and a caller on a socket who takes nothing for the stall
// limit is gone. Standard output is written as it stands: a BBS that stops
// reading it holds the door until it closes the pipe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/connection.h"
#include "platform/links/link_codec.h"

namespace bh::win {

// Where the caller's bytes come from.
class LinkInput {
 public:
  virtual ~LinkInput() = default;
  // An event (HANDLE) set while something waits to be taken.
  virtual void* event() const = 0;
  // Appends what has arrived to out without blocking. False once the far end
  // has closed, after everything it sent has been taken.
  virtual bool take(std::string& out) = 0;
};

// Where the door's bytes go.
class LinkOutput {
 public:
  virtual ~LinkOutput() = default;
  // Writes all of data; false when the far end is gone or took nothing for stallMs.
  virtual bool write(const std::string& data, int stallMs) = 0;
};

// A socket's two directions, overlapped; closesocket at the end when owned.
std::unique_ptr<LinkInput> overlappedInput(void* handle);
std::unique_ptr<LinkOutput> overlappedOutput(void* handle);
// A socket as a BBS hands it over, of either kind: overlapped (socket()'s),
// or made without WSA_FLAG_OVERLAPPED, on which an overlapped ReadFile would
// block the door and which Winsock reads and writes without blocking.
struct SocketEnds {
  std::unique_ptr<LinkInput> input;
  std::unique_ptr<LinkOutput> output;
};
SocketEnds socketEnds(void* handle);
// True for a handle opened for synchronous I/O, on which an overlapped
// ReadFile blocks all the same.
bool synchronousHandle(void* handle);
// A handle read by a thread (standard input); a handle written as it stands.
std::unique_ptr<LinkInput> threadInput(void* handle);
std::unique_ptr<LinkOutput> plainOutput(void* handle);

inline constexpr int linkStallLimitMs = 60000;

class HandleLink : public Connection {
 public:
  // codecs: nearest the door first. closeAtEnd runs when the link is gone.
  HandleLink(std::unique_ptr<LinkInput> input, std::unique_ptr<LinkOutput> output,
             std::vector<std::unique_ptr<LinkCodec>> codecs, std::function<void()> closeAtEnd = {},
             int stallLimitMs = linkStallLimitMs);
  ~HandleLink() override;
  HandleLink(const HandleLink&) = delete;
  HandleLink& operator=(const HandleLink&) = delete;

  bool connected() override;
  bool byteWaiting() override;
  int readByte() override;
  void writeByte(std::uint8_t byte) override;
  void flush() override;
  int inputDescriptor() const override { return -1; }  // waited on through readyEvent()
  bool news() override;
  LinkCaller linkCaller() override;
  void useUtf8(bool on) override;
  void setSpeed(std::int32_t bitsPerSecond) override {
    if (speedSetter_) speedSetter_(bitsPerSecond);
  }
  // Where the door's line speed goes (a serial port's); nowhere by default.
  void onSpeed(std::function<void(std::int32_t)> set) { speedSetter_ = std::move(set); }

  // Set while the caller's side has something for the door (a HANDLE).
  void* readyEvent() const { return input_->event(); }

 private:
  bool unread() const { return receivedPos_ < received_.size(); }
  void takeIn();
  void sendWire();

  std::unique_ptr<LinkInput> input_;
  std::unique_ptr<LinkOutput> output_;
  std::vector<std::unique_ptr<LinkCodec>> codecs_;
  LinkCodec* utf8_ = nullptr;
  std::function<void()> closeAtEnd_;
  std::function<void(std::int32_t)> speedSetter_;
  int stallLimitMs_;
  bool lost_ = false;
  bool spoke_ = false;  // the caller's side has sent something
  std::string pending_, wire_, received_;
  std::size_t receivedPos_ = 0;
};

}  // namespace bh::win
