#include "records/save_at_exit.h"

#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "records/player_records.h"
#include "records/records_state.h"
#include "records/score_file.h"

namespace bh {

namespace {

void saveAtExit(PlayerRecords& player) {
  // A record that was never read holds nothing of the player's: saving it
  // would overwrite his total with zeros.
  if (!player.records.recordLoaded) return;
  try {
    savePlayerRecord(player);
  } catch (const ProgramExit& stop) {
    player.files.exit.exitCode = stop.code;  // the save's own message is out; the log still follows
  } catch (const RunTimeFailure& failure) {
    noteRunTimeFailure(player.files.exit, failure);
  }
}

}  // namespace

void installRecordSave(PlayerRecords& player) {
  installExitStep(player.files.exit, [&player] { saveAtExit(player); });
}

}  // namespace bh
