// The platform a run of the door has, wired for the system being built: the
// same HostPlatform on each, declared by its own side.
#pragma once

#ifdef _WIN32
#include "host/windows/host_platform.h"
#else
#include "host/posix/host_platform.h"
#endif
