#include "platform/links/link_address.h"

#include <array>
#include <charconv>
#include <ostream>

#include "platform/links/handle_kind.h"

namespace bh {

namespace {

using Kind = LinkAddress::Kind;

struct KindWord {
  std::string_view prefix;  // the text before the link's argument
  Kind kind;
  bool needsArgument;
};

constexpr std::array<KindWord, 4> kindWords{{
    {"stdio", Kind::stdio, false},
    {"fd:", Kind::descriptor, true},
    {"tcp:", Kind::tcp, true},
    {"serial:", Kind::serial, true},
}};

constexpr int highestPort = 65535;
// Standard input's descriptor, the same number on both platforms.
constexpr int standardInput = 0;

std::optional<int> decimalInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

LinkAddress::LinkAddress(std::string_view text) {
  // A text that parse refuses leaves the defaults: kind none, descriptor -1 and an empty text().
  if (auto address = parse(text)) *this = std::move(*address);
}

std::optional<LinkAddress> LinkAddress::parse(std::string_view text) {
  for (const KindWord& word : kindWords) {
    if (!text.starts_with(word.prefix)) continue;
    const std::string_view argument = text.substr(word.prefix.size());
    if (word.needsArgument == argument.empty()) return std::nullopt;
    LinkAddress a;
    a.kind_ = word.kind;
    a.text_ = std::string(text);
    switch (word.kind) {
      case Kind::stdio:
        a.descriptor_ = standardInput;
        break;
      case Kind::descriptor: {
        const auto fd = decimalInt(argument);
        if (!fd) return std::nullopt;  // a negative one is refused when the link is opened
        a.descriptor_ = *fd;
        break;
      }
      case Kind::tcp: {
        // HOST:PORT with a port of 1..65535; the host may be an IPv6 address in brackets.
        const auto colon = argument.rfind(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        const auto port = decimalInt(argument.substr(colon + 1));
        if (!port || *port < 1 || *port > highestPort) return std::nullopt;
        std::string_view host = argument.substr(0, colon);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        a.host_ = std::string(host);
        a.port_ = std::string(argument.substr(colon + 1));
        break;
      }
      case Kind::serial:
        a.device_ = std::string(argument);
        break;
      case Kind::none:
        break;
    }
    a.tcpSocket_ = a.descriptor_ >= 0 && isTcpSocket(a.descriptor_);
    return a;
  }
  return std::nullopt;
}

std::string LinkAddress::name() const {
#ifdef _WIN32
  // What Windows calls it: an inherited handle, as the BBS wrote its number.
  if (kind_ == Kind::descriptor) return "handle " + std::to_string(descriptor_);
#endif
  return text_;
}

std::ostream& operator<<(std::ostream& out, const LinkAddress& address) { return out << address.text(); }

}  // namespace bh
