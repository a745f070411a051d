# The sources of the core library for the platform being built. Everything
# under src/ but the entry point, less the other platform's side: each
# platform's own files live in a folder named for it (src/platform/posix and
# src/platform/windows, src/host/posix and src/host/windows, src/monitor/posix
# and src/monitor/windows).
file(GLOB_RECURSE BH_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM BH_CORE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp)

if(WIN32)
  list(FILTER BH_CORE_SOURCES EXCLUDE REGEX "/src/(platform|host|monitor)/posix/")
else()
  list(FILTER BH_CORE_SOURCES EXCLUDE REGEX "/src/(platform|host|monitor)/windows/")
endif()
