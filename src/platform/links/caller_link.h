// The caller's connection as the serial stack sees it for the whole run. The
// real link is opened on first use, which is when the door opens its port:
// by then the command line and the drop file have said where the caller is
// (a --link, the DOOR32.SYS handle, or COM n as /dev/ttyS(n-1)), and the
// door's answer comes in through where(). A link that cannot be opened is
// handed to tellFailure in one line and stays without a carrier, so the door
// ends through its normal way out with exit code 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/connection.h"
#include "platform/links/link_options.h"

namespace bh {

class CallerLink : public Connection {
 public:
  CallerLink(std::function<LinkOptions()> where, std::function<void(const std::string&)> tellFailure)
      : where_(std::move(where)), tellFailure_(std::move(tellFailure)) {}

  bool connected() override;
  bool byteWaiting() override;
  int readByte() override;
  void writeByte(std::uint8_t byte) override;
  void flush() override;
  int inputDescriptor() const override;
  bool news() override;
  void inputReady() override;
  void inputQuiet() override;
  bool hangUpWakes() const override { return link_ != nullptr && link_->hangUpWakes(); }
  void setSpeed(std::int32_t bitsPerSecond) override;
  LinkCaller linkCaller() override;
  void useUtf8(bool on) override;
  std::string failure() const override { return failure_; }

  // The link the caller is on, once opened (null before, or when it failed).
  Connection* opened() { return link_.get(); }
  // Opens it now if it has not been tried yet.
  Connection* open();

 private:
  std::function<LinkOptions()> where_;
  std::function<void(const std::string&)> tellFailure_;
  std::unique_ptr<Connection> link_;
  bool tried_ = false;
  std::string failure_;
};

}  // namespace bh
