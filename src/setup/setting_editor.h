// The dialogue of one menu letter of setup.
#pragma once

namespace bh {

struct NodeSetup;
struct NodeSettings;

// Letters A, B, C, E, F, G, H, I, J, K. A may select another node, which is
// then opened.
void editSetting(NodeSetup& setup, NodeSettings& settings, char letter);

// Loads the node's file over the door's own settings; then the menu is
// drawn. A node without a file shows what the door would use for it (its
// own settings and doorio.ctl's), written only once a setting is changed;
// stepped to from the node on the screen ("]" or "["), it becomes a copy of
// that node less its drop path (each node has its own), which the next
// write makes its file.
void openNode(NodeSetup& setup, NodeSettings& settings, bool steppedFromShown = false);
void readNodeFile(NodeSetup& setup, NodeSettings& settings);
// Writes the node's file when the settings differ from what it holds, and
// says so on the message row when the write made the file.
void writeNodeFile(NodeSetup& setup, NodeSettings& settings);

}  // namespace bh
