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
#include <vector>

namespace bh {

// What a write or a cut came to: done, or not done with the errno value that
// says why (0 when the file system cannot tell). The reason travels with the
// result: errno itself may be changed by any call made before it is read.
struct WriteResult {
  bool done = true;
  int error = 0;
  static WriteResult failed(int error) { return WriteResult{false, error}; }
  explicit operator bool() const { return done; }
};

// An open file, for record access.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual std::int64_t size() = 0;
  // Reads exactly n bytes at offset; false when fewer are there or on error.
  virtual bool readAt(std::int64_t offset, void* data, std::size_t n) = 0;
  // Writes n bytes at offset (extending the file).
  virtual WriteResult writeAt(std::int64_t offset, const void* data, std::size_t n) = 0;
  // Cuts the file to size bytes (not done where not supported).
  virtual WriteResult truncate(std::int64_t size) {
    (void)size;
    return WriteResult::failed(0);
  }
};

// An open for record access: the file, or none and the errno value that says
// why (0 when the file system cannot tell).
struct OpenResult {
  std::unique_ptr<OpenFile> file;
  int error = 0;
  explicit operator bool() const { return file != nullptr; }
  OpenFile& operator*() const { return *file; }
  OpenFile* operator->() const { return file.get(); }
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

// One try at a file's kernel lock: the lock, or busy (another process holds
// it), or neither (the file cannot be made or opened).
struct LockAttempt {
  std::unique_ptr<FileLock> lock;
  bool busy = false;
  int error = 0;  // for neither, the errno value that says why (0 when the file system cannot tell)
};

// What stands under a name, without opening it.
struct FileFacts {
  enum class Kind { missing, regular, folder, other } kind = Kind::missing;  // other: a device, FIFO, socket
  std::int64_t size = 0;  // of a regular file
};

struct FileOwner {
  std::string user;        // the owner's name ("uid N" without one)
  bool mayWrite = false;  // the mode gives the owner write access
};

enum class OpenMode {
  readOnly,   // the file must exist
  readWrite,  // the file must exist
  create,     // created (or truncated) for reading and writing
};

inline constexpr std::size_t maxTextFileBytes = 64 * 1024;

// Keeps what readLines keeps of the bytes it is given in turn.
class LineCutter {
 public:
  LineCutter(std::size_t maxLines, std::size_t maxLineLength) : maxLines_(maxLines), maxLineLength_(maxLineLength) {}
  // False once maxLines lines are complete: nothing more is wanted.
  bool take(std::string_view bytes);
  const std::string& kept() const { return kept_; }

 private:
  std::size_t maxLines_, maxLineLength_;
  std::size_t lines_ = 0, lineLength_ = 0;
  std::string kept_;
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
  // The whole file, or nothing when it cannot be read. Only a regular file is
  // read (a FIFO, a device or a folder cannot be), and no more than
  // maxTextFileBytes of it: the door's text files are a few kilobytes.
  virtual std::optional<std::string> readAll(std::string_view name) = 0;
  // A text file's first maxLines lines (each ended by LF), each cut to its
  // first maxLineLength bytes, with their line ends; the rest of the file is
  // never read. Nothing when it cannot be read, as for readAll.
  virtual std::optional<std::string> readLines(std::string_view name, std::size_t maxLines,
                                               std::size_t maxLineLength);
  // Creates or truncates, then writes.
  virtual WriteResult writeAll(std::string_view name, std::string_view data) = 0;
  // Appends, creating the file when missing.
  virtual WriteResult append(std::string_view name, std::string_view data) = 0;
  // Opens for record access. The shared data files are opened this way, and
  // a symbolic link is never followed: the open fails.
  virtual OpenResult open(std::string_view name, OpenMode mode) = 0;
  // Why the door's user may not write the named file, or, for an empty
  // name, make and remove files in the folder itself: an errno value, 0 when
  // it may (or this file system cannot tell).
  virtual int writeError(std::string_view name) const {
    (void)name;
    return 0;
  }
  // The user the door reads and writes its files as, for messages.
  virtual std::string userName() const { return {}; }
  // Who owns the named file, or for an empty name the folder, and whether
  // its mode lets that owner write it, for saying how to mend a file the
  // door may not write. Nothing when this file system cannot tell.
  virtual std::optional<FileOwner> owner(std::string_view name) const {
    (void)name;
    return std::nullopt;
  }
  // The name is a symbolic link (the file it points to is not looked at).
  virtual bool isSymbolicLink(std::string_view name) const {
    (void)name;
    return false;
  }
  // What stands under the name when it is something the door never opens
  // as one of its files: "a symbolic link" (never followed), "a FIFO" (an
  // open would wait for a partner), "a device", "a socket" or "a folder".
  // Empty for a regular file, or for nothing there.
  virtual std::string notAFile(std::string_view name) const;
  // Every entry of the name's folder that the name matches case-blind, in
  // name order, the one resolve picks among them: two or more are twins
  // that differ only in case, only one of which is ever used. None where a
  // folder cannot hold two such names (this default).
  virtual std::vector<std::string> namesInAnyCase(std::string_view name) const {
    (void)name;
    return {};
  }
  // Creates the named file when it is missing and takes its kernel lock,
  // sleeping while another process holds it. The lock is on the file the name
  // stands for when the call returns. Null when the file cannot be made or
  // locked. This default, for file systems no other process shares, takes no
  // kernel lock: it only creates the file.
  virtual std::unique_ptr<FileLock> lockExclusive(std::string_view name);
  // As lockExclusive, but never sleeps: a lock another process holds is
  // reported busy at once. A lock file that is a symbolic link is refused.
  // This default, like lockExclusive's, is never busy.
  virtual LockAttempt tryLockExclusive(std::string_view name) { return LockAttempt{lockExclusive(name), false}; }
  // As tryLockExclusive, for a file only this program makes, always under
  // the one name it is given (a node file of the door server's pool): the
  // name is taken as written, so a missing one costs no case-blind search of
  // the folder's listing.
  virtual LockAttempt tryLockOwnFile(std::string_view name) { return tryLockExclusive(name); }
  // The kernel lock on the named file itself (not on a lock file), when it
  // is a regular file that is there: nodes about to take a data file's lock
  // file queue here first, asleep, so that they do not race for the lock
  // file and wake as soon as the one before them is done. Sleeps at most
  // waitMs; busy when another process still holds it then; neither when the
  // file is missing or not a regular file (a symbolic link is not followed).
  // This default, for file systems no other process shares, has none.
  virtual LockAttempt lockFileItself(std::string_view name, int waitMs) {
    (void)name;
    (void)waitMs;
    return {};
  }
};

}  // namespace bh
