// The sysop's terminal on standard I/O, on Windows: questions only on a
// console, and the user the door runs as by Windows' name for him.
#include <windows.h>

#include "platform/stdio_sysop_terminal.h"
#include "platform/windows/win_text.h"

namespace bh {

bool StdioSysopTerminal::canAsk() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::string StdioSysopTerminal::who() {
  wchar_t name[256];
  DWORD size = 256;
  return GetUserNameW(name, &size) && size > 0 ? win::narrow(std::wstring_view(name, size - 1)) : "this user";
}

}  // namespace bh
