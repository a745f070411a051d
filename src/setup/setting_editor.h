// The dialogue of one menu letter of setup.
#pragma once

namespace bh {

struct Context;
struct NodeSettings;

// Letters A, B, C, E, F, G, H, I, J, K. A may select another node, which is
// then opened.
void editSetting(Context& ctx, NodeSettings& settings, char letter);

// Loads the node's file over the door's own settings, or, for a node without
// one, shows what the door would use (its own settings and doorio.ctl's);
// then the menu is drawn. Nothing is written.
void openNode(Context& ctx, NodeSettings& settings);
void readNodeFile(Context& ctx, NodeSettings& settings);
// Writes the node's file when the settings differ from what it holds, and
// says so on the message row when the write made the file.
void writeNodeFile(Context& ctx, NodeSettings& settings);

}  // namespace bh
