#include "setup/node_setup.h"

#include <charconv>
#include <string>

#include "door/config/door_info.h"
#include "door/config/node_argument.h"
#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "door/io/idle_wait.h"
#include "door/io/key_input.h"
#include "door/io/local_writer.h"
#include "door/io/screen.h"
#include "door/io/text_format.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"
#include "setup/node_settings.h"
#include "setup/setting_editor.h"
#include "setup/setup_screen.h"

namespace bh {

namespace {

// The node text as a number, or -1 when it is none.
int nodeValue(const std::string& text) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// "]" and "[": the next or previous node (one without a file becomes a copy
// of the node on the screen), refused with a word on row 21 where there is
// none.
void stepNode(NodeSetup& setup, NodeSettings& s, int step) {
  int value = nodeValue(s.nodeText.str());
  if (value < 0) {
    showSetupMessage(setup.screen, "`!Node " + s.nodeText.str() + " is not a number; choose a node with A.");
    return;
  }
  int next = value + step;
  if (next < 0) return;
  if (next > maxNodeNumber) {
    showSetupMessage(setup.screen, "`!Node " + std::to_string(maxNodeNumber) + " is the last node.");
    return;
  }
  s.nodeText = std::to_string(next);
  openNode(setup, s, true);
}

}  // namespace

FileSystem& NodeSetup::files() const { return dataFiles.files(); }

void runSetup(NodeSetup& setup) {
  TextConsole& console = setup.screen.console();
  console.clearWindow();
  setup.door.localMode = true;
  // Setup runs before the door layer: no status line and no caller timers.
  setup.door.statusLineOn = false;
  NodeSettings settings;

  console.gotoXY(1, 1);
  localCodedWriteLine(setup.screen, centreText("`%*** `@BRAMBLEHOLT SETUP`% ***", 78));
  localCodedWriteLine(setup.screen, "");
  openNode(setup, settings);
  console.gotoXY(1, 15);
  localCodedWriteLine(setup.screen, "`9  <`!]`9>`3  Next Node");
  localCodedWriteLine(setup.screen, "`9  <`![`9>`3  Previous Node");
  localCodedWriteLine(setup.screen, "`9  <`!Q`9>`3  Quit Setup");
  console.gotoXY(1, 19);
  localCodedWrite(setup.screen, "  `3I want to: ");

  const KeySet menuKeys = keySet("\rABCEFGHIJKQ[]");
  for (;;) {
    console.gotoXY(14, 19);
    std::uint8_t key = hotKey(setup.keyWait, menuKeys);
    localCodedWrite(setup.screen, std::string(1, static_cast<char>(key)));
    clearPromptArea(setup.screen);
    if (key == key::enter || key == 'Q') {
      writeNodeFile(setup, settings);
      // The terminal is left clean: the last screen stays only after a failure.
      console.clearWindow();
      flushBeforeWait(setup.keyWait);
      endProgram(0);
    }
    if (key == ']') {
      stepNode(setup, settings, +1);
    } else if (key == '[') {
      stepNode(setup, settings, -1);
    } else {
      editSetting(setup, settings, static_cast<char>(key));
    }
    writeNodeFile(setup, settings);
    eraseKeyEcho(setup.screen);
  }
}

}  // namespace bh
