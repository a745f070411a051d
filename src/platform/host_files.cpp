#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

namespace bh {

namespace {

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

// The entry of dir whose name matches component case-blind; the exact name
// wins, otherwise the first match in name order so that lookups are stable.
std::string matchComponent(const std::string& dir, const std::string& component) {
  if (component == "." || component == ".." || entryExists(joinPath(dir, component))) return component;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return component;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    if (sameIgnoringCase(e->d_name, component)) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (matches.empty()) return component;
  std::sort(matches.begin(), matches.end());
  return matches.front();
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

  bool writeAt(std::int64_t offset, const void* data, std::size_t n) override {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t put = ::pwrite(fd_, p, n, offset);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      p += put;
      n -= static_cast<std::size_t>(put);
      offset += put;
    }
    return true;
  }

  bool truncate(std::int64_t size) override { return ::ftruncate(fd_, size) == 0; }

 private:
  int fd_;
};

bool writeAllTo(int fd, std::string_view data) {
  HostOpenFile file(fd);
  return data.empty() || file.writeAt(file.size(), data.data(), data.size());
}

}  // namespace

std::string normaliseDosName(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) {
    // "C:" is the current directory, whatever follows it.
    s.erase(0, 2);
    std::size_t first = s.find_first_not_of('/');
    s.erase(0, first == std::string::npos ? s.size() : first);
  }
  return s;
}

HostFileSystem::HostFileSystem(std::string root) : root_(root.empty() ? "." : std::move(root)) {}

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

std::optional<std::string> HostFileSystem::readAll(std::string_view name) {
  int fd = ::open(resolve(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  HostOpenFile file(fd);
  std::int64_t size = file.size();
  if (size < 0) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  return data;
}

bool HostFileSystem::writeAll(std::string_view name, std::string_view data) {
  int fd = ::open(resolve(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  return fd >= 0 && writeAllTo(fd, data);
}

bool HostFileSystem::append(std::string_view name, std::string_view data) {
  int fd = ::open(resolve(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
  return fd >= 0 && writeAllTo(fd, data);
}

std::unique_ptr<OpenFile> HostFileSystem::open(std::string_view name, OpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::readOnly: flags |= O_RDONLY; break;
    case OpenMode::readWrite: flags |= O_RDWR; break;
    case OpenMode::create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  std::string path = resolve(name);
  struct stat st {};
  if (mode != OpenMode::create && (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) return nullptr;
  int fd = ::open(path.c_str(), flags, 0664);
  if (fd < 0) return nullptr;
  return std::make_unique<HostOpenFile>(fd);
}

}  // namespace bh
