// DOOR32.SYS, the drop file of today's BBS packages.
#pragma once

namespace bh {

struct DropFileReading;

void readDoor32Sys(DropFileReading& reading);

}  // namespace bh
