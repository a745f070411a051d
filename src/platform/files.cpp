/*
 * Supplies the defaults a file system falls back on, built from its own exists, isDirectory,
 * readAll and writeAll, and the cutter that readLines runs the text through.
 */
#include "platform/files.h"

namespace bh {

namespace {

class CreatedOnlyLock : public FileLock {
 public:
  explicit CreatedOnlyLock(bool created) : created_(created) {}
  bool created() const override { return created_; }

 private:
  bool created_;
};

}  // namespace

// The counts carry over between calls, so a line may be split across them. With a line length of
// 3, "abcde" LF "f" keeps "abc" LF "f": the excess is dropped, the line end never.
bool LineCutter::take(std::string_view bytes) {
  for (char c : bytes) {
    if (lines_ >= maxLines_) return false;
    if (c == '\n') {
      kept_ += c;
      lineLength_ = 0;
      ++lines_;
    } else if (lineLength_ < maxLineLength_) {
      kept_ += c;
      ++lineLength_;
    }
  }
  return lines_ < maxLines_;
}

std::optional<std::string> FileSystem::readLines(std::string_view name, std::size_t maxLines,
                                                 std::size_t maxLineLength) {
  std::optional<std::string> all = readAll(name);
  if (!all) return std::nullopt;
  LineCutter cutter(maxLines, maxLineLength);
  cutter.take(*all);
  return cutter.kept();
}

std::string FileSystem::notAFile(std::string_view name) const {
  if (isSymbolicLink(name)) return "a symbolic link";
  return isDirectory(name) ? "a folder" : "";
}

FileFacts FileSystem::facts(std::string_view name) const {
  if (isDirectory(name)) return {FileFacts::Kind::folder, 0};
  return {exists(name) ? FileFacts::Kind::regular : FileFacts::Kind::missing, 0};
}

// writeAll truncates, so it is called only for a missing file; an existing one keeps its contents.
std::unique_ptr<FileLock> FileSystem::lockExclusive(std::string_view name) {
  bool existed = exists(name);
  if (!existed && !writeAll(name, "")) return nullptr;
  return std::make_unique<CreatedOnlyLock>(!existed);
}

}  // namespace bh
