// `brambleholt --monitor NODE`: this terminal attached to the node's door,
// drawing its 80 x 25 console with the local view's own drawing (cells only:
// nothing the caller or the door sends reaches the terminal as it stands)
// and sending the keys typed here as the node's local keyboard. Ctrl-]
// detaches and leaves the door playing; SIGTERM and SIGHUP do the same.
#pragma once

namespace bh {

// The result is the program's exit code.
int attachToNode(int node);

}  // namespace bh
