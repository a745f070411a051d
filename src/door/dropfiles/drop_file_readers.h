// The readers behind readDropFile, one per drop-file layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

struct Context;

void readDoorSys(Context& ctx);
void readSfDoorsDat(Context& ctx);
void readJumperDat(Context& ctx);
void readTriBbsSys(Context& ctx);
void readChainTxt(Context& ctx);
void readInfoBbs(Context& ctx);
void readCallInfoBbs(Context& ctx);
void readDorinfo(Context& ctx);
void readPcBoard12(Context& ctx);
// The 14/15 layout; the RIP flag counts only for PCBoard 15.
void readPcBoard15(Context& ctx, bool honourRip);

// A 4-byte single in Microsoft Binary Format, as PCBoard 12 stores its times.
double mbfSingle(const std::uint8_t bytes[4]);

}  // namespace bh
