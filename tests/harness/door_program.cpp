/*
 * Picks the program that the tests run and, for a run as another user, keeps a copy of it in a
 * temporary folder that lives as long as the object.
 */
#include "harness/door_program.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace bh::harness {

namespace fs = std::filesystem;

std::string doorProgram() {
  const char* named = std::getenv("BH_DOOR_PROGRAM");
  return named != nullptr && *named != '\0' ? std::string(named) : std::string(BH_DOOR_BINARY);
}

ProgramCopy::ProgramCopy() {
  std::string folder = (fs::temp_directory_path() / "bh-program-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return;
  folder_ = folder;
  std::error_code error;
  // mkdtemp makes a folder that only its owner may enter, so the rights are widened before the
  // copy is made.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec, error);
  const std::string path = (fs::path(folder_) / "brambleholt").string();
  if (!error && fs::copy_file(doorProgram(), path, error)) path_ = path;
}

ProgramCopy::~ProgramCopy() {
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

}  // namespace bh::harness
