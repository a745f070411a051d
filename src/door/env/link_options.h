// How the caller is connected, from the door's long options (--link=...,
// --charset=...), which are taken out of the parameters before anything else
// reads them.
#pragma once

#include <string>

namespace bh {

struct LinkOptions {
  bool linkGiven = false;  // a --link option (or DOOR32.SYS) named the caller's connection
  std::string link;        // "stdio", "fd:N", "tcp:HOST:PORT", "serial:DEVICE"
  bool telnet = false;     // speak telnet on the link
  bool utf8 = false;       // --charset=utf8
};

}  // namespace bh
