// The door info record: facts about the caller, the BBS, the serial port and
// the local display, filled once at start-up and read by the rest of the door.
// Text fields hold at most their stated width; a longer value is cut.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bounded_text.h"

namespace bh {

// Which drop-file reader start-up uses. The numbers are the codes stored in
// the control file's meaning of BBSTYPE and must not change. Each type has
// its row of facts in bbs_types.h, and its reader beside it in readDropFile.
enum class BbsType : std::uint8_t {
  none = 0,  // /F or /H: no drop file
  local = 1,
  wildcat = 2,
  quick = 3,
  pcb12 = 4,
  wwiv = 5,
  pcb15 = 6,
  qbbs = 7,  // QBBS or RBBS
  phoenix = 8,
  rbbs1 = 9,  // RBBS1 or QBBS1
  pcb14 = 10,
  doorSys = 11,
  spitfire = 12,
  twoAm = 13,
  triBbs = 14,
  door32 = 15,
  server = 16,  // a door server's caller: named by the link, no drop file
};

// A BBS tag in a served player's name, "[TAG]NAME"; longer tags are cut.
inline constexpr std::size_t maxCallerTagLength = 16;

struct DoorInfo {
  // Caller.
  BoundedText<30> userFirstName;
  BoundedText<30> userLastName;
  std::uint16_t securityLevel = 0;
  std::int16_t minutesLeft = 0;
  // 1 plain, 2 extended characters, 3 ANSI, 4 (DORINFO 3) like ANSI, 5 RIP.
  std::uint8_t graphicsMode = 0;
  bool ansiCapable = false;
  // The BBS a door server's caller came from, as his player name shows it;
  // empty for the callers of the door's own BBS (drop files, local logon).
  BoundedText<maxCallerTagLength> callerTag;
  // A served caller no BBS has named gives his name on his own screen.
  bool askCallerName = false;

  // BBS.
  BoundedText<70> bbsName;
  BoundedText<30> sysopFirstName;
  BoundedText<30> sysopLastName;
  BbsType bbsType = BbsType::local;
  BoundedText<255> dropFilePath;
  std::uint8_t nodeNumber = 0;
  std::uint16_t maxMinutes = 999;
  BoundedText<255> pauseCode{"@PAUSE@"};
  // The tag of served callers whom no BBS names (telnet, or an rlogin
  // without a tag): SERVERTAG in the control file.
  BoundedText<maxCallerTagLength> serverTag{"GUEST"};

  // Port. Index 0..3 stands for COM1..COM4.
  std::uint8_t comPort = 0;  // 1..4; 0 = no port
  std::int32_t baudRate = 0;
  std::int32_t lockedBaud = 0;  // 0 = not locked
  bool localMode = false;
  std::array<std::uint16_t, 4> portAddress{0x3F8, 0x2F8, 0x3E8, 0x2E8};
  std::array<std::uint8_t, 4> portIrq{4, 3, 4, 3};
  bool useFossil = false;
  bool extendedFossil = false;
  bool useDigiBoard = false;

  // Display and options.
  bool statusLineOn = true;
  std::uint8_t statusForeground = 7;
  std::uint8_t statusBackground = 1;
  bool colorOn = true;
  // NODIRECT/DIRECT: kept as read; the console writes one buffer either way.
  bool noDirectVideo = false;
  bool dorinfoGraphicsBump = false;
  bool localScreenOff = false;
  bool keepMultitaskerType = false;
  bool localRipRequested = false;
  bool callersNeverRip = false;  // NORIP or /N: no caller is asked the RIP query
  // The screen-reader mode: the game is said in plain lines, in reading
  // order, with no pictures, colours or cursor moves (--screen-reader, the
  // control file's SCREENREADER, or the caller's answer at the logon).
  bool screenReader = false;
  // SCREENREADER ASK: a caller who gives his name at the logon is asked
  // whether he wants the mode.
  bool askScreenReader = false;
};

}  // namespace bh
