/*
 * Checks how the first command-line parameter becomes a node: /L in either case is a local game, a
 * number up to 255 is that node, and other text is refused with valid false and nodeNumber 0.
 * nodeText keeps the first three characters even of a refused parameter, which is what the refusal
 * message needs.
 */
#include "door/config/node_argument.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace bh {
namespace {

struct NodeCase {
  const char* parameter;
  const char* nodeText;
  bool local;
  bool valid;
  // 0 stands for a local game as well as for a refusal, so the number means nothing without local
  // and valid.
  int nodeNumber;
};

class NodeArgumentTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NodeArgumentTest, ReadsTheFirstParameter) {
  const NodeCase& c = GetParam();
  NodeArgument node = parseNodeArgument(c.parameter);
  EXPECT_EQ(node.nodeText, c.nodeText);
  EXPECT_EQ(node.local, c.local);
  EXPECT_EQ(node.valid, c.valid);
  EXPECT_EQ(node.nodeNumber, c.nodeNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, NodeArgumentTest,
    ::testing::Values(NodeCase{"/L", "0", true, true, 0}, NodeCase{"/l", "0", true, true, 0},
                      NodeCase{"7", "7", false, true, 7},
                      NodeCase{"12345", "123", false, true, 123},  // cut to three
                      // no number is no node, as one out of range is none
                      NodeCase{"", "", false, false, 0}, NodeCase{"ab", "ab", false, false, 0},
                      NodeCase{"1a", "1a", false, false, 0}, NodeCase{" 5", " 5", false, true, 5},
                      NodeCase{"255", "255", false, true, 255},
                      NodeCase{"256", "256", false, false, 0},
                      NodeCase{"999", "999", false, false, 0},
                      NodeCase{"-1", "-1", false, false, 0},
                      NodeCase{"/LX", "/LX", false, false, 0}),
    [](const ::testing::TestParamInfo<NodeCase>& info) {
      // "/L" and "/l" differ only in case; the slash is spelt out.
      std::string text = info.param.parameter;
      if (text.starts_with('/')) text = "slash " + text.substr(1);
      return testing::caseName(text);
    });

// The number must come from nodeText, because nodeNumber is already 0 for the refused 300.
TEST(NodeRefusalText, NamesTheNodeAndTheRange) {
  EXPECT_EQ(nodeRefusalText(parseNodeArgument("300")),
            "Invalid node number 300: the node must be 0 to 255.");
}

}  // namespace
}  // namespace bh
