// HostFileSystem on Windows. Windows' own file names are already case-blind,
// so a DOS name is used as written, with "/" read as "\" and relative names
// under the root folder. Files are opened so that other nodes may open,
// write and delete them meanwhile, as on Linux. The kernel locks are
// LockFileEx on the lock file's first byte: an exclusive lock that Windows
// releases when its handle closes or its process ends. As on Linux, a new
// lock file is locked before it gets its name (a locked temporary file moved
// onto the name), and a waiter granted the lock of a file that has since been
// removed or replaced starts again on the file now there.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>

#include "platform/host_files.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A lock file that is removed or replaced while we wait for it: passes, as on Linux.
constexpr int maxLockPasses = 10000;

bool isAbsolute(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

HANDLE openPath(const std::string& path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(win::widen(path).c_str(), access, shareAll, nullptr, disposition, flags, nullptr);
}

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(win::widen(path).c_str()); }

class HostOpenFile : public OpenFile {
 public:
  explicit HostOpenFile(HANDLE h) : h_(h) {}
  ~HostOpenFile() override { CloseHandle(h_); }
  HostOpenFile(const HostOpenFile&) = delete;
  HostOpenFile& operator=(const HostOpenFile&) = delete;

  std::int64_t size() override {
    LARGE_INTEGER size{};
    return GetFileSizeEx(h_, &size) ? size.QuadPart : -1;
  }

  bool readAt(std::int64_t offset, void* data, std::size_t n) override {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
      OVERLAPPED at = placedAt(offset);
      DWORD got = 0;
      if (!ReadFile(h_, p, chunk(n), &got, &at) || got == 0) return false;
      p += got;
      n -= got;
      offset += got;
    }
    return true;
  }

  WriteResult writeAt(std::int64_t offset, const void* data, std::size_t n) override {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
      OVERLAPPED at = placedAt(offset);
      DWORD put = 0;
      if (!WriteFile(h_, p, chunk(n), &put, &at) || put == 0)
        return WriteResult::failed(win::errnoFrom(GetLastError()));
      p += put;
      n -= put;
      offset += put;
    }
    return {};
  }

  WriteResult truncate(std::int64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (SetFileInformationByHandle(h_, FileEndOfFileInfo, &end, sizeof end)) return {};
    return WriteResult::failed(win::errnoFrom(GetLastError()));
  }

  HANDLE handle() const { return h_; }

 private:
  static OVERLAPPED placedAt(std::int64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
  }
  static DWORD chunk(std::size_t n) { return static_cast<DWORD>(std::min<std::size_t>(n, 1u << 20)); }

  HANDLE h_;
};

// A text file for reading, when it is a file on a disk (not a device, a pipe
// or a folder); null otherwise.
HANDLE openRegularFile(const std::string& path) {
  HANDLE h = openPath(path, GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(h);
    return nullptr;
  }
  return h;
}

bool readChunks(HANDLE h, std::size_t limit, const std::function<bool(std::string_view)>& take) {
  char buffer[16384];
  std::size_t total = 0;
  while (total < limit) {
    DWORD got = 0;
    if (!ReadFile(h, buffer, static_cast<DWORD>(std::min(sizeof buffer, limit - total)), &got, nullptr)) return false;
    if (got == 0) break;
    total += got;
    if (!take(std::string_view(buffer, got))) break;
  }
  return true;
}


// --- locks ---

class HostFileLock : public FileLock {
 public:
  HostFileLock(HANDLE h, bool created) : h_(h), created_(created) {}
  ~HostFileLock() override { CloseHandle(h_); }  // closing the handle releases the lock
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  bool created() const override { return created_; }

 private:
  HANDLE h_;
  bool created_;
};

// DeleteFileW, and for a read-only file the attribute cleared first (and
// put back when the file stays all the same).
bool deleteEvenReadOnly(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  if (!SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  if (DeleteFileW(path.c_str())) return true;
  SetFileAttributesW(path.c_str(), attributes);
  return false;
}

bool lockHandle(HANDLE h, bool wait) {
  OVERLAPPED first{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return LockFileEx(h, flags, 0, 1, 0, &first) != 0;
}

bool sameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool stillNamed(HANDLE held, const std::string& path) {
  HANDLE now = openPath(path, 0, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (now == INVALID_HANDLE_VALUE) return false;
  const bool same = sameFile(held, now);
  CloseHandle(now);
  return same;
}

std::string siblingTempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = path.find_last_of("\\/");
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(counter++);
}

// The file made already locked; null and error EEXIST when the name is taken.
HANDLE createLocked(const std::string& path, int& error) {
  const std::string temp = siblingTempName(path);
  HANDLE h = openPath(temp, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW);
  if (h == INVALID_HANDLE_VALUE) {
    error = win::errnoFrom(GetLastError());
    return nullptr;
  }
  if (!lockHandle(h, true) || !MoveFileExW(win::widen(temp).c_str(), win::widen(path).c_str(), 0)) {
    const DWORD windowsError = GetLastError();
    CloseHandle(h);
    DeleteFileW(win::widen(temp).c_str());
    error = win::errnoFrom(windowsError);
    return nullptr;
  }
  return h;
}

// Errors that come and go while another node removes or replaces the file.
bool passing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING ||
         error == ERROR_SHARING_VIOLATION;
}

// Neither locked nor busy: EAGAIN when the file changed under us and
// another pass may lock it.
LockAttempt notLocked(int error) { return LockAttempt{nullptr, false, error}; }

LockAttempt lockNamed(const std::string& path, bool wait) {
  int error = 0;
  if (HANDLE made = createLocked(path, error)) return LockAttempt{std::make_unique<HostFileLock>(made, true), false};
  if (error != EEXIST && error != EACCES && error != EAGAIN) return notLocked(error);
  const DWORD attributes = attributesOf(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return notLocked(ELOOP);  // a lock file that is a symbolic link is never opened through
  HANDLE h = openPath(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD windowsError = GetLastError();
    if (!passing(windowsError)) return notLocked(win::errnoFrom(windowsError));
    Sleep(0);
    return notLocked(EAGAIN);
  }
  if (!lockHandle(h, wait)) {
    const bool busy = GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING;
    CloseHandle(h);
    return busy ? LockAttempt{nullptr, true} : notLocked(EIO);
  }
  if (stillNamed(h, path)) return LockAttempt{std::make_unique<HostFileLock>(h, false), false};
  CloseHandle(h);
  return notLocked(EAGAIN);
}

LockAttempt lockWithPasses(const HostFileSystem& files, std::string_view name, bool wait) {
  LockAttempt attempt = notLocked(EAGAIN);
  for (int pass = 0; pass < maxLockPasses; ++pass) {
    attempt = lockNamed(files.resolve(name), wait);
    if (attempt.lock || attempt.busy || attempt.error != EAGAIN) return attempt;
  }
  return attempt;
}

}  // namespace

std::string processFolder() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
  return n > 0 && n < MAX_PATH ? win::narrow(std::wstring_view(buffer, n)) : std::string(".");
}

HostFileSystem::HostFileSystem(std::string root) : root_(root.empty() ? "." : std::move(root)) {}

std::string HostFileSystem::resolve(std::string_view name) const {
  std::string path(name);
  std::replace(path.begin(), path.end(), '/', '\\');
  if (isAbsolute(path)) return path;
  while (path.starts_with(".\\")) path.erase(0, 2);
  return root_ + (root_.ends_with('\\') ? "" : "\\") + path;
}

bool HostFileSystem::exists(std::string_view name) const {
  const DWORD a = attributesOf(resolve(name));
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool HostFileSystem::isDirectory(std::string_view name) const {
  const DWORD a = attributesOf(resolve(name));
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileFacts HostFileSystem::facts(std::string_view name) const {
  const std::string path = resolve(name);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win::widen(path).c_str(), GetFileExInfoStandard, &data)) return {};
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {FileFacts::Kind::folder, 0};
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return {FileFacts::Kind::other, 0};
  const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return {FileFacts::Kind::regular, size};
}

// The name goes at once, as on Linux: the file is moved to a name of its own
// and deleted there. Windows (and Wine) keep a deleted file under its name
// while any handle to it is open, and a node that opened the lock file just
// before its holder removed it would otherwise lock a file that is gone.
// A read-only file goes too, as unlink takes one on Linux: a lock file that
// a crashed door left read-only would otherwise stay for good, and every
// node wait on it.
bool HostFileSystem::remove(std::string_view name) {
  const std::wstring path = win::widen(resolve(name));
  const std::wstring aside = win::widen(siblingTempName(resolve(name)));
  if (!MoveFileExW(path.c_str(), aside.c_str(), 0)) return deleteEvenReadOnly(path);
  if (deleteEvenReadOnly(aside)) return true;
  MoveFileExW(aside.c_str(), path.c_str(), 0);  // kept under its own name, as a failed removal leaves it
  return false;
}

bool HostFileSystem::readFileChunks(std::string_view name, std::size_t limit,
                                    const std::function<bool(std::string_view)>& take) {
  HANDLE h = openRegularFile(resolve(name));
  if (h == nullptr) return false;
  HostOpenFile file(h);
  return readChunks(h, limit, take);
}

WriteResult HostFileSystem::writeAll(std::string_view name, std::string_view data) {
  HANDLE h = openPath(resolve(name), GENERIC_WRITE, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return WriteResult::failed(0);
  HostOpenFile file(h);
  return data.empty() ? WriteResult{} : file.writeAt(0, data.data(), data.size());
}

// Whole or not at all, as on Linux: a cut-off append is undone.
WriteResult HostFileSystem::append(std::string_view name, std::string_view data) {
  const std::string path = resolve(name);
  bool created = true;
  HANDLE h = openPath(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    created = false;
    h = openPath(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  }
  if (h == INVALID_HANDLE_VALUE) return WriteResult::failed(0);
  std::unique_ptr<HostOpenFile> file = std::make_unique<HostOpenFile>(h);
  const std::int64_t before = file->size();
  if (data.empty()) return {};
  const WriteResult wrote = file->writeAt(before, data.data(), data.size());
  if (wrote) return wrote;
  if (created) {
    file.reset();
    DeleteFileW(win::widen(path).c_str());
  } else if (before >= 0) {
    (void)file->truncate(before);
  }
  return wrote;
}

bool HostFileSystem::isSymbolicLink(std::string_view name) const {
  const DWORD a = attributesOf(resolve(name));
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Windows' rights are in the file's and the folder's access lists: the one
// sure answer is to try, without changing anything.
int HostFileSystem::writeError(std::string_view name) const {
  if (name.empty()) {
    const std::string probe = siblingTempName(root_ + "\\write-probe");
    HANDLE h = openPath(probe, GENERIC_WRITE | DELETE, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    if (h == INVALID_HANDLE_VALUE) return win::errnoFrom(GetLastError());
    CloseHandle(h);
    return 0;
  }
  HANDLE h = openPath(resolve(name), GENERIC_WRITE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return win::errnoFrom(GetLastError());
  CloseHandle(h);
  return 0;
}

std::string HostFileSystem::userName() const {
  wchar_t name[256];
  DWORD size = 256;
  return GetUserNameW(name, &size) ? win::narrow(std::wstring_view(name, size > 0 ? size - 1 : 0)) : "this user";
}

OpenResult HostFileSystem::open(std::string_view name, OpenMode mode) {
  const std::string path = resolve(name);
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenMode::readOnly: break;
    case OpenMode::readWrite: access |= GENERIC_WRITE; break;
    case OpenMode::create:
      access |= GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
  }
  if (mode != OpenMode::create) {
    const DWORD a = attributesOf(path);
    if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
      return OpenResult{nullptr, win::errnoFrom(a == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_ACCESS_DENIED)};
  }
  HANDLE h = openPath(path, access, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) return OpenResult{nullptr, win::errnoFrom(GetLastError())};
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return OpenResult{nullptr, EACCES};
  }
  return OpenResult{std::make_unique<HostOpenFile>(h), 0};
}

std::unique_ptr<FileLock> HostFileSystem::lockExclusive(std::string_view name) {
  return lockWithPasses(*this, name, true).lock;
}

LockAttempt HostFileSystem::tryLockExclusive(std::string_view name) { return lockWithPasses(*this, name, false); }

// Windows' own lookups are case-blind and cost no listing.
LockAttempt HostFileSystem::tryLockOwnFile(std::string_view name) { return tryLockExclusive(name); }

// Nodes here queue on the lock files alone, as before.
LockAttempt HostFileSystem::lockFileItself(std::string_view name, int waitMs) {
  return FileSystem::lockFileItself(name, waitMs);
}

}  // namespace bh
