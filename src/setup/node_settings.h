// The settings of one node's control file as setup edits them, and the file's
// text both ways: the lines setup reads back and the lines it writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/bounded_text.h"

namespace bh {

struct NodeSettings {
  BoundedText<3> nodeText{"1"};
  BoundedText<50> sysopName;
  BoundedText<50> sysopFirst;
  BoundedText<50> sysopLast;
  BoundedText<50> bbsNameText;
  BoundedText<50> bbsTypeText;
  BoundedText<50> dropPathText;
  BoundedText<50> driverKeyword{"INTERNAL"};
  BoundedText<50> lockSpeedText;
  BoundedText<13> comportSetting;
  BoundedText<3> statusSetting{"ON"};
  BoundedText<2> statusForeText{"4"};
  BoundedText<2> statusBackText{"7"};
  BoundedText<3> directSetting{"YES"};
};

// "BH." + node.
std::string nodeFileName(const NodeSettings& settings);
// What line G shows for a driver keyword.
std::string_view driverDescription(std::string_view driverKeyword);
// Line B: the first name, and the last name after a space when there is one.
std::string sysopNameOf(const NodeSettings& settings);

// Applies a node file's text to the settings (a setting the file does not
// name keeps its value). False when a BBSTYPE or STATUS value is not one setup
// knows: setup then ends without a word.
bool applyNodeFile(std::string_view text, NodeSettings& settings);

// The file's text, CR LF line ends. existedBefore: the file was there before
// this write (the drop path line is then always written).
std::string nodeFileText(const NodeSettings& settings, bool existedBefore);

}  // namespace bh
