// The one HTTP/1.1 request a web caller's connection begins with: the
// request line and the header fields, up to the empty line. Read as it
// arrives, bounded in size, and checked whole; anything else ends with the
// status to answer (400 for what is not HTTP or breaks its grammar, 431 for
// a head past the bound, 505 for another version).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bh {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: "/ws", "/xterm/xterm.js?v=1"
  std::string version; // "HTTP/1.1" or "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> fields;  // names in lower case, values trimmed

  // The field's values joined by ", " (as repeated fields are); "" when absent.
  std::string field(std::string_view lowerName) const;
  // Whether a comma-separated field holds the token, in any case ("Upgrade" in "keep-alive, Upgrade").
  bool fieldHasToken(std::string_view lowerName, std::string_view token) const;
};

class HttpRequestReader {
 public:
  // A browser's request with its cookies fits many times over.
  static constexpr std::size_t maxHeadSize = 8192;
  static constexpr std::size_t maxFields = 100;

  enum class State { reading, complete, failed };

  // Takes bytes as they arrive; returns how many were taken. Once the head is
  // complete the bytes after it are not taken: they are the next protocol's.
  std::size_t take(std::string_view in);
  State state() const { return state_; }
  const HttpRequest& request() const { return request_; }
  // When failed: the status to answer and why, in a few words.
  int status() const { return status_; }
  const std::string& reason() const { return reason_; }

 private:
  void fail(int status, std::string reason);
  void takeLine(std::string_view line);

  State state_ = State::reading;
  std::string line_;
  std::size_t headSize_ = 0;
  bool requestLineRead_ = false;
  HttpRequest request_;
  int status_ = 0;
  std::string reason_;
};

}  // namespace bh
