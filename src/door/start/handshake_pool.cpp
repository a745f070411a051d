#include "door/start/handshake_pool.h"

#include "door/start/door_starting.h"
#include "door/dropfiles/server_caller.h"
#include "platform/files.h"

namespace bh {

std::string handshakePlaceName(int place) { return "BHSHAKE." + std::to_string(place); }

namespace {

// A free handshake place, held until the lock is let go; null when every
// one is held (or none can be made: the node pool then says why).
std::unique_ptr<FileLock> takeHandshakePlace(DoorStarting& run) {
  for (int place = 1; place <= handshakePlaces; ++place) {
    LockAttempt attempt = run.files().tryLockOwnFile(handshakePlaceName(place));
    if (attempt.lock) return std::move(attempt.lock);
  }
  return nullptr;
}

}  // namespace

void awaitCallerShown(DoorStarting& run) {
  LinkCaller caller;
  // A caller whose handshake came with his connection needs no place.
  if (callerShownWithin(run.reading, 0, caller)) return;
  const std::unique_ptr<FileLock> place = takeHandshakePlace(run);
  if (callerShownWithin(run.reading, place != nullptr ? handshakeWaitMs : placeLessWaitMs, caller)) return;
  callerNotShown(run.reading, caller,
                 place != nullptr ? std::string()
                                  : " Every one of the " + std::to_string(handshakePlaces) +
                                        " handshake places was taken, and it had a second.");
}

}  // namespace bh
