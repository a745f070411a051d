// The stop after a failed open of a file the program cannot do without.
#include <string>

#include "context.h"
#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "door/io/local_writer.h"

namespace bh {

namespace {

constexpr int openFailedCode = 11;

}  // namespace

void checkOpenResult(Context& ctx, std::string_view name, bool opened) {
  if (opened) return;
  std::string n(name);
  localCodedWriteLine(ctx.screen, "`%\xFE Error: Opening " + n + " file... Please notify Sysop.");
  localCodedWriteLine(ctx.screen, "");
  localCodedWriteLine(ctx.screen, "`% \xFE" "Error: Opening " + n + " -- Exiting at Errorlevel 11");
  endProgram(openFailedCode);
}

}  // namespace bh
