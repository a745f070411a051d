// The door server's systemd units as they ship: systemd's own checker finds
// nothing to say about them, and they serve what the door expects.
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "door/start/handshake_pool.h"
#include "door/start/node_pool.h"
#include "support/file_bytes.h"

namespace bh::harness {
namespace {

namespace fs = std::filesystem;

// Searching resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty: an empty one matches at every
// position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The value of every line "key=value" of the unit, in order.
std::vector<std::string> values(const std::string& unit, const std::string& key) {
  std::vector<std::string> found;
  std::istringstream in(unit);
  // The key must start the line and be followed directly by "=", so comments and longer key names
  // don't count: for "User", the line "User=brambleholt" gives "brambleholt". Repeated keys give
  // one entry each.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) found.push_back(line.substr(key.size() + 1));
  return found;
}

struct UnitKind {
  const char* kind;  // rlogin, telnet or web
  const char* port;
  const char* link;  // what the door speaks on the connection
};

class ServerUnits : public ::testing::TestWithParam<UnitKind> {};

TEST_P(ServerUnits, PassSystemdsCheckAndStartOneDoorPerConnection) {
  const UnitKind& k = GetParam();
  const fs::path shipped = fs::path(BH_DATA_DIR) / "systemd";
  const std::string socketName = std::string("brambleholt-") + k.kind + ".socket";
  const std::string serviceName = std::string("brambleholt-") + k.kind + "@.service";

  char tmpl[] = "/tmp/bh-units-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const std::string socket = fileBytes(shipped / socketName);
  // The service as installed, with this build's door in the place of the installed one.
  const std::string service = replaced(replaced(fileBytes(shipped / (serviceName + ".in")), "@BH_DOOR@", BH_DOOR_BINARY),
                                       "@BH_SERVER_DIR@", "/var/lib/brambleholt");
  std::ofstream(dir / socketName) << socket;
  std::ofstream(dir / serviceName) << service;

  const std::string command = "cd " + dir.string() + " && systemd-analyze verify --man=no ./" + socketName +
                              " ./" + serviceName + " 2>&1";
  std::string said;
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
  const int status = pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_EQ(said, "") << "every warning counts";
  fs::remove_all(dir);

  EXPECT_EQ(values(socket, "Accept"), std::vector<std::string>{"yes"});
  EXPECT_EQ(values(socket, "ListenStream"), std::vector<std::string>{std::string("127.0.0.1:") + k.port})
      << "loopback only unless the sysop says otherwise";
  // Room for every node and every handshake place at once; one address may
  // fill every node (a BBS's callers all come from it) but not all the room.
  const auto number = [&](const char* key) {
    const auto v = values(socket, key);
    return v.size() == 1 ? std::stoi(v[0]) : -1;
  };
  EXPECT_GE(number("MaxConnections"), lastPoolNode + handshakePlaces);
  EXPECT_GT(number("MaxConnectionsPerSource"), lastPoolNode);
  EXPECT_LE(number("MaxConnectionsPerSource"), number("MaxConnections") / 2);
  EXPECT_EQ(values(service, "ExecStart"),
            std::vector<std::string>{std::string(BH_DOOR_BINARY) + " --node=auto --link=stdio," + k.link});
  EXPECT_EQ(values(service, "User"), std::vector<std::string>{"brambleholt"});
  EXPECT_EQ(values(service, "StandardInput"), std::vector<std::string>{"socket"});
  EXPECT_EQ(values(service, "StandardOutput"), std::vector<std::string>{"socket"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServerUnits,
                         ::testing::Values(UnitKind{"rlogin", "513", "rlogin"}, UnitKind{"telnet", "2323", "telnet"},
                                           UnitKind{"web", "8023", "websocket"}),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace bh::harness
