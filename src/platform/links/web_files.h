// The files a web caller's browser fetches before it opens the WebSocket:
// the page at "/" and xterm.js with its style sheet under "/xterm/". They
// are read from folders on this machine at each request, so a sysop's own
// page or a newer xterm.js takes effect without a restart. Only plain names
// of the served kinds are looked up (no "..", no hidden files), and a file
// past maxWebFileSize is not served.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/links/websocket_codec.h"

namespace bh {

// xterm.js and its style sheet are a few hundred kilobytes.
inline constexpr std::size_t maxWebFileSize = 4 * 1024 * 1024;
// The page's name in the web folder.
inline constexpr std::string_view webPageName = "brambleholt.html";

struct WebFolders {
  std::string page;                 // holds the page, and may hold xterm/ too
  std::vector<std::string> xterm;   // tried in order for "/xterm/NAME" after page/xterm/
};

// The relative path a request's target names ("brambleholt.html" for "/",
// "xterm/xterm.js"), or none for a target that is not a plain name of a
// served kind.
std::optional<std::string> webFilePath(std::string_view target);

// The MIME type for the file name's extension.
std::string webContentType(std::string_view name);

// The files as the door serves them from these folders.
WebFiles folderWebFiles(WebFolders folders);

}  // namespace bh
