// Any bytes as a control file (and, when the input starts with "/", its first
// line as a command-line switch): the reader ends normally or through the
// program's exit path, and what it leaves fits its fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/config/control_file.h"
#include "support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  bh::TestDoor d;
  d.ctx.args = {"1"};
  if (!input.empty() && input[0] == '/') {
    std::size_t end = input.find('\n');
    d.ctx.args.push_back(input.substr(0, end));
    input = end == std::string::npos ? std::string() : input.substr(end + 1);
  }
  d.files.put("BH.1", input);
  bh::runWithExitSteps(d.ctx.exit, [&ctx = d.ctx] { bh::readDoorInfo(ctx.settings, "BH.1"); });
  const bh::DoorInfo& door = d.ctx.door;
  if (door.bbsName.size() > 70 || door.sysopFirstName.size() > 30 || door.dropFilePath.size() > 255) __builtin_trap();
  // The last BBS type the reader can set is the door server's.
  if (static_cast<int>(door.bbsType) > static_cast<int>(bh::BbsType::server)) __builtin_trap();
  return 0;
}
