// A caller's connection over one transport, the same on every platform:
// the door's output is gathered and goes through the codec stages (nearest
// the door first) when the door flushes (before it waits for input), when
// the buffer fills and when the link closes; the caller's input is taken
// one buffer at a time when the door asks and goes through the stages in
// reverse. Keys sent before a hang-up are read before the carrier drops; a
// stage's answer (a telnet refusal, an HTTP status) goes out before the
// next read, and a stage's last word before a carrier it drops. A platform's
// link adds only its transport and what its handles tell of the carrier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/connection.h"
#include "platform/links/link_codec.h"
#include "platform/links/link_transport.h"

namespace bh {

// Output gathered before a write is forced; a screen of the door fits.
inline constexpr std::size_t linkOutputCapacity = 16384;
// A caller whose side takes no byte for this long is gone.
inline constexpr int linkStallLimitMs = 60000;

class BufferedLink : public Connection {
 public:
  ~BufferedLink() override;
  BufferedLink(const BufferedLink&) = delete;
  BufferedLink& operator=(const BufferedLink&) = delete;

  // Lost, or found lost by the platform's carrier test.
  bool connected() override;
  bool byteWaiting() override;
  int readByte() override;
  void writeByte(std::uint8_t byte) override;
  void flush() override;
  LinkCaller linkCaller() override;
  // What was written before goes out first, in the character set it was written for.
  void useUtf8(bool on) override;

 protected:
  // codecs: nearest the door first (character set, then telnet). What the
  // stages say first goes out at once.
  BufferedLink(std::unique_ptr<LinkTransport> transport, std::vector<std::unique_ptr<LinkCodec>> codecs,
               int stallLimitMs);

  // The platform's look at the carrier, before connected() answers; it may
  // call lose() or readSome().
  virtual void testCarrier() {}

  // Takes in what has arrived (more than one buffer while all of it is the
  // stages' own, so nothing reached the door), sends the stages' answers.
  void readSome();
  bool unread() const { return receivedPos_ < received_.size(); }
  bool lost() const { return lost_; }
  void lose() { lost_ = true; }
  LinkTransport& transport() { return *transport_; }
  const LinkTransport& transport() const { return *transport_; }

 private:
  void sendWire();

  std::unique_ptr<LinkTransport> transport_;
  std::vector<std::unique_ptr<LinkCodec>> codecs_;
  LinkCodec* utf8_ = nullptr;  // the UTF-8 stage among codecs_, while it is on
  int stallLimitMs_;
  bool lost_ = false;
  bool spoke_ = false;    // a read has brought something
  std::string pending_;   // door bytes not yet encoded
  std::string wire_;      // encoded bytes not yet written
  std::string received_;  // decoded bytes for the door
  std::size_t receivedPos_ = 0;
};

}  // namespace bh
