// The monitor on Windows is not there yet: Windows offers no UNIX socket to
// serve it on, and the named pipe that would stand in for one is still to
// be built. The door says so once in its session log and plays on (the
// monitor command says so too: src/monitor/windows/monitor_command.cpp).
#include "platform/monitor_server.h"

namespace bh {

namespace {

constexpr const char* notThereYet = "the monitor is not there yet in the Windows door";

}  // namespace

struct MonitorServer::Link {};

MonitorServer::MonitorServer(const TextConsole& console, Idle& idle, MonitorLimits limits)
    : console_(console), idle_(idle), limits_(limits) {}

MonitorServer::~MonitorServer() = default;

std::optional<std::string> MonitorServer::open(const std::string&) { return std::string(notThereYet); }

// Nothing to wait for: no other door holds a name here.
bool MonitorServer::retry() { return false; }

void MonitorServer::present() {}

void MonitorServer::close() {}

std::uint8_t MonitorServer::takeKey() { return 0; }

}  // namespace bh
