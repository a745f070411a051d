// How the caller is connected, from the door's long options (--link=...,
// --charset=...), which are taken out of the parameters before anything else
// reads them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "door/config/door_info.h"
#include "platform/links/link_options.h"

namespace bh {

struct LongOptions {
  bool version = false;  // --version
  bool nodeFromPool = false;  // --node=auto
  bool help = false;     // --help or -h
  bool screenReader = false;  // --screen-reader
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
LinkAddress defaultSerialLink(int comPort);

// The link the caller's connection is opened on: the one named, or the drop
// file's COM port as its serial device.
LinkOptions callerLinkOptions(const LinkOptions& link, const DoorInfo& door);

// After the drop file: a link given by the sysop puts the caller on it even
// when the drop file said local (port 0 or speed 0); the port then counts as
// COM1. Nothing changes without a link.
void applyLinkOverride(const LinkOptions& link, const std::vector<std::string>& args, DoorInfo& door);

}  // namespace bh
