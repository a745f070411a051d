// "/S": the full-screen setup that writes the per-node control files.
#pragma once

namespace bh {

struct Context;

[[noreturn]] void runSetup(Context& ctx);

}  // namespace bh
