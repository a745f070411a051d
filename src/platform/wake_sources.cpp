#include "platform/wake_sources.h"

#include <algorithm>

namespace bh {

int WakeSources::add(int fd, short events, WakeHandler handler, SourceKind kind) {
  const int id = nextId_++;
  sources_.push_back(Source{id, fd, nullptr, events, std::move(handler), kind});
  return id;
}

int WakeSources::add(DescriptorOf fd, short events, WakeHandler handler, SourceKind kind) {
  const int id = nextId_++;
  sources_.push_back(Source{id, -1, std::move(fd), events, std::move(handler), kind});
  return id;
}

void WakeSources::setEvents(int id, short events) {
  for (Source& s : sources_)
    if (s.id == id) s.events = events;
}

void WakeSources::remove(int id) {
  for (Source& s : sources_)
    if (s.id == id) s.removed = true;
  // While handlers run, entries stay where they are so the poll set still
  // lines up; they are dropped once dispatching ends.
  if (!dispatching_) std::erase_if(sources_, [](const Source& s) { return s.removed; });
}

bool WakeSources::empty(SourceKind kind) const {
  return std::none_of(sources_.begin(), sources_.end(), [kind](const Source& s) { return !s.removed && s.kind == kind; });
}

void WakeSources::appendTo(std::vector<pollfd>& set, bool withInput) const {
  // A source without a descriptor yet keeps its place with -1, which poll() skips.
  for (const Source& s : sources_)
    if (inSet(s, withInput))
      set.push_back(pollfd{static_cast<decltype(pollfd::fd)>(s.descriptor ? s.descriptor() : s.fd), s.events, 0});
}

bool WakeSources::dispatch(const std::vector<pollfd>& set, std::size_t first, bool withInput) {
  // Only the sources that were in the set; one added by a handler waits
  // for the next poll.
  std::vector<std::pair<int, short>> ready;
  std::size_t at = first;
  for (const Source& s : sources_) {
    if (!inSet(s, withInput)) continue;
    if (at >= set.size()) break;
    if (set[at].revents != 0) ready.emplace_back(s.id, set[at].revents);
    ++at;
  }
  if (ready.empty()) return false;
  dispatching_ = true;
  for (const auto& [id, revents] : ready) {
    // Looked up again: an earlier handler may have removed this source.
    auto it = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.id == id; });
    if (it == sources_.end() || it->removed) continue;
    WakeHandler handler = it->handler;  // the handler may remove its own source
    handler(revents);
  }
  dispatching_ = false;
  std::erase_if(sources_, [](const Source& s) { return s.removed; });
  return true;
}

}  // namespace bh
