// The reader of BBS type LOCAL, which the drop-file readers reach through
// their handle.
#pragma once

namespace bh {

struct Context;

void localLogon(Context& ctx);

}  // namespace bh
