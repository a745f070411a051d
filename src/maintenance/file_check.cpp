/*
 * Reads the score file and the Hall of Kings, turns what is wrong in them into findings, and runs
 * the check and the optional repair. readQuietly takes a file's state under its lock, findingsOf
 * judges that state from memory alone, and report says the findings with a one-line verdict.
 * checkFiles strings these together: read, report, ask, hand the states to repairDataFiles, then
 * read and report afresh. The mendable flag on each finding decides whether a repair is offered at
 * all.
 */
#include "maintenance/file_check.h"

#include <algorithm>
#include <memory>

#include "door/exit/data_files.h"
#include "door/io/text_format.h"
#include "maintenance/file_faults.h"
#include "maintenance/file_repair.h"
#include "maintenance/tool_run.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "records/hall_of_kings.h"
#include "records/score_file.h"

namespace bh {

namespace {

// The most bytes asked of one readAt: a file of 2.5 MiB is read in pieces of 1, 1 and 0.5 MiB.
constexpr std::size_t readPiece = 1 << 20;

// On false, out may already have its full size with only part of it filled, so the caller must
// mark the state unreadable and not judge the bytes. An empty file skips the loop and succeeds.
bool readWhole(OpenFile& file, std::string& out) {
  const std::int64_t size = file.size();
  if (size < 0) return false;
  out.resize(static_cast<std::size_t>(size));
  for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(readPiece)) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(readPiece, size - at));
    if (!file.readAt(at, out.data() + at, n)) return false;
  }
  return true;
}

void readFile(FileSystem& files, DataFileState& s) {
  const std::string used = files.resolve(s.name);
  // Only the part after the last slash is kept, so that it compares with the bare entry names in
  // the next loop; without a slash the whole string stands.
  s.usedName = used.substr(used.rfind('/') == std::string::npos ? 0 : used.rfind('/') + 1);
  for (std::string& n : files.namesInAnyCase(s.name))
    if (n != s.usedName) s.otherCase.push_back(std::move(n));
  // Asked before exists and open, so something that is not a plain file is named by its kind and
  // never opened here.
  if (s.kind = files.notAFile(s.name); !s.kind.empty()) {
    s.presence = DataFileState::Presence::notAFile;
  } else if (!files.exists(s.name)) {
    s.presence = DataFileState::Presence::missing;
  } else {
    auto file = files.open(s.name, OpenMode::readOnly);
    // A file that goes away between exists and open gives no handle and so counts as unreadable,
    // not missing.
    s.presence = file && readWhole(*file, s.bytes) ? DataFileState::Presence::present
                                                   : DataFileState::Presence::unreadable;
  }
}

// The index counts from 0 and the text from 1, so index 6 reads "record 7". It must name a whole
// record within s.bytes, as nothing here checks the range.
std::string recordLabel(const DataFileState& s, std::int64_t index) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(s.bytes.data()) + static_cast<std::size_t>(index) * s.recordSize;
  const std::string label = s.name + " record " + number(index + 1) + " (";
  const auto nameOrNone = [](const std::string& stored) {
    const std::string name = shownName(stored);
    return name.empty() ? std::string("no name") : name;
  };
  // The record size alone tells the two files apart, here and in findingsOf; this works only while
  // the two sizes differ.
  if (s.recordSize == scoreRecordSize) {
    const ScoreRecord sr = decodeScoreRecord(r);
    return label + nameOrNone(sr.playerName) + ", " + figures(sr) + ")";
  }
  const HallRecord h = decodeHallRecord(r);
  return label + nameOrNone(h.playerName) + ", average " + shownName(h.hallAverage) + ")";
}

}  // namespace

// Every path out of the loop has called readFile, so the state is filled in even when the lock was
// not got; lockProblem then says that the bytes were read without it.
DataFileState readQuietly(FileSystem& files, Clock& clock, std::string_view name, std::size_t recordSize) {
  DataFileState s;
  s.name = std::string(name);
  s.recordSize = recordSize;
  const std::string lockName = lockFileName(name);
  for (int waits = 0;; ++waits) {
    LockAttempt attempt = files.tryLockExclusive(lockName);
    if (attempt.busy) {
      // The first attempt has waits at 0, so there are maxLockBusyWaits delays and one attempt
      // more than that. The text names five seconds outright and has to be kept in step with
      // maxLockBusyWaits and lockBusyWaitMs.
      if (waits == maxLockBusyWaits) {
        s.lockProblem = lockName + " has been held by another process for five seconds";
        readFile(files, s);  // read all the same: what is there is still worth a look
        return s;
      }
      clock.delay(lockBusyWaitMs);
      continue;
    }
    if (!attempt.lock) {
      const std::string kind = files.notAFile(lockName);
      s.lockProblem = "the lock file " + lockName + (!kind.empty() ? " is " + kind : " cannot be made or opened");
      readFile(files, s);
      return s;
    }
    // Got while the file was there before: nobody's lock guards it.
    s.staleLock = !attempt.lock->created();
    readFile(files, s);
    // A lock file made here goes again before its kernel lock, as a door's does.
    if (attempt.lock->created()) files.remove(lockName);
    return s;
  }
}

// Findings about the lock file and twin names come first, since they hold whatever state the data
// file is in.
std::vector<Finding> findingsOf(const DataFileState& s) {
  std::vector<Finding> out;
  const std::string lockName = lockFileName(s.name);
  if (s.staleLock) {
    out.push_back({lockName + ": a lock file that nobody holds (left by a door that was killed, or by another "
                              "program); a door waits half a second for it, then removes it",
                   true});
  }
  if (!s.lockProblem.empty()) out.push_back({s.lockProblem, false});
  for (const std::string& twin : s.otherCase) {
    out.push_back({s.usedName + " and " + twin + " are both in the folder, names that differ only in case: the "
                   "doors use " + s.usedName + " and never read " + twin,
                   false});
  }
  // Each case but present returns, so the code below can count on s.bytes being the complete file.
  switch (s.presence) {
    case DataFileState::Presence::missing:
      out.push_back({s.name + " does not exist (a door makes it at its first start)", false});
      return out;
    case DataFileState::Presence::notAFile:
      out.push_back({s.name + " is " + s.kind + ", which the door refuses to open", false});
      return out;
    case DataFileState::Presence::unreadable:
      out.push_back({s.name + " cannot be read", false});
      return out;
    case DataFileState::Presence::present: break;
  }
  const bool scores = s.recordSize == scoreRecordSize;
  const FileFaults f = scores ? scoreFileFaults(s.bytes) : hallFileFaults(s.bytes);
  // Were records 100 bytes long, a file of 250 bytes would hold two records and a tail of 50.
  if (f.tailBytes > 0) {
    out.push_back({s.name + ": its length, " + number(static_cast<std::int64_t>(s.bytes.size())) +
                       " bytes, is not a whole number of " + std::to_string(s.recordSize) +
                       "-byte records: the last " + number(f.tailBytes) + " bytes are a record cut short",
                   true});
  }
  for (const RecordFault& rf : f.faults) {
    const FaultInfo& info = faultInfo(rf.fault);
    out.push_back({recordLabel(s, rf.index) + ": " + std::string(info.text), info.mendable});
  }
  for (const auto& group : f.duplicates) {
    std::string records;
    for (std::size_t i = 0; i < group.size(); ++i) {
      // Joins the numbers as a sentence would: indexes 1, 4 and 6 become "2, 5 and 7", and 1 and 4
      // become "2 and 5".
      records += (i == 0 ? "" : i + 1 == group.size() ? " and " : ", ") + number(group[i] + 1);
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(s.bytes.data()) +
                        static_cast<std::size_t>(group.front()) * s.recordSize;
    out.push_back({s.name + " records " + records + (group.size() == 2 ? " are both " : " are all ") + shownName(recordKey(first)) +
                       "; the door uses record " + number(group.front() + 1) + " only",
                   true});
  }
  return out;
}

namespace {

// The files are read one after the other, each under its own lock, so the two states need not show
// the same moment. That is enough for a report; the repair reads again with both locks held.
std::vector<DataFileState> readBoth(FileSystem& files, Clock& clock) {
  std::vector<DataFileState> states;
  states.push_back(readQuietly(files, clock, scoreFileName, scoreRecordSize));
  states.push_back(readQuietly(files, clock, hallFileName, hallRecordSize));
  return states;
}

// Says every finding and the verdict; returns the findings.
std::vector<Finding> report(ToolResult& result, const std::vector<DataFileState>& states, bool afterRepair) {
  std::vector<Finding> all;
  std::string counts;
  // Every file is named in the verdict, so no file's finding reads as another's.
  for (const DataFileState& s : states) {
    for (Finding& f : findingsOf(s)) all.push_back(std::move(f));
    // The division drops a cut-short tail, so the verdict counts whole records only.
    const std::int64_t n = static_cast<std::int64_t>(s.bytes.size() / s.recordSize);
    std::string state;
    switch (s.presence) {
      case DataFileState::Presence::present: state = number(n) + (n == 1 ? " record" : " records"); break;
      case DataFileState::Presence::missing: state = "not there"; break;
      case DataFileState::Presence::notAFile: state = "not a file"; break;
      case DataFileState::Presence::unreadable: state = "unreadable"; break;
    }
    counts += (counts.empty() ? "" : ", ") + s.name + " " + state;
  }
  for (const Finding& f : all) result.say(f.text);
  const auto mendable = std::count_if(all.begin(), all.end(), [](const Finding& f) { return f.mendable; });
  std::string verdict = counts.empty() ? std::string() : counts + ": ";
  if (all.empty()) {
    verdict += "all is well.";
  } else {
    verdict += number(static_cast<std::int64_t>(all.size())) + (all.size() == 1 ? " problem" : " problems");
    if (afterRepair)
      verdict += " left that cannot be mended without guessing.";
    else if (mendable > 0)
      verdict += ", " + number(mendable) + " of which --check --repair can mend.";
    else
      verdict += ", none of which --check --repair can mend without guessing.";
  }
  result.say(verdict);
  return all;
}

}  // namespace

// Any finding sets toolRefused, even one that is only worth knowing, such as a missing file.
// Without repair, or with nothing mendable, the first report is the whole result.
ToolResult checkFiles(ToolRun& run, bool repair) {
  ToolResult result;
  const std::vector<DataFileState> before = readBoth(run.data.files(), run.data.clock());
  const std::vector<Finding> found = report(result, before, false);
  const auto mendable = std::count_if(found.begin(), found.end(), [](const Finding& f) { return f.mendable; });
  if (!found.empty()) result.code = toolRefused;
  if (!repair || mendable == 0) return result;
  // repairDataFiles opens both files for writing and works on them together, because merging score
  // records can add to the hall. One bad file therefore stops the repair of the other too.
  if (std::any_of(before.begin(), before.end(),
                  [](const DataFileState& s) { return s.presence != DataFileState::Presence::present; })) {
    return result.refuse("a repair needs both files there and readable; nothing changed");
  }
  if (!confirmed(run, result,
                 "Mend " + number(mendable) + (mendable == 1 ? " problem" : " problems") +
                     "? A copy of each file changed is kept as it was.")) {
    return result;
  }
  for (const std::string& line : repairDataFiles(run, before)) {
    logChange(run, "repair: " + line);
    result.say(line);
  }
  // The second check sets the exit code, not the repair itself: if two of three problems were
  // mended, the third still gives toolRefused.
  result.code = report(result, readBoth(run.data.files(), run.data.clock()), true).empty() ? toolDone : toolRefused;
  return result;
}

}  // namespace bh
