// The stop after a failed open of a file the program cannot do without.
#include <string>

#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "door/io/local_writer.h"

namespace bh {

namespace {

constexpr int openFailedCode = 11;

}  // namespace

void checkOpenResult(Screen& screen, std::string_view name, bool opened) {
  if (opened) return;
  std::string n(name);
  localCodedWriteLine(screen, "`%\xFE Error: Opening " + n + " file... Please notify Sysop.");
  localCodedWriteLine(screen, "");
  localCodedWriteLine(screen, "`% \xFE" "Error: Opening " + n + " -- Exiting at Errorlevel 11");
  endProgram(openFailedCode);
}

}  // namespace bh
