// Where the whole-program tests find the door's program, and a copy of it
// that another user can run.
#pragma once

#include <string>

namespace bh::harness {

// The door's program: the one BH_DOOR_PROGRAM names (a build that lies
// elsewhere, such as in a folder only its owner may enter), else the
// build's own.
std::string doorProgram();

// A copy of the door's program in a folder of its own that every user may
// enter, for a run as another user: the build folder may lie where he
// cannot reach it (a checkout in a private folder). The copy goes with this
// object.
class ProgramCopy {
 public:
  ProgramCopy();
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  // Empty when no copy could be made.
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace bh::harness
