// DOOR32.SYS, the drop file of today's BBS packages.
#pragma once

namespace bh {

struct Context;

void readDoor32Sys(Context& ctx);

}  // namespace bh
