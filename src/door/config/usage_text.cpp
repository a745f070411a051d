/*
 * Builds the help text from three fixed pieces of its own and three parts handed in by the caller,
 * laid alternately so that the added lines fall under the headings they belong to. The pieces are
 * joined with nothing between them, so the line breaks at their edges make the layout. What they
 * say about ranges, BBS types and exit codes is written out by hand, and the compiler does not
 * compare it with the code that behaves that way.
 */
#include "door/config/usage_text.h"

namespace bh {

namespace {

// The door's own text, with the other commands' parts between its pieces.
constexpr std::string_view synopsis =
    "Usage: brambleholt NODE [options] [switches]   play as a door on node NODE (0-255)\n"
    "       brambleholt /L [options] [switches]     a local game on this terminal\n"
    "       brambleholt /S                          the node setup screen (writes BH.<node>)\n"
    "       brambleholt --node=auto --link=LINK     a door server's door: the lowest free node\n"
    "       brambleholt --monitor [NODE] [--dir=FOLDER]\n"
    "                                               watch node NODE's console (Ctrl-] detaches);\n"
    "                                               without NODE, list the running nodes\n";

// The leading line break sets a blank line after the last "Usage:" line, whichever part brought
// it. Descriptions start after 29 characters: the longest option, --charset=cp437|utf8|auto, takes
// 25 plus its indent of 2, which leaves two spaces. A longer option needs every description moved
// or its own text on the next line. The node range repeats maxNodeNumber as a literal and has to
// change with it.
constexpr std::string_view options =
    "\n"
    "Options:\n"
    "  --link=LINK[,MODE]         where the caller is: stdio, fd:N, tcp:HOST:PORT or\n"
    "                             serial:DEVICE; MODE raw or telnet turns telnet off or on,\n"
    "                             rlogin reads the caller's rlogin handshake first,\n"
    "                             websocket serves a browser the web page and plays on its\n"
    "                             WebSocket (UTF-8 unless --charset says otherwise)\n"
    "                             (default: the DOOR32.SYS handle, else COM n of the drop file)\n"
    "  --charset=cp437|utf8|auto  the caller's terminal shows CP437 or UTF-8 (utf8 also skips\n"
    "                             the RIP check); auto asks the terminal at start-up, as the door\n"
    "                             does where it holds the line and the terminal type does not\n"
    "                             say (default: CP437 on stdio under a BBS)\n"
    "  --web=DIR                  a websocket link's page (brambleholt.html, and xterm/) is\n"
    "                             in DIR instead of where it was installed\n"
    "  --dropfile=PATH            read this drop file; its name, in any case, says its kind\n"
    "                             (DOOR.SYS, DOOR32.SYS, DORINFOn.DEF, PCBOARD.SYS, CHAIN.TXT,\n"
    "                             CALLINFO.BBS, SFDOORS.DAT, JUMPER.DAT, TRIBBS.SYS, INFO.BBS);\n"
    "                             it overrides BBSTYPE and BBSDROP, and the node then needs no\n"
    "                             BH.<node> (doorio.ctl is read if present)\n"
    "  --log=PATH                 write the session log there instead of BHOLT.LOG\n"
    "  --log=off                  write no session log\n"
    "  --node=auto                take the lowest free node 1-255 of the folder (in place of\n"
    "                             NODE); when all are taken the caller is told so\n"
    "  --screen-reader            the screen-reader mode: the same game said in plain lines,\n"
    "                             cards placed by slot number (SCREENREADER in BH.<node>)\n"
    "  --help, -h                 this text\n"
    "  --version                  the program's name and version\n"
    "\n";

// The BBS type table has to follow the readers in drop_files.cpp by hand: the static_assert there
// catches a type without a reader, but a type left out here still compiles. The "graphics value +
// 1" of QUICK is the extra step readDorinfo adds, and exit code 0 for a start-up failure is what
// readDropFileOrEnd passes to endProgram. The examples stay last, because the other commands'
// examples are appended straight after them.
constexpr std::string_view rest =
    "\n"
    "Switches (any case; a line of BH.<node> for the same setting wins):\n"
    "  /Bspeed   lock the port speed          /Cn      use COM port n\n"
    "  /F, /H    no drop file and no logon    /L       a local game (after NODE as well)\n"
    "  /Mxx      read BHxx.<node>             /Ppath   the drop file's folder\n"
    "  /R        RIP on the local screen      /V       no local screen\n"
    "  /N        never ask RIP (NORIP)        /W       keep the multitasker type\n"
    "\n"
    "BBS types (BBSTYPE in BH.<node>) and their drop files:\n"
    "  DOORSYS DOOR.SYS        DOOR32 DOOR32.SYS       TRIBBS TRIBBS.SYS\n"
    "  QBBS, RBBS DORINFOn.DEF (n = node)              QBBS1, RBBS1 DORINFO1.DEF\n"
    "  QUICK DORINFOn.DEF (graphics value + 1)         PCB12 PCBOARD.SYS (12.x)\n"
    "  PCB14, PCB15 PCBOARD.SYS (14/15)                WWIV CHAIN.TXT\n"
    "  PHOENIX INFO.BBS        SPITFIRE SFDOORS.DAT    2AM JUMPER.DAT\n"
    "  WILDCAT CALLINFO.BBS    LOCAL (asks for the player's name)\n"
    "  SERVER (a door server: the caller from the link, [TAG]name; SERVERTAG for the rest)\n"
    "\n"
    "Files, in the door's folder (the current directory):\n"
    "  BH.<node>, doorio.ctl   the node's control file, and the one read without it\n"
    "  BHOLT.ANS               the title and closing picture\n"
    "  BHScores.dat, HofK.dat  the players' totals and the Hall of Kings, shared by all nodes\n"
    "  BHOLT.LOG               the session log: every start, end and start-up failure\n"
    "  BHOLT.ERR               the error log of abnormal ends\n"
    "  BHMON.<node>            a running node's monitor socket (its own user and root only)\n"
    "\n"
    "Exit codes: 0 a normal end, also after a hang-up, the time limit, inactivity, an\n"
    "eject or a start-up failure (BBSTYPE, drop file), so the BBS carries on; 1 a\n"
    "data-file error; 2 a bad command line; 11 a file that could not be opened;\n"
    "100-249 a run-time failure (104: no control file), as BHOLT.ERR records.\n"
    "\n"
    "Examples:\n"
    "  brambleholt 3 --dropfile=/bbs/node3/door32.sys\n"
    "  brambleholt 1 --link=stdio --dropfile=/bbs/node1/DOOR.SYS --log=/var/log/brambleholt.log\n";

}  // namespace

// The views in others need to stay valid only during the call, as the returned string holds its
// own copy.
std::string usageText(const CommandUsage& others) {
  std::string text;
  // No separator is added, so each part from others must end its own last line; without that, the
  // next piece's leading line break would only end the line and the blank line would be lost. An
  // empty part adds nothing.
  for (std::string_view part : {synopsis, others.synopsis, options, others.section, rest, others.examples})
    text += part;
  return text;
}

}  // namespace bh
