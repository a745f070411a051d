#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <vector>

#include "platform/posix/file_opening.h"

namespace bh {

namespace {

// The door looks up a handful of names; the bound only keeps odd paths
// (a drop file named anew on every run of a long-lived process) from piling up.
constexpr std::size_t maxRememberedNames = 64;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

class HostOpenFile : public OpenFile {
 public:
  explicit HostOpenFile(int fd) : fd_(fd) {}
  ~HostOpenFile() override { ::close(fd_); }
  HostOpenFile(const HostOpenFile&) = delete;
  HostOpenFile& operator=(const HostOpenFile&) = delete;

  std::int64_t size() override {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
  }

  bool readAt(std::int64_t offset, void* data, std::size_t n) override {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
      ssize_t got = ::pread(fd_, p, n, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got;
      n -= static_cast<std::size_t>(got);
      offset += got;
    }
    return true;
  }

  WriteResult writeAt(std::int64_t offset, const void* data, std::size_t n) override {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t put = ::pwrite(fd_, p, n, offset);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return WriteResult::failed(errno);
      if (put == 0) return WriteResult::failed(EIO);  // nothing taken and no reason given
      p += put;
      n -= static_cast<std::size_t>(put);
      offset += put;
    }
    return {};
  }

  WriteResult truncate(std::int64_t size) override {
    return ::ftruncate(fd_, size) == 0 ? WriteResult{} : WriteResult::failed(errno);
  }

 private:
  int fd_;
};

WriteResult writeAllTo(int fd, std::string_view data) {
  HostOpenFile file(fd);
  return data.empty() ? WriteResult{} : file.writeAt(file.size(), data.data(), data.size());
}

// The folder a path's last name is in.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool isLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

const char* kindOtherThanFile(unsigned mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "";
}

int onlyIfFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
  ::close(fd);
  errno = notAFileErrno;
  return -1;
}

void giveToFolderOwner(int fd, const std::string& path) {
  if (::geteuid() != 0) return;
  const std::string folder = folderOf(path);
  struct stat file {}, dir {};
  // Empty: made just now (or never written), not a file of root's with something in it.
  if (::fstat(fd, &file) != 0 || file.st_uid != 0 || file.st_size != 0 || ::stat(folder.c_str(), &dir) != 0 ||
      dir.st_uid == 0)
    return;
  const int kept = errno;
  if (::fchown(fd, dir.st_uid, dir.st_gid) != 0) errno = kept;  // the file is still usable by root; nothing more to do
}

int openFileOnly(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0664);
  return fd < 0 ? -1 : onlyIfFile(fd);
}

std::string processFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

HostFileSystem::HostFileSystem(std::string root) : root_(root.empty() ? "." : std::move(root)) {}

// The entry of dir whose name matches component case-blind; the exact name
// wins, otherwise the first match in name order so that lookups are stable.
// A match found before is tried first: it is still the one while it is
// there, and a folder of a few hundred entries (a door server's node files
// and monitor sockets) is not read again for it.
std::string HostFileSystem::matchComponent(const std::string& dir, const std::string& component) const {
  if (component == "." || component == ".." || entryExists(joinPath(dir, component))) return component;
  const std::string key = joinPath(dir, component);
  if (auto found = otherCase_.find(key); found != otherCase_.end()) {
    if (entryExists(joinPath(dir, found->second))) return found->second;
    otherCase_.erase(found);
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return component;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    if (sameIgnoringCase(e->d_name, component)) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (matches.empty()) return component;
  std::sort(matches.begin(), matches.end());
  if (otherCase_.size() >= maxRememberedNames) otherCase_.clear();
  otherCase_[key] = matches.front();
  return matches.front();
}

std::string HostFileSystem::resolve(std::string_view name) const {
  std::string s = normaliseDosName(name);
  bool absolute = !s.empty() && s.front() == '/';
  bool trailingSlash = s.size() > 1 && s.back() == '/';
  std::string path = absolute ? "/" : root_;
  bool matching = true;  // once a component is missing, the rest are taken as written
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = std::min(s.find('/', pos), s.size());
    std::string component = s.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty() || component == ".") continue;  // "." adds nothing to a path
    path = joinPath(path, matching ? matchComponent(path, component) : component);
    if (matching && !entryExists(path)) matching = false;
  }
  if (trailingSlash && path.back() != '/') path += "/";
  return path;
}

bool HostFileSystem::exists(std::string_view name) const {
  struct stat st {};
  return ::stat(resolve(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostFileSystem::isDirectory(std::string_view name) const {
  struct stat st {};
  return ::stat(resolve(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileFacts HostFileSystem::facts(std::string_view name) const {
  struct stat st {};
  if (::stat(resolve(name).c_str(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) return {FileFacts::Kind::folder, 0};
  if (!S_ISREG(st.st_mode)) return {FileFacts::Kind::other, 0};
  return {FileFacts::Kind::regular, static_cast<std::int64_t>(st.st_size)};
}

bool HostFileSystem::remove(std::string_view name) { return ::unlink(resolve(name).c_str()) == 0; }

namespace {

// Opens a text file for reading only when it is a regular file: opened
// without blocking (a FIFO with no writer would stall the door) and checked
// before a byte is read (a device such as /dev/zero never ends). -1 otherwise.
int openRegularFile(const std::string& path) { return openFileOnly(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }

// Reads in chunks, handing each to take until it wants no more, the file
// ends or limit bytes are read. False on a read error.
bool readChunks(int fd, std::size_t limit, const std::function<bool(std::string_view)>& take) {
  char buffer[16384];
  std::size_t total = 0;
  while (total < limit) {
    ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
    if (!take(std::string_view(buffer, static_cast<std::size_t>(got)))) break;
  }
  return true;
}


}  // namespace

bool HostFileSystem::readFileChunks(std::string_view name, std::size_t limit,
                                    const std::function<bool(std::string_view)>& take) {
  int fd = openRegularFile(resolve(name));
  if (fd < 0) return false;
  HostOpenFile file(fd);
  return readChunks(fd, limit, take);
}

WriteResult HostFileSystem::writeAll(std::string_view name, std::string_view data) {
  // Written in place of a regular file only: a FIFO or a device at the name
  // is neither waited on nor written to.
  const std::string path = resolve(name);
  int fd = openFileOnly(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return WriteResult::failed(errno);
  giveToFolderOwner(fd, path);
  if (::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return WriteResult::failed(error);
  }
  return writeAllTo(fd, data);
}

// Whole or not at all: an append that does not fit (a full disk) is cut off
// again, and a file it created is removed, so a log holds whole entries. A
// symbolic link at the name is not followed (the open fails), as for the
// data files, and anything but a regular file is refused without waiting.
WriteResult HostFileSystem::append(std::string_view name, std::string_view data) {
  const std::string path = resolve(name);
  bool created = true;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0664);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  }
  if (fd >= 0) fd = onlyIfFile(fd);
  if (fd < 0) return WriteResult::failed(errno);
  if (created) giveToFolderOwner(fd, path);
  HostOpenFile file(fd);
  const std::int64_t before = file.size();
  if (data.empty()) return {};
  const WriteResult wrote = file.writeAt(before, data.data(), data.size());
  if (wrote) return wrote;
  if (created) {
    ::unlink(path.c_str());
  } else if (before >= 0) {
    (void)file.truncate(before);
  }
  return wrote;
}

bool HostFileSystem::isSymbolicLink(std::string_view name) const { return isLink(resolve(name)); }

std::vector<std::string> HostFileSystem::namesInAnyCase(std::string_view name) const {
  const std::string path = resolve(name);
  const std::string folder = folderOf(path);
  const std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (sameIgnoringCase(e->d_name, base)) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

std::string HostFileSystem::notAFile(std::string_view name) const {
  struct stat st {};
  if (::lstat(resolve(name).c_str(), &st) != 0) return {};
  return kindOtherThanFile(st.st_mode);
}

int HostFileSystem::writeError(std::string_view name) const {
  // The effective user's rights, as the opens will meet them; a folder must
  // also be searchable for its files to be made.
  const std::string path = name.empty() ? root_ : resolve(name);
  const int mode = name.empty() ? W_OK | X_OK : W_OK;
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

std::optional<FileOwner> HostFileSystem::owner(std::string_view name) const {
  struct stat st {};
  if (::lstat((name.empty() ? root_ : resolve(name)).c_str(), &st) != 0) return std::nullopt;
  const passwd* pw = ::getpwuid(st.st_uid);
  return FileOwner{pw != nullptr ? std::string(pw->pw_name) : "uid " + std::to_string(st.st_uid),
                   (st.st_mode & S_IWUSR) != 0};
}

std::string HostFileSystem::userName() const {
  const uid_t uid = ::geteuid();
  const passwd* pw = ::getpwuid(uid);
  return pw != nullptr ? std::string(pw->pw_name) : "uid " + std::to_string(uid);
}

// O_NONBLOCK and the check of what was opened: a FIFO or a device put at the
// name between the look and the open is refused, not waited on.
OpenResult HostFileSystem::open(std::string_view name, OpenMode mode) {
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::readOnly: flags |= O_RDONLY; break;
    case OpenMode::readWrite: flags |= O_RDWR; break;
    case OpenMode::create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  std::string path = resolve(name);
  struct stat st {};
  if (mode != OpenMode::create) {
    if (::lstat(path.c_str(), &st) != 0) return OpenResult{nullptr, errno};
    if (!S_ISREG(st.st_mode)) return OpenResult{nullptr, 0};  // what it is, notAFile tells
  }
  int fd = openFileOnly(path, flags);
  if (fd < 0) return OpenResult{nullptr, errno};
  if (mode == OpenMode::create) giveToFolderOwner(fd, path);
  return OpenResult{std::make_unique<HostOpenFile>(fd), 0};
}

}  // namespace bh
