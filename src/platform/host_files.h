// DOS file names on the host's case-sensitive file system, rooted at a folder
// that stands for the program's current directory.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>

#include "platform/files.h"

namespace bh {

class HostFileSystem : public FileSystem {
 public:
  // root: the folder relative names are looked up in ("." for the process's).
  explicit HostFileSystem(std::string root = ".");

  std::string resolve(std::string_view name) const override;
  bool exists(std::string_view name) const override;
  bool isDirectory(std::string_view name) const override;
  FileFacts facts(std::string_view name) const override;
  bool remove(std::string_view name) override;
  std::optional<std::string> readAll(std::string_view name) override;
  std::optional<std::string> readLines(std::string_view name, std::size_t maxLines,
                                       std::size_t maxLineLength) override;
  WriteResult writeAll(std::string_view name, std::string_view data) override;
  WriteResult append(std::string_view name, std::string_view data) override;
  OpenResult open(std::string_view name, OpenMode mode) override;
  bool isSymbolicLink(std::string_view name) const override;
#ifndef _WIN32
  std::string notAFile(std::string_view name) const override;
  std::vector<std::string> namesInAnyCase(std::string_view name) const override;
  std::optional<FileOwner> owner(std::string_view name) const override;
#endif
  int writeError(std::string_view name) const override;
  std::string userName() const override;
  std::unique_ptr<FileLock> lockExclusive(std::string_view name) override;
  LockAttempt tryLockExclusive(std::string_view name) override;
  LockAttempt tryLockOwnFile(std::string_view name) override;
  LockAttempt lockFileItself(std::string_view name, int waitMs) override;

 private:
  std::string matchComponent(const std::string& dir, const std::string& component) const;
  // Reads a regular file from its start, handing each chunk to take until
  // it wants no more, the file ends or limit bytes are read. False when
  // the file is none (or cannot be opened), or on a read error.
  bool readFileChunks(std::string_view name, std::size_t limit, const std::function<bool(std::string_view)>& take);

  std::string root_;
  // Names found in another case ("BHOLT.Ans" stands for BHOLT.ANS), by the
  // folder and the name asked for: looked up again they cost one lstat, not
  // a read of the folder's listing.
  mutable std::map<std::string, std::string> otherCase_;
};

// The process's current folder by its full path ("." when the system cannot
// say): the root a run's files are named from, so that the paths in messages
// and in the session log say where a file was looked for.
std::string processFolder();

// The DOS name with "/" separators and a leading drive letter dropped.
std::string normaliseDosName(std::string_view name);

}  // namespace bh
