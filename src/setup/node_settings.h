// The settings of one node's control file as setup edits them, and the file's
// text both ways: the lines setup reads back and the lines it writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bounded_text.h"

namespace bh {

// The initial values are the door's own settings for a control file that
// names nothing, so a file setup writes means what the door would do
// without it (the drop file in the door's folder, a local BBS), but for the
// status line's colours: setup's own red on grey (4 on 7).
struct NodeSettings {
  BoundedText<3> nodeText{"1"};
  BoundedText<50> sysopName;
  BoundedText<50> sysopFirst;
  BoundedText<50> sysopLast;
  BoundedText<50> bbsNameText{"Brambleholt BBS"};
  BoundedText<50> bbsTypeText{"LOCAL"};
  BoundedText<50> dropPathText;
  BoundedText<50> driverKeyword{"INTERNAL"};
  BoundedText<50> lockSpeedText{"0"};
  BoundedText<13> comportSetting{";COMPORT"};
  BoundedText<3> statusSetting{"ON"};
  BoundedText<2> statusForeText{"4"};
  BoundedText<2> statusBackText{"7"};
  BoundedText<3> directSetting{"YES"};
  // The node's file as setup last read or wrote it, in the form setup
  // writes it (for a node without a file: as it would be written now). A
  // file is written only when the settings no longer match it.
  std::string savedText;
};

// "BH." + node.
std::string nodeFileName(const NodeSettings& settings);
// What line G shows for a driver keyword.
std::string_view driverDescription(std::string_view driverKeyword);
// Line B: the first name, and the last name after a space when there is one.
std::string sysopNameOf(const NodeSettings& settings);

// Applies a node file's text to the settings (a setting the file does not
// name keeps its value). False when a BBSTYPE or STATUS value is not one setup
// knows: setup then ends without a word. A node file's first line is its
// title; doorio.ctl has none (withTitle false).
bool applyNodeFile(std::string_view text, NodeSettings& settings, bool withTitle = true);

// The node text names a node the door accepts: 0 to 255, in digits (only
// the first three characters count, as on the door's command line).
bool isNodeText(std::string_view text);

// The file's text, CR LF line ends. existedBefore: the file was there before
// this write (the drop path line is then always written).
std::string nodeFileText(const NodeSettings& settings, bool existedBefore);

}  // namespace bh
