// Something besides the keyboards and the caller that the door's idle wait
// must watch: it names the descriptors to wait on, and once the wait is over
// it is given back the same entries (with what poll() found) to act on.
// Serving never blocks, so whatever the source does, the wait still ends on
// time and the door's timers run.
//
//   std::vector<pollfd> set;            // the wait's own descriptors first
//   const auto first = set.size();
//   source.addDescriptors(set);
//   poll(set.data(), set.size(), ms);
//   source.serve(std::span(set).subspan(first));
#pragma once

#include <poll.h>

#include <span>
#include <vector>

namespace bh {

class PolledSource {
 public:
  virtual ~PolledSource() = default;
  // Appends the descriptors to wait on, with the events wanted; may add none.
  virtual void addDescriptors(std::vector<pollfd>& set) = 0;
  // After the wait: the entries this source added, in the same order.
  virtual void serve(std::span<const pollfd> ready) = 0;
};

}  // namespace bh
