// The BBS's drop file (or the local logon): who the caller is.
#pragma once

namespace bh {

struct Context;

void readDropFile(Context& ctx);
void localLogon(Context& ctx);

}  // namespace bh
