# The sources of the core library for the platform being built. Everything
# under src/ but the entry point, less the other platform's side: each
# platform's own files live in a folder named for it (src/platform/posix and
# src/platform/windows, src/host/posix and src/host/windows, src/monitor/windows),
# and the rest of src/monitor, the sysop's monitor on the door's UNIX socket,
# is POSIX's as well.
file(GLOB_RECURSE BH_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM BH_CORE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp)

if(WIN32)
  # The monitor's program (src/monitor) talks to the door's UNIX socket;
  # src/monitor/windows says it is not there yet.
  list(FILTER BH_CORE_SOURCES EXCLUDE REGEX "/src/monitor/[^/]+$")
  list(FILTER BH_CORE_SOURCES EXCLUDE REGEX "/src/(platform|host)/posix/")
else()
  list(FILTER BH_CORE_SOURCES EXCLUDE REGEX "/src/(platform|host|monitor)/windows/")
endif()
