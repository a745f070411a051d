# The sources of the core library for the platform being built. Everything
# under src/ but the entry point, less the other platform's side: the Windows
# side lives in src/platform/windows, src/host/windows and src/monitor/windows;
# the POSIX side is the files named here.
file(GLOB_RECURSE BH_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM BH_CORE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp)

set(BH_POSIX_ONLY_SOURCES
    src/host/host_platform.cpp
    src/platform/host_file_lock.cpp
    src/platform/host_files.cpp
    src/platform/host_log_file.cpp
    src/platform/login_records.cpp
    src/platform/monitor_socket.cpp
    src/monitor/curses_monitor_screen.cpp
    src/platform/ncurses_terminal.cpp
    src/platform/poll_idle.cpp
    src/platform/stdio_sysop_terminal.cpp
    src/platform/terminal_keyboard.cpp
    src/platform/terminal_view.cpp
    src/platform/wake_slice.cpp
    src/platform/zeroed_pages.cpp
    src/platform/links/fd_link.cpp
    src/platform/links/handle_kind.cpp
    src/platform/links/hangup_signals.cpp
    src/platform/links/library_pages.cpp
    src/platform/links/link_open.cpp
    src/platform/links/serial_link.cpp
    src/platform/links/websocket_codec.cpp)

if(WIN32)
  foreach(source ${BH_POSIX_ONLY_SOURCES})
    list(REMOVE_ITEM BH_CORE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
else()
  list(FILTER BH_CORE_SOURCES EXCLUDE REGEX "/src/(platform|host|monitor)/windows/")
endif()
