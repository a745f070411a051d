#include "door/config/named_drop_file.h"

#include "context.h"
#include "door/config/bbs_types.h"
#include "door/config/control_file.h"
#include "door/config/upper_text.h"
#include "platform/files.h"

namespace bh {

namespace {

// The 14/15 record has the graphics flag Y, N or 7 at offset 11, where the
// 12.x record holds the second character of its speed code (12, 24, 96, L).
BbsType pcBoardKind(std::string_view start) {
  constexpr std::size_t graphicsFlag = 11;
  if (start.size() > graphicsFlag && std::string_view("YN7").find(start[graphicsFlag]) != std::string_view::npos)
    return BbsType::pcb14;
  return BbsType::pcb12;
}

std::string lastComponent(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

[[noreturn]] void refuse(Context& ctx, const std::string& message) {
  showStartupError(ctx, message);
  endProgram(0);
}

// The path stands for a folder: one is there, it ends in a separator, or
// nothing is there and its name is no drop file's.
bool namesFolder(Context& ctx, const std::string& path) {
  if (ctx.files().isDirectory(path) || path.back() == '/' || path.back() == '\\') return true;
  return !ctx.files().exists(path) && !dropFileKind(lastComponent(path), "").has_value();
}

// A folder is taken as BBSDROP takes it: the control file's BBSTYPE names
// the drop file in it.
void takeDropFolder(Context& ctx, const std::string& path) {
  std::string full = ctx.files().resolve(path);
  while (full.size() > 1 && (full.back() == '/' || full.back() == '\\')) full.pop_back();
  if (!ctx.files().isDirectory(path)) refuse(ctx, "The drop file's folder " + full + " does not exist");
  const BbsType type = ctx.door.bbsType;
  if (bbsTypeFacts(type).dropFile.empty())
    refuse(ctx, "--dropfile= names the folder " + full + ", and BBSTYPE " + bbsTypeName(type) +
                    " reads no drop file: set BBSTYPE in the control file to the kind the BBS writes, or name the "
                    "drop file itself");
  ctx.door.dropFilePath = path.back() == '/' || path.back() == '\\' ? path : path + "/";
  ctx.namedDropFile.path.clear();
}

}  // namespace

const std::string_view knownDropFileNames =
    "DOOR.SYS, DOOR32.SYS, DORINFOn.DEF, PCBOARD.SYS, CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT, JUMPER.DAT, "
    "TRIBBS.SYS or INFO.BBS";

std::optional<BbsType> dropFileKind(std::string_view fileName, std::string_view start) {
  const std::optional<BbsType> type = bbsTypeOfDropFileName(upperText(lastComponent(fileName)));
  if (type == BbsType::pcb12) return pcBoardKind(start);
  return type;
}

void applyNamedDropFile(Context& ctx) {
  const std::string& path = ctx.namedDropFile.path;
  if (path.empty()) return;
  if (namesFolder(ctx, path)) return takeDropFolder(ctx, path);
  const std::string name = lastComponent(path);
  if (!dropFileKind(name, "").has_value())
    refuse(ctx, "Unknown kind of drop file " + name + " (the name must be " + std::string(knownDropFileNames) + ")");
  const std::string full = ctx.files().resolve(path);
  const FileFacts facts = ctx.files().facts(path);
  switch (facts.kind) {
    case FileFacts::Kind::missing: refuse(ctx, "Cannot find the drop file " + full);
    case FileFacts::Kind::folder: refuse(ctx, "The drop file " + full + " is a folder");
    case FileFacts::Kind::other: refuse(ctx, "The drop file " + full + " is not a plain file");
    case FileFacts::Kind::regular: break;
  }
  if (facts.size == 0) refuse(ctx, "The drop file " + full + " is empty");
  if (facts.size > maxDropFileSize)
    refuse(ctx, "The drop file " + full + " is too large for one (" + std::to_string(facts.size) + " bytes)");
  std::string start;
  if (upperText(name) == "PCBOARD.SYS") start = ctx.files().readAll(path).value_or("");
  ctx.door.bbsType = *dropFileKind(name, start);
}

}  // namespace bh
