#include "maintenance/player_edits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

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

// A negative index from findScoreRecord means no such player and becomes an empty result, so a
// Found that is handed on has a usable index.
std::optional<Found> find(OpenFile& file, const std::string& key) {
  Found f;
  f.index = findScoreRecord(file, key, &f.record);
  if (f.index < 0) return std::nullopt;
  return f;
}

std::optional<Found> lookUp(ToolRun& run, const std::string& key) {
  std::optional<Found> f;
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) { f = find(file, key); });
  return f;
}

void writeScoreRecord(OpenFile& file, std::int64_t index, const ScoreRecord& r) {
  auto bytes = encodeScoreRecord(r);
  writeRecord(file, scoreRecordSize, index, bytes.data());
}

using Keys = std::vector<std::string>;

// The names as given, as the keys the door matches; a usage error, one line
// for each, when nothing is left of a name once cleaned.
std::variant<Keys, ToolResult> keysOf(std::initializer_list<std::string_view> typed) {
  Keys keys;
  ToolResult refusal;
  for (std::string_view name : typed) {
    keys.push_back(typedName(name));
    if (keys.back().empty())
      refusal.refuse(std::string(1, '"').append(shownName(name)).append("\" names no player"), toolUsageError);
  }
  if (refusal.code != toolDone) return refusal;
  return keys;
}

ToolResult noPlayer(const std::string& key) {
  return refused("no player " + shownName(key) + " in " + std::string(scoreFileName));
}

ToolResult goneMeanwhile(const std::string& key) {
  return refused(shownName(key) + " left " + std::string(scoreFileName) + " meanwhile; nothing changed");
}

// What a change did (the line that says so), or why it was not made.
using Outcome = std::variant<std::string, ToolResult>;

// A change made: said, and logged.
ToolResult made(ToolRun& run, const std::string& done) {
  logChange(run, done);
  return ToolResult{}.say(done);
}

// One change to one player's record, made under the lock on the record as
// the file holds it then; change returns the line that says what it did,
// or the refusal when it may not be made after all.
using Change = std::function<Outcome(OpenFile&, const Found&)>;

ToolResult changeOnePlayer(ToolRun& run, const std::string& key,
                           const std::function<std::string(const Found&)>& question, const Change& change) {
  const auto before = lookUp(run, key);
  if (!before) return noPlayer(key);
  ToolResult result;
  if (!confirmed(run, result, question(*before))) return result;
  std::optional<Outcome> outcome;
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readWrite, [&](OpenFile& file) {
    if (std::optional<Found> now = find(file, key)) outcome = change(file, *now);
  });
  if (!outcome) return goneMeanwhile(key);
  if (auto* refusal = std::get_if<ToolResult>(&*outcome)) return std::move(*refusal);
  return made(run, std::get<std::string>(*outcome));
}

}  // namespace

ToolResult removePlayer(ToolRun& run, const std::string& name) {
  const auto keys = keysOf({name});
  if (const auto* refusal = std::get_if<ToolResult>(&keys)) return *refusal;
  return changeOnePlayer(
      run, std::get<Keys>(keys)[0], [](const Found& f) { return "Remove " + describe(f.record) + "?"; },
                         [](OpenFile& file, const Found& now) -> Outcome {
                           removeRecord(file, scoreRecordSize, now.index);
                           return "removed " + describe(now.record);
                         });
}

ToolResult resetPlayer(ToolRun& run, const std::string& name) {
  const auto keys = keysOf({name});
  if (const auto* refusal = std::get_if<ToolResult>(&keys)) return *refusal;
  return changeOnePlayer(
      run, std::get<Keys>(keys)[0], [](const Found& f) { return "Reset " + describe(f.record) + " to 0 points, 0 games?"; },
                         [](OpenFile& file, const Found& now) -> Outcome {
                           writeScoreRecord(file, now.index, ScoreRecord{now.record.playerName, 0, 0});
                           return "reset " + describe(now.record) + " to 0 points, 0 games";
                         });
}

ToolResult renamePlayer(ToolRun& run, const std::string& from, const std::string& to) {
  const auto keys = keysOf({from, to});
  if (const auto* refusal = std::get_if<ToolResult>(&keys)) return *refusal;
  const std::string& oldKey = std::get<Keys>(keys)[0];
  const std::string& newKey = std::get<Keys>(keys)[1];
  // The new name may be the old one's own (written differently, or cleaned).
  const auto taken = [&](OpenFile& file, std::int64_t oldIndex) {
    std::optional<Found> other = find(file, newKey);
    return other && other->index != oldIndex;
  };
  const std::string refusal = shownName(newKey) + " is a player already; --merge=" + shownName(oldKey) + "," +
                              shownName(newKey) + " joins the two";
  std::optional<Found> before;
  bool isTaken = false;
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) {
    before = find(file, oldKey);
    isTaken = before && taken(file, before->index);
  });
  if (!before) return noPlayer(oldKey);
  if (isTaken) return bh::refused(refusal);
  // The record holds the new name already (the same name, written
  // differently): nothing to write, and no change to log.
  if (before->record.playerName == newKey)
    return ToolResult{}.say(describe(before->record) + " has that name already; nothing changed");
  return changeOnePlayer(
      run, oldKey, [&](const Found& f) { return "Rename " + describe(f.record) + " to " + shownName(newKey) + "?"; },
                         [&](OpenFile& file, const Found& now) -> Outcome {
                           if (taken(file, now.index)) return bh::refused(refusal);
                           writeScoreRecord(file, now.index,
                                            ScoreRecord{newKey, now.record.totalPoints, now.record.gamesPlayed});
                           return "renamed " + describe(now.record) + " to " + shownName(newKey);
                         });
}

ToolResult mergePlayers(ToolRun& run, const std::string& from, const std::string& into) {
  const auto keys = keysOf({from, into});
  if (const auto* refusal = std::get_if<ToolResult>(&keys)) return *refusal;
  const std::string& fromKey = std::get<Keys>(keys)[0];
  const std::string& intoKey = std::get<Keys>(keys)[1];
  std::optional<Found> source, target;
  sharedFileAccess(run.data, sharedScoreFile, OpenMode::readOnly, [&](OpenFile& file) {
    source = find(file, fromKey);
    target = find(file, intoKey);
  });
  if (!source) return noPlayer(fromKey);
  if (!target) return noPlayer(intoKey);
  if (source->index == target->index)
    return refused(shownName(fromKey) + " and " + shownName(intoKey) + " are one player");
  const MergedRecord preview = mergeRecords(target->record, source->record);
  ToolResult result;
  if (!confirmed(run, result,
                 "Merge " + describe(source->record) + " into " + describe(target->record) + "? Then " +
                     describeMerge(preview) + ".")) {
    return result;
  }
  // The Hall first, then the scores, as the game nests them: a King made by
  // the sum enters the Hall before his figures go back to zero.
  std::optional<std::string> done;
  sharedFileAccess(run.data, sharedHallFile, OpenMode::readWrite, [&](OpenFile& hallFile) {
    sharedFileAccess(run.data, sharedScoreFile, OpenMode::readWrite, [&](OpenFile& file) {
      source = find(file, fromKey);
      target = find(file, intoKey);
      if (!source || !target || source->index == target->index) return;
      const MergedRecord merged = mergeRecords(target->record, source->record);
      if (merged.king) addHallRecord(run.records, hallFile, *merged.king);
      writeScoreRecord(file, target->index, merged.record);
      removeRecord(file, scoreRecordSize, source->index);
      done = "merged " + describe(source->record) + " into " + describe(target->record) + ": " +
             describeMerge(merged);
    });
  });
  if (!done) return goneMeanwhile(!source ? fromKey : intoKey);
  return made(run, *done);
}

}  // namespace bh
