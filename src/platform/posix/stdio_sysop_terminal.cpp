// The sysop's terminal on POSIX: questions only on a terminal, and the
// user by his login name.
#include "platform/stdio_sysop_terminal.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace bh {

namespace {

std::string userName(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

}  // namespace

bool StdioSysopTerminal::canAsk() { return ::isatty(STDIN_FILENO) == 1; }

std::string StdioSysopTerminal::who() {
  std::string user = userName(::geteuid());
  // sudo names the user who asked for it; the log keeps both.
  if (const char* sudoUser = std::getenv("SUDO_USER"); sudoUser != nullptr && *sudoUser != '\0' && user != sudoUser)
    user += " (sudo by " + std::string(sudoUser) + ")";
  return user;
}

}  // namespace bh
