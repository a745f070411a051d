/*
 * Mends both data files in one go while holding both locks. The mended contents are built in
 * memory first, by mendHall and mendScores, and compared with what was read; only if something
 * differs are copies made and the files written. Nothing is written to a data file until the copy
 * of each file that changes exists. The lines returned tell the sysop what was done, or why
 * nothing was.
 */
#include "maintenance/file_repair.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "door/exit/data_files.h"
#include "door/run/program_exit.h"
#include "door/io/text_format.h"
#include "maintenance/file_check.h"
#include "maintenance/file_faults.h"
#include "maintenance/kept_copies.h"
#include "maintenance/record_merge.h"
#include "maintenance/tool_run.h"
#include "records/hall_of_kings.h"
#include "records/record_file.h"
#include "records/score_file.h"
#include "records/shared_file_access.h"

namespace bh {

namespace {

constexpr std::size_t piece = 1 << 20;

// Raises a run-time failure where the check's reader returns false: a repair must not go on from
// part of a file. It runs before the first write, so a failure here leaves the data as it was.
std::string wholeFile(OpenFile& file) {
  const std::int64_t size = file.size();
  if (size < 0) raiseRunTimeFailure(readFailureCode);
  std::string out(static_cast<std::size_t>(size), '\0');
  for (std::size_t at = 0; at < out.size(); at += piece) {
    if (!file.readAt(static_cast<std::int64_t>(at), out.data() + at, std::min(piece, out.size() - at)))
      raiseRunTimeFailure(readFailureCode);
  }
  return out;
}

// Writes what differs from the first changed record on, then cuts the file
// to the mended length.
void writeBack(OpenFile& file, const std::string& was, const std::string& mended, std::size_t recordSize) {
  // With 100-byte records, dropping the third of five leaves from at 200; bytes 200 to 399 are
  // written and the file is cut to 400. If only a tail was dropped, from reaches the mended length
  // and just the cut remains.
  std::size_t from = 0;
  while (from < mended.size() && from < was.size() && mended.compare(from, recordSize, was, from, recordSize) == 0)
    from += recordSize;
  for (std::size_t at = from; at < mended.size(); at += piece) {
    const WriteResult wrote =
        file.writeAt(static_cast<std::int64_t>(at), mended.data() + at, std::min(piece, mended.size() - at));
    if (!wrote) raiseRunTimeFailure(writeFailureCode, std::strerror(wrote.error));
  }
  // The cut comes last, so a stop before it leaves surplus records at the end instead of losing
  // ones not yet moved down.
  if (mended.size() == was.size()) return;
  if (const WriteResult cut = file.truncate(static_cast<std::int64_t>(mended.size())); !cut)
    raiseRunTimeFailure(writeFailureCode, std::strerror(cut.error));
}

const std::uint8_t* at(const std::string& bytes, std::size_t recordSize, std::int64_t i) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + static_cast<std::size_t>(i) * recordSize;
}

// Only records with a mendable fault are encoded anew; one whose faults all need guessing keeps
// its bytes.
bool hasMendable(const FileFaults& f, std::int64_t index) {
  return std::any_of(f.faults.begin(), f.faults.end(),
                     [&](const RecordFault& rf) { return rf.index == index && faultInfo(rf.fault).mendable; });
}

bool isFault(const FileFaults& f, std::int64_t index, Fault fault) {
  return std::any_of(f.faults.begin(), f.faults.end(),
                     [&](const RecordFault& rf) { return rf.index == index && rf.fault == fault; });
}

void noteTail(const FileFaults& f, const std::string& name, std::vector<std::string>& done) {
  if (f.tailBytes > 0) done.push_back(name + ": cut off the " + number(f.tailBytes) + " bytes of a record cut short");
}

// Every whole record stays, in its place; a tail disappears because the loop ends at f.records.
std::string mendHall(const std::string& bytes, std::vector<std::string>& done) {
  const FileFaults f = hallFileFaults(bytes);
  noteTail(f, std::string(hallFileName), done);
  std::string out;
  for (std::int64_t i = 0; i < f.records; ++i) {
    const std::uint8_t* r = at(bytes, hallRecordSize, i);
    if (!hasMendable(f, i)) {
      out.append(reinterpret_cast<const char*>(r), hallRecordSize);
      continue;
    }
    // Read as the door reads it (lengths at most the capacity, control
    // characters dropped) and written so.
    const HallRecord h = decodeHallRecord(r);
    const auto mended = encodeHallRecord(h);
    out.append(reinterpret_cast<const char*>(mended.data()), hallRecordSize);
    done.push_back(std::string(hallFileName) + " record " + number(i + 1) + ": now " + shownName(h.playerName) +
                   ", average " + shownName(h.hallAverage));
  }
  return out;
}

// Returns the new file contents and appends to kings the hall entries that merging yields; the
// caller has to put those in the hall file.
std::string mendScores(const std::string& bytes, std::vector<HallRecord>& kings, std::vector<std::string>& done) {
  const FileFaults f = scoreFileFaults(bytes);
  const std::string name(scoreFileName);
  noteTail(f, name, done);
  // The later records of a player found twice, each with the first's.
  std::map<std::int64_t, std::int64_t> laterToFirst;
  // A group of indexes 2, 5 and 9 gives 5 to 2 and 9 to 2; the first itself is not entered.
  for (const auto& group : f.duplicates)
    for (std::size_t k = 1; k < group.size(); ++k) laterToFirst[group[k]] = group.front();

  // One slot for each original index, so a later duplicate can still change an earlier record.
  // That is why the output is built in a second loop, where an empty slot means the record was
  // removed.
  std::vector<std::optional<ScoreRecord>> kept(static_cast<std::size_t>(f.records));
  std::vector<bool> rewritten(kept.size(), false);
  for (std::int64_t i = 0; i < f.records; ++i) {
    const std::uint8_t* raw = at(bytes, scoreRecordSize, i);
    ScoreRecord r = decodeScoreRecord(raw);
    if (isFault(f, i, Fault::emptyRecord)) {
      done.push_back(name + " record " + number(i + 1) + ": removed, an empty record");
      continue;
    }
    // A later record always has its first before it, so i is at least 1 here and i - 1 is a valid
    // index.
    if (auto first = laterToFirst.find(i); first != laterToFirst.end()) {
      // A byte-for-byte copy just after its original is what a removal cut
      // short leaves (the records after it were being moved down one place);
      // the door never adds a player twice, so it is dropped, not added.
      if (std::memcmp(raw, at(bytes, scoreRecordSize, i - 1), scoreRecordSize) == 0) {
        // number(i) is the record before this one counted from 1: at i = 4, record 5 is a copy of
        // record 4.
        done.push_back(name + " record " + number(i + 1) + ": removed, a copy of record " + number(i) +
                       " left by a removal that was cut short");
        continue;
      }
      // Relies on the first record's slot being filled, so a group must be in file order and not
      // start with an empty record. A third duplicate merges into the result of the second.
      auto& into = kept[static_cast<std::size_t>(first->second)];
      const MergedRecord m = mergeRecords(*into, r);
      // Worded before the slot is overwritten, so it describes the first record as it stood until
      // this merge.
      done.push_back(name + " record " + number(i + 1) + ", " + describe(r) + ", merged into record " +
                     number(first->second + 1) + ", " + describe(*into) + ": " + describeMerge(m));
      if (m.king) kings.push_back(*m.king);
      into = m.record;
      rewritten[static_cast<std::size_t>(first->second)] = true;
      continue;
    }
    if (hasMendable(f, i)) {
      rewritten[static_cast<std::size_t>(i)] = true;
      done.push_back(name + " record " + number(i + 1) + ": the name is now " + shownName(r.playerName));
    }
    kept[static_cast<std::size_t>(i)] = r;
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i]) continue;
    // Untouched records are copied byte for byte, so decoding and encoding cannot alter them and
    // writeBack finds no false difference.
    if (!rewritten[i]) {
      out.append(reinterpret_cast<const char*>(at(bytes, scoreRecordSize, static_cast<std::int64_t>(i))),
                 scoreRecordSize);
      continue;
    }
    const auto encoded = encodeScoreRecord(*kept[i]);
    out.append(reinterpret_cast<const char*>(encoded.data()), scoreRecordSize);
  }
  return out;
}

}  // namespace

std::vector<std::string> repairDataFiles(ToolRun& run, const std::vector<DataFileState>& checked) {
  std::vector<std::string> done;
  // The hall lock is taken outside the score lock. Other code that holds both needs the same
  // order, or two runs could block each other.
  sharedFileAccess(run.data, sharedHallFile, OpenMode::readWrite, [&](OpenFile& hallFile) {
    sharedFileAccess(run.data, sharedScoreFile, OpenMode::readWrite, [&](OpenFile& scoreFile) {
      // Read again under the locks: doors may have played since the check.
      const std::string hallWas = wholeFile(hallFile);
      const std::string scoresWere = wholeFile(scoreFile);
      std::vector<std::string> mends;
      std::vector<HallRecord> kings;
      const std::string hallMended = mendHall(hallWas, mends);
      const std::string scoresMended = mendScores(scoresWere, kings, mends);
      // A merge can yield a king while the hall's own records need no mending, so the hall must
      // then be copied too.
      const bool hallChanges = hallMended != hallWas || !kings.empty();
      const bool scoresChange = scoresMended != scoresWere;
      if (hallChanges || scoresChange) {
        // Both names are found before anything is written, even if only one file changes: the
        // first is for the scores, the second for the hall.
        const auto names = freeNames(run.data.files(), dateStamp(run.data.clock(), true), {{"BHScores-repair", ".dat"}, {"HofK-repair", ".dat"}});
        if (!names) {
          done.push_back("every name for the copies of the files as they were is taken; nothing changed");
          return;
        }
        // A file that will not change counts as kept without a copy. The copy is taken from the
        // open file, so this has to run before writeBack.
        const auto keep = [&](bool changes, OpenFile& file, const std::string& copy, std::string_view original) {
          if (!changes) return true;
          if (!copyInto(run.data.files(), file, copy)) return false;
          done.push_back(std::string(original) + " as it was is kept in " + copy);
          return true;
        };
        if (!keep(scoresChange, scoreFile, (*names)[0], scoreFileName) ||
            !keep(hallChanges, hallFile, (*names)[1], hallFileName)) {
          done.push_back("a copy of the files as they were cannot be written; nothing changed");
          return;
        }
        // The hall is cut to its mended length first, so that the cut cannot take off kings just
        // added. The scores come last: a failure before then leaves the duplicates in place, not
        // removed with their king missing from the hall.
        writeBack(hallFile, hallWas, hallMended, hallRecordSize);
        for (const HallRecord& king : kings) addHallRecord(run.records, hallFile, king);
        writeBack(scoreFile, scoresWere, scoresMended, scoreRecordSize);
        // The mends are reported only once both files are written; the early returns above leave
        // them out.
        done.insert(done.end(), mends.begin(), mends.end());
      }
    });
  });
  // Taking the locks above removed any stale lock file, as a door does.
  for (const DataFileState& s : checked) {
    if (s.staleLock && !run.data.files().exists(lockFileName(s.name)))
      done.push_back("removed the stale lock file " + lockFileName(s.name));
  }
  return done;
}

}  // namespace bh
