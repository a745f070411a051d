// The reader of BBS type LOCAL, which the drop-file readers reach through
// their handle.
#pragma once

namespace bh {

struct DoorStarting;

void localLogon(DoorStarting& run);

}  // namespace bh
