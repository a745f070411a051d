#include "door/start/terminal_types.h"

#include <array>
#include <string>

namespace bh {

namespace {

enum class Match { exact, prefix, suffix };
enum class Charset { cp437, utf8, unsaid };

struct TerminalType {
  std::string_view name;
  Match match;
  Charset charset;
  bool mayBeRip;
};

// BBS terminals (SyncTERM, NetRunner, the DOS ones) may speak RIP; the rest
// are today's emulators, which never answer its query. A plain "ansi" is
// said by BBS terminals and UTF-8 ones alike, so it names no character set.
constexpr std::array<TerminalType, 16> terminalTypes{{
    {"ansi-bbs", Match::exact, Charset::cp437, true},
    {"ansi", Match::exact, Charset::unsaid, true},
    {"pc-ansi", Match::exact, Charset::cp437, true},
    {"cp437", Match::exact, Charset::cp437, true},
    {"syncterm", Match::exact, Charset::cp437, true},
    {"-256color", Match::suffix, Charset::utf8, false},
    {"xterm", Match::prefix, Charset::utf8, false},
    {"linux", Match::exact, Charset::utf8, false},
    {"screen", Match::prefix, Charset::utf8, false},
    {"tmux", Match::prefix, Charset::utf8, false},
    {"rxvt", Match::prefix, Charset::utf8, false},
    {"putty", Match::prefix, Charset::utf8, false},
    {"alacritty", Match::exact, Charset::utf8, false},
    {"foot", Match::prefix, Charset::utf8, false},
    {"utf8", Match::suffix, Charset::utf8, false},
    // vt52, vt100, vt102, vt220, vt320, Windows' vtnt: the type names no character set.
    {"vt", Match::prefix, Charset::unsaid, false},
}};

// Changes A to Z only; other bytes pass through, whatever the locale.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool matches(const TerminalType& t, std::string_view name) {
  switch (t.match) {
    case Match::exact:
      return name == t.name;
    case Match::prefix:
      return name.starts_with(t.name);
    case Match::suffix:
      return name.ends_with(t.name);
  }
  return false;
}

}  // namespace

TerminalKind terminalKind(std::string_view terminalType) {
  const std::string name = lowerAscii(terminalType);
  // "vt100-utf8" fits both the "utf8" suffix and the "vt" prefix; the suffix row stands first, so
  // the answer is UTF-8. Moving "vt" up would make it unsaid.
  for (const auto& t : terminalTypes) {
    if (!matches(t, name)) continue;
    TerminalKind kind;
    kind.known = true;
    kind.mayBeRip = t.mayBeRip;
    // For an unsaid set utf8 stays empty, which a caller must tell apart from false, meaning
    // CP437.
    if (t.charset != Charset::unsaid) kind.utf8 = t.charset == Charset::utf8;
    return kind;
  }
  // The defaults: not known, no character set, RIP still possible.
  return {};
}

}  // namespace bh
