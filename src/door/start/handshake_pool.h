// A door server's connections still shaking hands. A door started with
// --node=auto takes a node only once its caller has shown he is one (see
// callerShown: a complete rlogin handshake, a telnet caller's first answer
// or key, whatever a link kind asks of him), so connections that never get
// that far cannot fill the node pool. Until then each holds one of a few
// handshake places, kernel locks on "BHSHAKE.<n>" like the nodes' own, for
// at most handshakeWaitMs; once every place is held a newcomer is given only
// placeLessWaitMs, time enough for a real caller whose handshake is already
// on its way, so a flood of idle connections costs each of them a second
// and never a real caller his turn.
#pragma once

#include <memory>
#include <string>

namespace bh {

struct DoorStarting;
class FileLock;

inline constexpr int handshakePlaces = 32;
inline constexpr int placeLessWaitMs = 1000;

std::string handshakePlaceName(int place);

// Waits until the caller on the link has shown he is one, holding a
// handshake place meanwhile, and gives the place back. A caller who fails
// the handshake, leaves, or is not shown in his time ends the door as a
// lost carrier, logged, having taken no node.
void awaitCallerShown(DoorStarting& run);

}  // namespace bh
