// The session log and the sysop's standard error on Windows. An append is one
// WriteFile on a handle opened for appending only, which Windows places at the
// end of the file whole, so the lines of two nodes never mix. Lines end in
// CR LF, as Windows' own text files do (Notepad before Windows 10 shows a
// file of bare LFs as one line).
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/host_log_file.h"
#include "platform/windows/win_text.h"

namespace bh {

namespace {

HANDLE osHandle(int fd) {
  switch (fd) {
    case 0: return GetStdHandle(STD_INPUT_HANDLE);
    case 1: return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return GetStdHandle(STD_ERROR_HANDLE);
    default: return reinterpret_cast<HANDLE>(static_cast<long long>(fd));
  }
}

bool sameHandle(HANDLE a, HANDLE b) {
  if (a == nullptr || b == nullptr || a == INVALID_HANDLE_VALUE || b == INVALID_HANDLE_VALUE) return false;
  if (a == b) return true;
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

// text with every line ending in CR LF: a bare LF gets its CR.
std::string windowsLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

WriteResult appendInOneWrite(const std::string& path, std::string_view text) {
  HANDLE h = CreateFileW(win::widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return WriteResult::failed(0);
  DWORD put = 0;
  // A pipe with nobody reading would hold the door: only files on a disk are written.
  const bool ok = GetFileType(h) == FILE_TYPE_DISK &&
                  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size();
  CloseHandle(h);
  return ok ? WriteResult{} : WriteResult::failed(0);
}

bool sameFile(int a, int b) { return sameHandle(osHandle(a), osHandle(b)); }

WriteResult HostLogFile::append(const std::string& path, std::string_view text) {
  return appendInOneWrite(path, windowsLineEnds(text));
}

void HostLogFile::tellSysop(std::string_view line) {
  if (localScreen_ && localScreen_()) return;
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  // Standard error that leads to the caller would show him the sysop's message.
  const int caller = callerDescriptor_ ? callerDescriptor_() : -1;
  if (sameFile(2, 0) || sameFile(2, 1) || (caller > 0 && sameHandle(err, osHandle(caller)))) return;
  const std::string text = "brambleholt: " + std::string(line) + "\r\n";
  DWORD put = 0;
  WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
}

}  // namespace bh
