#include "records/save_at_exit.h"

#include "context.h"
#include "door/run/program_exit.h"
#include "records/records_state.h"
#include "records/score_file.h"

namespace bh {

namespace {

void saveAtExit(Context& ctx) {
  // A record that was never read holds nothing of the player's: saving it
  // would overwrite his total with zeros.
  if (!ctx.records.recordLoaded) return;
  try {
    savePlayerRecord(ctx);
  } catch (const ProgramExit& stop) {
    ctx.exit.exitCode = stop.code;  // the save's own message is out; the log still follows
  } catch (const RunTimeFailure& failure) {
    noteRunTimeFailure(ctx.exit, failure);
  }
}

}  // namespace

void installRecordSave(Context& ctx) { installExitStep(ctx.exit, [&ctx] { saveAtExit(ctx); }); }

}  // namespace bh
