// How the caller is connected, from the door's long options (--link=...,
// --charset=...), which are taken out of the parameters before anything else
// reads them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bh {

struct Context;

struct LinkOptions {
  bool linkGiven = false;    // a --link option (or DOOR32.SYS) named the caller's connection
  std::string link;          // "stdio", "fd:N", "tcp:HOST:PORT", "serial:DEVICE"
  bool telnetChosen = false; // ",raw" or ",telnet" was given; otherwise the link's default
  bool telnet = false;       // speak telnet on the link (when chosen, or once resolved)
  bool charsetChosen = false; // --charset= was given: the caller's terminal type does not override it
  bool rlogin = false;       // ",rlogin": the caller speaks rlogin first (telnet is then off)
  bool utf8 = false;         // --charset=utf8, or what --charset=auto found
  bool charsetAuto = false;  // --charset=auto: the caller's terminal is asked at start-up
};

struct LongOptions {
  bool version = false;  // --version
  bool nodeFromPool = false;  // --node=auto
  bool help = false;     // --help or -h
  std::optional<std::string> log;       // --log=PATH, or "off"
  std::optional<std::string> dropFile;  // --dropfile=PATH
  std::string warning;   // an option that was set aside, as a message for the session log
  std::string error;     // the first unusable option, as a message; empty when all were fine
};

// Takes every parameter that starts with "--" or "-" and a letter ("-h") out of args and applies it to
// link. The other parameters keep their order, so the node stays first.
LongOptions takeLongOptions(std::vector<std::string>& args, LinkOptions& link);

// Checks one link text ("stdio", "fd:3", "tcp:host:23", "serial:/dev/ttyS0",
// each optionally followed by ",raw", ",telnet" or ",rlogin") and stores it. False when
// the text names no link the door knows.
bool setLink(LinkOptions& link, const std::string& text);

// The serial device that stands for COM port n (1-based) when no link was
// given: /dev/ttyS(n-1).
std::string defaultSerialLink(int comPort);

// After the drop file: a link given by the sysop puts the caller on it even
// when the drop file said local (port 0 or speed 0); the port then counts as
// COM1. Nothing changes without a link.
void applyLinkOverride(Context& ctx);

}  // namespace bh
