// DOS file names on the host's file system. Every lookup is case-blind per
// path component (DOOR.SYS finds door.sys, /HOME/BBS/NODE1/ finds
// /home/bbs/node1/), "\" is a separator as well as "/", and a leading drive
// letter such as "C:" stands for the current directory. A new file is created
// under the name as written, unless a file of that name in another case
// exists, which is then used. Names without a directory are in the current
// directory, which is the file system's root folder, not the process's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bh {

// An open file, for record access.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual std::int64_t size() = 0;
  // Reads exactly n bytes at offset; false when fewer are there or on error.
  virtual bool readAt(std::int64_t offset, void* data, std::size_t n) = 0;
  // Writes n bytes at offset (extending the file); false on error.
  virtual bool writeAt(std::int64_t offset, const void* data, std::size_t n) = 0;
  // Cuts the file to size bytes; false on error (and where not supported).
  virtual bool truncate(std::int64_t size) {
    (void)size;
    return false;
  }
};

// The kernel's exclusive advisory lock on a file, held until destroyed. It
// keeps the nodes of one BBS apart while they share a data file; a process
// that dies loses its locks at once.
class FileLock {
 public:
  virtual ~FileLock() = default;
  // True when the call that took the lock created the file.
  virtual bool created() const = 0;
};

// What stands under a name, without opening it.
struct FileFacts {
  enum class Kind { missing, regular, folder, other } kind = Kind::missing;  // other: a device, FIFO, socket
  std::int64_t size = 0;  // of a regular file
};

enum class OpenMode {
  readOnly,   // the file must exist
  readWrite,  // the file must exist
  create,     // created (or truncated) for reading and writing
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The host path that a DOS name stands for (for messages and kernel calls).
  virtual std::string resolve(std::string_view name) const = 0;
  // A file (not a folder) of that name exists.
  virtual bool exists(std::string_view name) const = 0;
  virtual bool isDirectory(std::string_view name) const = 0;
  // This default knows files and folders only, and no sizes.
  virtual FileFacts facts(std::string_view name) const;
  // False when there was nothing to remove or the removal failed.
  virtual bool remove(std::string_view name) = 0;
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<std::string> readAll(std::string_view name) = 0;
  // Creates or truncates, then writes; false on failure.
  virtual bool writeAll(std::string_view name, std::string_view data) = 0;
  // Appends, creating the file when missing; false on failure.
  virtual bool append(std::string_view name, std::string_view data) = 0;
  // Opens for record access; null on failure.
  virtual std::unique_ptr<OpenFile> open(std::string_view name, OpenMode mode) = 0;
  // Creates the named file when it is missing and takes its kernel lock,
  // sleeping while another process holds it. The lock is on the file the name
  // stands for when the call returns. Null when the file cannot be made or
  // locked. This default, for file systems no other process shares, takes no
  // kernel lock: it only creates the file.
  virtual std::unique_ptr<FileLock> lockExclusive(std::string_view name);
  // As lockExclusive, but never waits: null at once when another process
  // holds the lock. The file stays where it is when the lock is let go. This
  // default, with no other process to hold a lock, is lockExclusive.
  virtual std::unique_ptr<FileLock> tryLockExclusive(std::string_view name) { return lockExclusive(name); }
};

}  // namespace bh
