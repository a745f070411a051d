// Where the caller's link is, read once from its text ("stdio", "fd:3",
// "tcp:host:23", "serial:/dev/ttyS0"). The log, the monitor list and the
// opened link all take their parts from here. An address on an inherited
// descriptor (fd:N, or standard input for stdio) also notes, when it is read,
// whether that descriptor is a TCP socket: that decides whether telnet is
// spoken on it by default, and it is never looked up again.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace bh {

class LinkAddress {
 public:
  enum class Kind : std::uint8_t { none, stdio, descriptor, tcp, serial };

  LinkAddress() = default;
  // The address a link text names; none when it names no link this door knows.
  // Not explicit: a link is written as its text, on the command line, in a
  // drop file's handle and in the tests' tables alike.
  LinkAddress(std::string_view text);  // NOLINT(google-explicit-constructor)
  LinkAddress(const std::string& text) : LinkAddress(std::string_view(text)) {}  // NOLINT
  LinkAddress(const char* text) : LinkAddress(std::string_view(text)) {}         // NOLINT

  // The same, or nothing when the text names no link.
  static std::optional<LinkAddress> parse(std::string_view text);

  Kind kind() const { return kind_; }
  bool empty() const { return kind_ == Kind::none; }
  // fd:N's N; standard input's 0 for stdio; -1 otherwise.
  int descriptor() const { return descriptor_; }
  // tcp:HOST:PORT's parts; the host without the brackets of an IPv6 address.
  const std::string& host() const { return host_; }
  const std::string& port() const { return port_; }
  // serial:DEVICE's device.
  const std::string& device() const { return device_; }
  // The descriptor was a TCP socket when the address was read.
  bool onTcpSocket() const { return tcpSocket_; }
  // The address as it was written.
  const std::string& text() const { return text_; }
  // The address as the log and the door's messages name it: as written, but
  // on Windows fd:N is "handle N", as a Windows sysop knows it.
  std::string name() const;

  friend bool operator==(const LinkAddress& a, std::string_view text) { return a.text_ == text; }

 private:
  Kind kind_ = Kind::none;
  int descriptor_ = -1;
  std::string host_;
  std::string port_;
  std::string device_;
  bool tcpSocket_ = false;
  std::string text_;
};

std::ostream& operator<<(std::ostream& out, const LinkAddress& address);

}  // namespace bh
