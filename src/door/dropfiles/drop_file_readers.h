// The readers behind readDropFile, one per drop-file layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bh {

struct DropFileReading;

void readDoorSys(DropFileReading& reading);
void readSfDoorsDat(DropFileReading& reading);
void readJumperDat(DropFileReading& reading);
void readTriBbsSys(DropFileReading& reading);
void readChainTxt(DropFileReading& reading);
void readInfoBbs(DropFileReading& reading);
void readCallInfoBbs(DropFileReading& reading);
void readDorinfo(DropFileReading& reading);
void readPcBoard12(DropFileReading& reading);
// The 14/15 layout; the RIP flag counts only for PCBoard 15.
void readPcBoard15(DropFileReading& reading, bool honourRip);

// A 4-byte single in Microsoft Binary Format, as PCBoard 12 stores its times.
double mbfSingle(const std::uint8_t bytes[4]);

}  // namespace bh
