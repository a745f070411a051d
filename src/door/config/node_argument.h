// The node named by the first command-line parameter.
#pragma once

#include <string>
#include <string_view>

namespace bh {

inline constexpr int maxNodeNumber = 255;  // the node number is one byte

struct NodeArgument {
  std::string nodeText;   // at most 3 characters; "0" for /L
  bool local = false;     // "/L" in any case
  bool valid = true;      // false: not a number, or one above 255 or below 0
  int nodeNumber = 0;     // numeric value of nodeText, 0 when not a number
};

NodeArgument parseNodeArgument(std::string_view firstParameter);
// What the local screen shows when the node is refused (valid == false).
std::string nodeRefusalText(const NodeArgument& node);

}  // namespace bh
