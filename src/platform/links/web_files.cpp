/*
 * Maps a request's target to a relative path and reads that file afresh from the configured
 * folders at each request. The target is checked before any folder is touched, so a refused name
 * never reaches the disk. The page folder is tried first, then for paths under xterm/ the extra
 * folders, and the first file that reads within the size bound is the answer.
 */
#include "platform/links/web_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace bh {

namespace {

struct ServedKind {
  std::string_view extension;
  std::string_view contentType;
};

constexpr ServedKind servedKinds[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
};

constexpr std::string_view xtermPrefix = "xterm/";

bool isPlainNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// The size is counted as bytes arrive, so a file that grows while being read still stops within
// one buffer of the bound.
std::optional<std::string> readBounded(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string body;
  char buffer[8192];
  // A short last read sets the fail state, yet gcount still tells of its bytes.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    body.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (body.size() > maxWebFileSize) return std::nullopt;
  }
  return body;
}

}  // namespace

std::optional<std::string> webFilePath(std::string_view target) {
  if (target == "/") return std::string(webPageName);
  if (!target.starts_with('/')) return std::nullopt;
  std::string_view rest = target.substr(1);
  std::string path;
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    // An empty part refuses "//" and a trailing slash, a leading dot refuses ".." and hidden
    // names, and "?" or "%" is no plain character, so "/brambleholt.html?x=1" names no file.
    if (part.empty() || part.front() == '.' || !std::all_of(part.begin(), part.end(), isPlainNameChar))
      return std::nullopt;
    path += part;
    if (slash == std::string_view::npos) break;
    path += '/';
    rest.remove_prefix(slash + 1);
  }
  const bool served = std::any_of(std::begin(servedKinds), std::end(servedKinds),
                                  [&](const ServedKind& k) { return path.ends_with(k.extension); });
  return served ? std::optional<std::string>(path) : std::nullopt;
}

std::string webContentType(std::string_view name) {
  for (const ServedKind& k : servedKinds)
    if (name.ends_with(k.extension)) return std::string(k.contentType);
  return "application/octet-stream";
}

WebFiles folderWebFiles(WebFolders folders) {
  return [folders = std::move(folders)](std::string_view target) -> std::optional<WebFile> {
    const std::optional<std::string> path = webFilePath(target);
    if (!path) return std::nullopt;
    std::vector<std::string> candidates{folders.page + "/" + *path};
    // "xterm/xterm.js" is looked up here as "xterm.js"; a file missing or too big falls through to
    // the next folder.
    if (path->starts_with(xtermPrefix))
      for (const std::string& dir : folders.xterm) candidates.push_back(dir + "/" + path->substr(xtermPrefix.size()));
    for (const std::string& candidate : candidates)
      if (std::optional<std::string> body = readBounded(candidate)) return WebFile{webContentType(*path), std::move(*body)};
    return std::nullopt;
  };
}

}  // namespace bh
