// A caller's connection over Windows handles: the inherited socket a BBS
// names in DOOR32.SYS, the door's own TCP connection, or standard input and
// output. A socket is read and written with overlapped ReadFile and
// WriteFile, which work on an inherited socket where Winsock's own calls may
// not (Wine); one made without the overlapped flag, through Winsock.
// Standard input is read by a thread of its own, since a pipe cannot be
// waited on. The buffering and the codec stages are every link's
// (buffered_link.h); a caller on a socket who takes nothing for the stall
// limit is gone. Standard output is written as it stands: a BBS that stops
// reading it holds the door until it closes the pipe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/links/buffered_link.h"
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
  virtual bool write(std::string_view data, int stallMs) = 0;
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

// The link's transport: the input and output it was given, and what runs
// when they are gone.
class HandleTransport : public LinkTransport {
 public:
  HandleTransport(std::unique_ptr<LinkInput> input, std::unique_ptr<LinkOutput> output,
                  std::function<void()> closeAtEnd);
  ~HandleTransport() override;
  HandleTransport(const HandleTransport&) = delete;
  HandleTransport& operator=(const HandleTransport&) = delete;

  LinkRead read(std::string& out) override;
  bool write(std::string_view data, int stallMs) override { return output_->write(data, stallMs); }
  void* event() const { return input_->event(); }

 private:
  std::unique_ptr<LinkInput> input_;
  std::unique_ptr<LinkOutput> output_;
  std::function<void()> closeAtEnd_;
};

class HandleLink : public BufferedLink {
 public:
  // codecs: nearest the door first. closeAtEnd runs when the link is gone.
  HandleLink(std::unique_ptr<LinkInput> input, std::unique_ptr<LinkOutput> output,
             std::vector<std::unique_ptr<LinkCodec>> codecs, std::function<void()> closeAtEnd = {},
             int stallLimitMs = linkStallLimitMs);

  int inputDescriptor() const override { return -1; }  // waited on through readyEvent()
  bool news() override;
  void setSpeed(std::int32_t bitsPerSecond) override {
    if (speedSetter_) speedSetter_(bitsPerSecond);
  }
  // Where the door's line speed goes (a serial port's); nowhere by default.
  void onSpeed(std::function<void(std::int32_t)> set) { speedSetter_ = std::move(set); }

  // Set while the caller's side has something for the door (a HANDLE).
  void* readyEvent() const { return static_cast<const HandleTransport&>(transport()).event(); }

 private:
  // A hang-up shows on a read: one is made when nothing waits unread, so the
  // keys a caller typed before leaving are not lost.
  void testCarrier() override {
    if (!unread()) readSome();
  }

  std::function<void(std::int32_t)> speedSetter_;
};

}  // namespace bh::win
