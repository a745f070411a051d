/*
 * Parses the head of one HTTP request as its bytes arrive. take() gathers bytes into line_ and
 * hands each finished line to takeLine(), which reads the first as the request line, later ones as
 * header fields and an empty one as the end. The state changes once, from reading to complete or
 * failed, and take() consumes nothing after that. Lookups by name rely on the lower-case names
 * takeLine() stores.
 */
#include "platform/links/http_request.h"

#include <algorithm>

namespace bh {

namespace {

// RFC 9110's token characters.
bool isTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 folds upper case onto lower, so 'A' (0x41) tests as 'a' (0x61).
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string loweredAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiLower(c);
  return out;
}

std::string_view trimmedField(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// lowerName must already be in lower case, as the comparison is exact. An empty first value leaves
// no separator: "" then "a" gives "a".
std::string HttpRequest::field(std::string_view lowerName) const {
  std::string joined;
  for (const auto& [name, value] : fields) {
    if (name != lowerName) continue;
    if (!joined.empty()) joined += ", ";
    joined += value;
  }
  return joined;
}

bool HttpRequest::fieldHasToken(std::string_view lowerName, std::string_view token) const {
  const std::string value = field(lowerName);
  std::string_view rest = value;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    // Without a comma, substr() takes all that is left, so the last item is tested before the loop
    // ends.
    if (loweredAscii(trimmedField(rest.substr(0, comma))) == loweredAscii(token)) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

void HttpRequestReader::fail(int status, std::string reason) {
  state_ = State::failed;
  status_ = status;
  reason_ = std::move(reason);
}

void HttpRequestReader::takeLine(std::string_view line) {
  if (!requestLineRead_) {
    requestLineRead_ = true;
    const auto sp1 = line.find(' ');
    // A missing first space carries over into sp2, so the next test refuses fewer than two spaces
    // as well as more. An empty first line fails there too.
    const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
      return fail(400, "not an HTTP request");
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (!isToken(method) || !version.starts_with("HTTP/")) return fail(400, "not an HTTP request");
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return fail(505, "HTTP version not supported");
    const bool visible = std::all_of(target.begin(), target.end(), [](char c) {
      return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F;
    });
    if (target.empty() || !visible) return fail(400, "bad request target");
    request_.method = method;
    request_.target = target;
    request_.version = version;
    return;
  }
  if (line.empty()) {
    state_ = State::complete;
    return;
  }
  if (line.front() == ' ' || line.front() == '\t') return fail(400, "folded header field");
  const auto colon = line.find(':');
  // A space is no token character, so "Host : x" is refused, as is an empty name.
  if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return fail(400, "bad header field");
  const std::string_view value = trimmedField(line.substr(colon + 1));
  const bool clean = std::none_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < ' ' && u != '\t') || u == 0x7F;
  });
  if (!clean) return fail(400, "bad header field");
  // Tested before storing, so the 101st field fails; repeated names count separately.
  if (request_.fields.size() >= maxFields) return fail(431, "too many header fields");
  request_.fields.emplace_back(loweredAscii(line.substr(0, colon)), std::string(value));
}

std::size_t HttpRequestReader::take(std::string_view in) {
  std::size_t used = 0;
  while (state_ == State::reading && used < in.size()) {
    const char c = in[used++];
    // Line ends count too, so byte 8193 fails however the head is split, and line_ can never
    // outgrow this bound.
    if (++headSize_ > maxHeadSize) {
      fail(431, "request head too large");
      break;
    }
    // A telnet client's negotiation or a binary protocol shows at its first byte.
    const auto u = static_cast<unsigned char>(c);
    if (!requestLineRead_ && c != '\r' && c != '\n' && (u < ' ' || u >= 0x7F)) {
      fail(400, "not an HTTP request");
      break;
    }
    if (c != '\n') {
      line_.push_back(c);
      continue;
    }
    // Lines end in CR LF; a bare LF is taken as well, as RFC 9112 allows.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    // The CR of the line end is already gone, so one found here lies inside the line: "a\r\r\n"
    // fails.
    if (line_.find('\r') != std::string::npos) {
      fail(400, "stray carriage return");
      break;
    }
    takeLine(line_);
    line_.clear();
  }
  return used;
}

}  // namespace bh
