// How a link's bytes reach the caller's side and come back: one per kind of
// handle a platform has (a descriptor, a Windows handle or socket). It only
// moves bytes; the buffering and the codec stages above it are the same
// for every transport (buffered_link.h).
#pragma once

#include <string>
#include <string_view>

namespace bh {

// What a read on the caller's side found.
enum class LinkRead {
  bytes,   // some arrived
  empty,   // nothing for now
  closed,  // the caller's side has gone, after all it sent was taken
};

class LinkTransport {
 public:
  virtual ~LinkTransport() = default;
  // Appends what has arrived, one buffer at the most, to out without
  // blocking, so a flood stays with the system until the door asks.
  virtual LinkRead read(std::string& out) = 0;
  // Writes all of data; false when the far end is gone, or took nothing
  // for stallMs (or the BBS asked the door to stop while it waited).
  virtual bool write(std::string_view data, int stallMs) = 0;
  // Sends data as urgent (out-of-band) data where the transport has such a
  // thing; elsewhere it is not sent.
  virtual void writeUrgent(std::string_view /*data*/) {}
};

}  // namespace bh
