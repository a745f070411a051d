#include "maintenance/player_edits.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "context.h"
#include "maintenance/record_merge.h"
#include "maintenance/tool_run.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"

namespace bh {

namespace {

struct Found {
  std::int64_t index = -1;
  ScoreRecord record;
};

std::optional<Found> find(OpenFile& file, const std::string& key) {
  Found f;
  f.index = findScoreRecord(file, key, &f.record);
  if (f.index < 0) return std::nullopt;
  return f;
}

std::optional<Found> lookUp(ToolRun& run, const std::string& key) {
  std::optional<Found> f;
  sharedFileAccess(run.ctx, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) { f = find(file, key); });
  return f;
}

void writeScoreRecord(OpenFile& file, std::int64_t index, const ScoreRecord& r) {
  auto bytes = encodeScoreRecord(r);
  writeRecord(file, scoreRecordSize, index, bytes.data());
}

// The name as given, refused when nothing is left of it once cleaned.
std::optional<std::string> keyOf(ToolRun& run, const std::string& typed) {
  std::string key = typedName(typed);
  if (key.empty()) {
    complain(run, std::string(1, '"').append(shownName(typed)).append("\" names no player"));
    return std::nullopt;
  }
  return key;
}

int noPlayer(ToolRun& run, const std::string& key) {
  complain(run, "no player " + shownName(key) + " in " + std::string(scoreFileName));
  return toolRefused;
}

int goneMeanwhile(ToolRun& run, const std::string& key) {
  complain(run, shownName(key) + " left " + std::string(scoreFileName) + " meanwhile; nothing changed");
  return toolRefused;
}

// One change to one player's record, made under the lock on the record as
// the file holds it then; change returns the line that says what it did,
// or nothing when it may not be made after all.
using Change = std::function<std::optional<std::string>(OpenFile&, const Found&)>;

int changeOnePlayer(ToolRun& run, const std::string& key, const std::function<std::string(const Found&)>& question,
                    const Change& change) {
  const auto before = lookUp(run, key);
  if (!before) return noPlayer(run, key);
  if (!confirmed(run, question(*before))) return toolRefused;
  bool found = false;
  std::optional<std::string> done;
  sharedFileAccess(run.ctx, sharedScoreFile, OpenMode::readWrite, [&](OpenFile& file) {
    std::optional<Found> now = find(file, key);
    if (!now) return;
    found = true;
    done = change(file, *now);
  });
  if (!found) return goneMeanwhile(run, key);
  if (!done) return toolRefused;
  logChange(run, *done);
  say(run, *done);
  return toolDone;
}

}  // namespace

int removePlayer(ToolRun& run, const std::string& name) {
  const auto key = keyOf(run, name);
  if (!key) return toolUsageError;
  return changeOnePlayer(
      run, *key, [](const Found& f) { return "Remove " + describe(f.record) + "?"; },
                         [](OpenFile& file, const Found& now) -> std::optional<std::string> {
                           removeRecord(file, scoreRecordSize, now.index);
                           return "removed " + describe(now.record);
                         });
}

int resetPlayer(ToolRun& run, const std::string& name) {
  const auto key = keyOf(run, name);
  if (!key) return toolUsageError;
  return changeOnePlayer(
      run, *key, [](const Found& f) { return "Reset " + describe(f.record) + " to 0 points, 0 games?"; },
                         [](OpenFile& file, const Found& now) -> std::optional<std::string> {
                           writeScoreRecord(file, now.index, ScoreRecord{now.record.playerName, 0, 0});
                           return "reset " + describe(now.record) + " to 0 points, 0 games";
                         });
}

int renamePlayer(ToolRun& run, const std::string& from, const std::string& to) {
  const auto oldKey = keyOf(run, from);
  const auto newKey = keyOf(run, to);
  if (!oldKey || !newKey) return toolUsageError;
  // The new name may be the old one's own (written differently, or cleaned).
  const auto taken = [&](OpenFile& file, std::int64_t oldIndex) {
    std::optional<Found> other = find(file, *newKey);
    return other && other->index != oldIndex;
  };
  const std::string refusal = shownName(*newKey) + " is a player already; --merge=" + shownName(*oldKey) + "," +
                              shownName(*newKey) + " joins the two";
  std::optional<Found> before;
  bool refused = false;
  sharedFileAccess(run.ctx, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) {
    before = find(file, *oldKey);
    refused = before && taken(file, before->index);
  });
  if (!before) return noPlayer(run, *oldKey);
  if (refused) {
    complain(run, refusal);
    return toolRefused;
  }
  // The record holds the new name already (the same name, written
  // differently): nothing to write, and no change to log.
  if (before->record.playerName == *newKey) {
    say(run, describe(before->record) + " has that name already; nothing changed");
    return toolDone;
  }
  return changeOnePlayer(
      run, *oldKey, [&](const Found& f) { return "Rename " + describe(f.record) + " to " + shownName(*newKey) + "?"; },
                         [&](OpenFile& file, const Found& now) -> std::optional<std::string> {
                           if (taken(file, now.index)) {
                             complain(run, refusal);
                             return std::nullopt;
                           }
                           writeScoreRecord(file, now.index,
                                            ScoreRecord{*newKey, now.record.totalPoints, now.record.gamesPlayed});
                           return "renamed " + describe(now.record) + " to " + shownName(*newKey);
                         });
}

int mergePlayers(ToolRun& run, const std::string& from, const std::string& into) {
  const auto fromKey = keyOf(run, from);
  const auto intoKey = keyOf(run, into);
  if (!fromKey || !intoKey) return toolUsageError;
  std::optional<Found> source, target;
  sharedFileAccess(run.ctx, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) {
    source = find(file, *fromKey);
    target = find(file, *intoKey);
  });
  if (!source) return noPlayer(run, *fromKey);
  if (!target) return noPlayer(run, *intoKey);
  if (source->index == target->index) {
    complain(run, shownName(*fromKey) + " and " + shownName(*intoKey) + " are one player");
    return toolRefused;
  }
  const MergedRecord preview = mergeRecords(target->record, source->record);
  if (!confirmed(run, "Merge " + describe(source->record) + " into " + describe(target->record) + "? Then " +
                          describeMerge(preview) + ".")) {
    return toolRefused;
  }
  // The Hall first, then the scores, as the game nests them: a King made by
  // the sum enters the Hall before his figures go back to zero.
  std::optional<std::string> done;
  sharedFileAccess(run.ctx, sharedHallFile, OpenMode::readWrite, [&](OpenFile& hallFile) {
    sharedFileAccess(run.ctx, sharedScoreFile, OpenMode::readWrite, [&](OpenFile& file) {
      source = find(file, *fromKey);
      target = find(file, *intoKey);
      if (!source || !target || source->index == target->index) return;
      const MergedRecord merged = mergeRecords(target->record, source->record);
      if (merged.king) addHallRecord(run.ctx, hallFile, *merged.king);
      writeScoreRecord(file, target->index, merged.record);
      removeRecord(file, scoreRecordSize, source->index);
      done = "merged " + describe(source->record) + " into " + describe(target->record) + ": " +
             describeMerge(merged);
    });
  });
  if (!done) return goneMeanwhile(run, !source ? *fromKey : *intoKey);
  logChange(run, *done);
  say(run, *done);
  return toolDone;
}

}  // namespace bh
