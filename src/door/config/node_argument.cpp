#include "door/config/node_argument.h"

#include "door/config/whole_number.h"

namespace bh {

namespace {
constexpr std::size_t nodeTextWidth = 3;
}

NodeArgument parseNodeArgument(std::string_view firstParameter) {
  NodeArgument node;
  if (firstParameter.size() == 2 && firstParameter[0] == '/' &&
      (firstParameter[1] == 'L' || firstParameter[1] == 'l')) {
    node.local = true;
    node.nodeText.assign(1, '0');  // assign(const char*) trips a false GCC 12 -Wrestrict
    return node;
  }
  node.nodeText = std::string(firstParameter.substr(0, nodeTextWidth));
  auto value = wholeNumber(node.nodeText);
  // A node that is no number ("abc") is refused as one out of range is: it
  // would name a control file BH.abc that no setup writes.
  if (!value || *value < 0 || *value > maxNodeNumber) {
    node.valid = false;
    return node;
  }
  node.nodeNumber = static_cast<int>(*value);
  return node;
}

std::string nodeRefusalText(const NodeArgument& node) {
  return "Invalid node number " + node.nodeText + ": the node must be 0 to 255.";
}

}  // namespace bh
