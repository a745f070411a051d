// The dialogue of one menu letter of setup.
#pragma once

namespace bh {

struct Context;
struct NodeSettings;

// Letters A, B, C, E, F, G, H, I, J, K. A may select another node, which is
// then opened.
void editSetting(Context& ctx, NodeSettings& settings, char letter);

// Loads the node's file, or creates it from the settings on the screen; then
// the menu is drawn.
void openNode(Context& ctx, NodeSettings& settings);
void readNodeFile(Context& ctx, NodeSettings& settings);
void writeNodeFile(Context& ctx, const NodeSettings& settings);

}  // namespace bh
