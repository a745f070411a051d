// Before the first screen: what the caller's terminal is. First RIP, as the
// design asks it (the drop file's word, else the RIP probe; a door server's
// caller whose terminal type cannot be a RIP terminal is not asked, so he
// starts at once); then the character set: the one --charset=cp437 or utf8
// names, else the terminal type's, else with --charset=auto the probe's
// answer, else CP437. One line of the session log says what was found and why.
#pragma once

namespace bh {

struct Context;

void probeCallerTerminal(Context& ctx);

}  // namespace bh
