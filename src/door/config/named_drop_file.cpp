/*
 * Settles where the drop file named by --dropfile lies and which BbsType is to read it. A path
 * that stands for a folder keeps the control file's BBSTYPE and only moves dropFilePath there, so
 * that file must have been read first. A path that names a file sets bbsType from the file's name
 * and, for PCBOARD.SYS, from its content. What cannot be used ends the program with a notice.
 * Afterwards namedDropFile.path is empty for a folder and still set for a file.
 */
#include "door/config/named_drop_file.h"

#include "door/config/door_settings.h"
#include "door/config/bbs_types.h"
#include "door/run/program_exit.h"
#include "door/config/upper_text.h"
#include "platform/files.h"

namespace bh {

namespace {

// The 14/15 record has the graphics flag Y, N or 7 at offset 11, where the
// 12.x record holds the second character of its speed code (12, 24, 96, L).
BbsType pcBoardKind(std::string_view start) {
  // The offset counts from 0, so at least 12 bytes are needed; a shorter or empty start counts as
  // pcb12.
  constexpr std::size_t graphicsFlag = 11;
  if (start.size() > graphicsFlag && std::string_view("YN7").find(start[graphicsFlag]) != std::string_view::npos)
    return BbsType::pcb14;
  return BbsType::pcb12;
}

// A path that ends in a separator gives an empty name.
std::string lastComponent(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// It does not return, which is why the refusing cases of the switch below need no break.
[[noreturn]] void refuse(DoorSettings& settings, const std::string& message) {
  settings.notices.failure(message);
  endProgram(0);
}

// The path stands for a folder: one is there, it ends in a separator, or
// nothing is there and its name is no drop file's.
bool namesFolder(DoorSettings& settings, const std::string& path) {
  // The path must not be empty, because back() is called on it; applyNamedDropFile returns before
  // that can happen.
  if (settings.files().isDirectory(path) || path.back() == '/' || path.back() == '\\') return true;
  // With nothing on disk, "/bbs/node1" is treated as a folder and "/bbs/node1/door.sys" as a file,
  // so each is reported missing as what it was meant to be.
  return !settings.files().exists(path) && !dropFileKind(lastComponent(path), "").has_value();
}

// A folder is taken as BBSDROP takes it: the control file's BBSTYPE names
// the drop file in it.
void takeDropFolder(DoorSettings& settings, const std::string& path) {
  // This form is for the messages only. The loop stops at one character so that "/" is still
  // shown.
  std::string full = settings.files().resolve(path);
  while (full.size() > 1 && (full.back() == '/' || full.back() == '\\')) full.pop_back();
  if (!settings.files().isDirectory(path)) refuse(settings, "The drop file's folder " + full + " does not exist");
  const BbsType type = settings.door.bbsType;
  if (bbsTypeFacts(type).dropFile.empty())
    refuse(settings, "--dropfile= names the folder " + full + ", and BBSTYPE " + bbsTypeName(type) +
                    " reads no drop file: set BBSTYPE in the control file to the kind the BBS writes, or name the "
                    "drop file itself");
  // The path must be stored before the clear that follows: the parameter refers to
  // namedDropFile.path itself and is empty after it.
  settings.door.dropFilePath = path.back() == '/' || path.back() == '\\' ? path : path + "/";
  settings.namedDropFile.path.clear();
}

}  // namespace

const std::string_view knownDropFileNames =
    "DOOR.SYS, DOOR32.SYS, DORINFOn.DEF, PCBOARD.SYS, CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT, JUMPER.DAT, "
    "TRIBBS.SYS or INFO.BBS";

// The name alone decides, in either case of letters; start matters only for telling the two
// PCBoard records apart. Callers that just ask whether a name is known pass an empty start.
std::optional<BbsType> dropFileKind(std::string_view fileName, std::string_view start) {
  const std::optional<BbsType> type = bbsTypeOfDropFileName(upperText(lastComponent(fileName)));
  if (type == BbsType::pcb12) return pcBoardKind(start);
  return type;
}

void applyNamedDropFile(DoorSettings& settings) {
  const std::string& path = settings.namedDropFile.path;
  if (path.empty()) return;
  if (namesFolder(settings, path)) return takeDropFolder(settings, path);
  const std::string name = lastComponent(path);
  if (!dropFileKind(name, "").has_value())
    refuse(settings, "Unknown kind of drop file " + name + " (the name must be " + std::string(knownDropFileNames) + ")");
  const std::string full = settings.files().resolve(path);
  const FileFacts facts = settings.files().facts(path);
  switch (facts.kind) {
    case FileFacts::Kind::missing: refuse(settings, "Cannot find the drop file " + full);
    case FileFacts::Kind::folder: refuse(settings, "The drop file " + full + " is a folder");
    case FileFacts::Kind::other: refuse(settings, "The drop file " + full + " is not a plain file");
    case FileFacts::Kind::regular: break;
  }
  if (facts.size == 0) refuse(settings, "The drop file " + full + " is empty");
  if (facts.size > maxDropFileSize)
    refuse(settings, "The drop file " + full + " is too large for one (" + std::to_string(facts.size) + " bytes)");
  std::string start;
  // Only this name needs its content read. If the read fails, start stays empty and the kind is
  // pcb12.
  if (upperText(name) == "PCBOARD.SYS") start = settings.files().readAll(path).value_or("");
  // The result holds a value because the same name passed the check above, and start cannot turn a
  // known name into an unknown one.
  settings.door.bbsType = *dropFileKind(name, start);
}

}  // namespace bh
