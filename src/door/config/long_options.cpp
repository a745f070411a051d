// The door's GNU-style long options and the link they choose.
#include "door/config/long_options.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>


namespace bh {

namespace {

// Each prefix includes its equals sign, so "--link" alone matches none of them and ends as an
// unknown option.
constexpr std::string_view linkPrefix = "--link=";
constexpr std::string_view charsetPrefix = "--charset=";
constexpr std::string_view logPrefix = "--log=";
constexpr std::string_view dropFilePrefix = "--dropfile=";

constexpr std::string_view webPrefix = "--web=";

// How a link's closing word sets the three protocol flags; at most one of them is true in a row.
struct TelnetSuffix {
  std::string_view suffix;
  bool telnet;
  bool rlogin;
  bool websocket;
};

// No suffix is the tail of another, so the order of the rows does not affect which one matches.
constexpr std::array<TelnetSuffix, 4> telnetSuffixes{{{",raw", false, false, false},
                                                      {",telnet", true, false, false},
                                                      {",rlogin", false, true, false},
                                                      {",websocket", false, false, true}}};

}  // namespace

// The suffix is taken off first and the rest parsed as an address. Everything is gathered in
// locals and stored only after the address has parsed, so a refused text leaves an earlier --link
// as it was.
bool setLink(LinkOptions& link, const std::string& text) {
  std::string_view body = text;
  bool telnetChosen = false;
  bool telnet = false;
  bool rlogin = false;
  bool websocket = false;
  for (const auto& s : telnetSuffixes) {
    // The body must be longer than the suffix, so ",raw" alone is not stripped to an empty
    // address. Only one suffix comes off: "tcp:host:23,raw,telnet" leaves "tcp:host:23,raw" for
    // the parser.
    if (body.size() > s.suffix.size() && body.ends_with(s.suffix)) {
      body.remove_suffix(s.suffix.size());
      telnetChosen = true;
      telnet = s.telnet;
      rlogin = s.rlogin;
      websocket = s.websocket;
      break;
    }
  }
  auto address = LinkAddress::parse(body);
  if (!address) return false;
  link.linkGiven = true;
  link.link = std::move(*address);
  // This tells ",raw" from no suffix at all: both leave the three protocol flags false, but only
  // ",raw" counts as a choice.
  link.telnetChosen = telnetChosen;
  link.telnet = telnet;
  link.rlogin = rlogin;
  link.websocket = websocket;
  return true;
}

LongOptions takeLongOptions(std::vector<std::string>& args, LinkOptions& link) {
  LongOptions result;
  std::vector<std::string> kept;
  for (auto& arg : args) {
    const std::string_view a = arg;
    // "-V" is an option the door does not know; "-1" is a (refused) node.
    const bool shortOption = a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9');
    // A lone "-" and "-1" are kept as parameters, while a lone "--" is taken out and reported as
    // unknown. The view a must not be read once arg has been moved from.
    if (!a.starts_with("--") && !shortOption) {
      kept.push_back(std::move(arg));
      continue;
    }
    std::string problem;
    if (a == "--version") {
      result.version = true;
    } else if (a == "--node=auto") {
      // The exact text has to be tested before the "--node=" prefix, which would otherwise report
      // it as an unknown node.
      result.nodeFromPool = true;
    } else if (a.starts_with("--node=")) {
      problem = "Unknown node in " + arg + " (use --node=auto, or give the node number first)";
    } else if (a == "--screen-reader") {
      result.screenReader = true;
    } else if (a == "--help" || a == "-h") {
      result.help = true;
    } else if (a.starts_with(logPrefix)) {
      // An empty --log= only sets a warning, while an empty --dropfile= or --web= is an error.
      if (a.size() == logPrefix.size())
        result.warning = "--log= names no file; the session log stays where it was";
      else
        result.log = std::string(a.substr(logPrefix.size()));
    } else if (a.starts_with(dropFilePrefix)) {
      if (a.size() == dropFilePrefix.size())
        problem = "--dropfile= names no drop file (give its path, as in --dropfile=/bbs/node1/door32.sys)";
      else
        result.dropFile = std::string(a.substr(dropFilePrefix.size()));
    } else if (a.starts_with(linkPrefix)) {
      // When several links are given, the last usable one holds.
      if (!setLink(link, std::string(a.substr(linkPrefix.size()))))
        problem = "Unusable link in " + arg +
                  " (use stdio, fd:N, tcp:HOST:PORT or serial:DEVICE, optionally ,raw, ,telnet, ,rlogin or ,websocket)";
    } else if (a.starts_with(webPrefix)) {
      if (a.size() == webPrefix.size())
        problem = "--web= names no folder (give the folder of brambleholt.html)";
      else
        link.webFolder = std::string(a.substr(webPrefix.size()));
    } else if (a.starts_with(charsetPrefix)) {
      const std::string_view charset = a.substr(charsetPrefix.size());
      link.charsetChosen = true;
      // All the charset flags are written anew for cp437, utf8 and auto, so a later --charset
      // replaces an earlier one. With auto, utf8 starts out false.
      link.charsetAuto = charset == "auto";
      if (charset == "utf8" || charset == "utf-8")
        link.utf8 = true;
      else if (charset == "cp437" || charset == "auto")
        link.utf8 = false;
      else
        problem = "Unknown character set in " + arg + " (use cp437, utf8 or auto)";
    } else {
      problem = "Unknown option " + arg;  // main adds where the options are listed
    }
    // Only the first problem is kept, but the loop goes on, so a --help or --version after a bad
    // option is still noted.
    if (!problem.empty() && result.error.empty()) result.error = problem;
  }
  // The strings in args were moved from or used up by the loop, so the kept ones replace the whole
  // list.
  args = std::move(kept);
  return result;
}

// COM1 gives /dev/ttyS0 and COM3 gives /dev/ttyS2; port 0, which means no port, falls back to
// /dev/ttyS0 as well.
LinkAddress defaultSerialLink(int comPort) {
  return "serial:/dev/ttyS" + std::to_string(comPort > 0 ? comPort - 1 : 0);
}

// Works on a copy, so the options passed in still show that no link was named.
LinkOptions callerLinkOptions(const LinkOptions& link, const DoorInfo& door) {
  LinkOptions options = link;
  if (options.link.empty()) options.link = defaultSerialLink(door.comPort);
  return options;
}

void applyLinkOverride(const LinkOptions& link, const std::vector<std::string>& args, DoorInfo& door) {
  if (!link.linkGiven) return;
  // "/L" asks for a local game, whatever else the command line says.
  if (!args.empty() && (args[0] == "/L" || args[0] == "/l")) return;
  door.localMode = false;
  // Port 0 means no port, so it is raised to 1; a port that the drop file gave is kept.
  if (door.comPort == 0) door.comPort = 1;
}

}  // namespace bh
