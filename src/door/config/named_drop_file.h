// A drop file named on the command line (--dropfile=PATH): its kind comes
// from its file name, whatever the case, so the node needs no BBSTYPE or
// BBSDROP, nor a control file at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "door/config/door_info.h"

namespace bh {

struct DoorSettings;

struct NamedDropFile {
  std::string path;  // as given; empty without --dropfile
};

// The largest drop file read; the real ones are a few hundred bytes.
inline constexpr std::int64_t maxDropFileSize = 1 << 20;

// The BBS type a drop file's name (the last path component) stands for;
// PCBOARD.SYS is told apart by its record (start of the file). Nothing for
// a name the door does not read.
std::optional<BbsType> dropFileKind(std::string_view fileName, std::string_view start);

// With a named drop file: checks that it is a drop file the door can read
// and sets bbsType from its name. A missing file, a device, an empty or
// oversized file or an unknown name is a start-up failure. A folder (one
// that is there, or a name ending in a separator, or a name no drop file
// has) stands for the drop path as BBSDROP does, the control file's BBSTYPE
// naming the file in it; a missing folder is a start-up failure.
void applyNamedDropFile(DoorSettings& settings);

// The list of names shown when a name is not one of them.
extern const std::string_view knownDropFileNames;

}  // namespace bh
