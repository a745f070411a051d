// The player's record saved as one of the steps the door runs at the end.
#pragma once

namespace bh {

struct PlayerRecords;

// Installs the save. Installed after the error log's step, it runs before it;
// a save that fails ends with its code and message, and the log and the
// remaining steps still run.
void installRecordSave(PlayerRecords& player);

}  // namespace bh
