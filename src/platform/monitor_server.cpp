/*
 * Lets monitors that connect watch a text console, and collects the keys one of them types. The
 * listener's callback enters accept and a peer's callback enters serveLink, which cuts the bytes
 * into frames for take; present drops links that are late or stuck and sends attached ones what
 * changed. Output passes through queue into a link's buffer, then through send to its peer. A
 * failure anywhere leads to drop, which only marks the link dead, so references and loops over
 * links_ stay good until reap erases it.
 */
#include "platform/monitor_server.h"

#include <algorithm>

namespace bh {

namespace {

using monitor::FrameType;

// Connections taken in one wait; more wait for the next one.
constexpr int acceptsPerServe = 16;
// Attach, ask and keys. A frame type that only a door sends makes the reader fail, and serveLink
// then drops the link.
constexpr const char* fromMonitor = "AIK";

}  // namespace

// One connection. It starts as opening; a valid attach makes it attached, while an ask or a
// refusal makes it closing, which lasts until its output has drained. The peer's callback holds a
// plain pointer to it, so it lives on the heap, where growth of links_ does not move it.
struct MonitorServer::Link {
  enum class State { opening, attached, closing };
  Link() : since(Clock::now()) {}
  std::unique_ptr<MonitorPeer> peer;
  State state = State::opening;
  monitor::FrameReader in{fromMonitor};
  std::string out;
  std::size_t sent = 0;  // bytes of out already written
  monitor::SentScreen screen;
  bool behind = false;   // changes were left out: a full screen is owed
  bool dead = false;
  bool watchingOutput = false;
  Clock::time_point since;  // opened, or the oldest unsent byte waits since
  std::size_t unsent() const { return out.size() - sent; }
};

MonitorServer::MonitorServer(const TextConsole& console, Idle& idle, MonitorLimits limits)
    : MonitorServer(console, hostMonitorListener(idle), limits) {}

MonitorServer::MonitorServer(const TextConsole& console, std::unique_ptr<MonitorListener> listener,
                             MonitorLimits limits)
    : console_(console), limits_(limits), listener_(std::move(listener)) {}

MonitorServer::~MonitorServer() { close(); }

std::optional<std::string> MonitorServer::open(const std::string& name) {
  if (listening()) return std::nullopt;
  return listener_->open(name, [this] { accept(); });
}

bool MonitorServer::retry() { return listening() || listener_->retry(); }

void MonitorServer::close() {
  // Cleared first so that drop does not hand the keyboard to another link that is about to go as
  // well.
  keyboard_ = nullptr;
  for (auto& link : links_) {
    if (link->state == Link::State::attached) {
      queue(*link, FrameType::ended, "");
      // One attempt without waiting: whatever the peer does not take now is lost with the drop
      // below.
      send(*link);
    }
    drop(*link);
  }
  links_.clear();
  listener_->close();
}

void MonitorServer::present() {
  if (links_.empty()) return;
  const auto now = Clock::now();
  for (auto& link : links_) {
    const bool late = link->state == Link::State::opening && now - link->since > limits_.openingWait;
    // send moves since forward at every write that gets through, so a slow monitor stays as long
    // as it takes some bytes within stuckWait.
    const bool stuck = link->unsent() > 0 && now - link->since > limits_.stuckWait;
    if (late || stuck) drop(*link);
    // A link that is behind gets nothing here; send queues its full screen once the old output has
    // drained.
    if (link->dead || link->state != Link::State::attached || link->behind) continue;
    if (!link->screen.valid()) {
      queue(*link, FrameType::screen, link->screen.full(console_));
    } else if (auto changes = link->screen.changes(console_)) {
      queue(*link, FrameType::changes, *changes);
    }
    send(*link);
  }
  reap();
}

void MonitorServer::reap() {
  std::erase_if(links_, [](const std::unique_ptr<Link>& l) { return l->dead; });
}

void MonitorServer::accept() {
  // Dead links go first so that they do not count against maxMonitors.
  reap();
  for (int i = 0; i < acceptsPerServe; ++i) {
    auto link = std::make_unique<Link>();
    Link* l = link.get();
    link->peer = listener_->accept([this, l](PeerEvents events) {
      serveLink(*l, events);
      reap();
    });
    if (link->peer == nullptr) break;
    links_.push_back(std::move(link));
    if (!l->peer->mayAttach()) {
      // The refused link stays in links_ as closing, so its refusal can still go out when the peer
      // has no room yet. The count includes the new link: with maxMonitors 2, a third makes 3 and
      // is refused.
      refuse(*l, "Only the door's own user and root may attach to this node.");
    } else if (links_.size() > limits_.maxMonitors) {
      refuse(*l, "Too many monitors are attached to this node.");
    }
  }
  reap();
}

void MonitorServer::serveLink(Link& link, PeerEvents events) {
  if (link.dead) return;
  if (events.failed) {
    drop(link);
    return;
  }
  if (events.output) send(link);
  if (link.dead || !events.input) return;
  std::string bytes(limits_.readPerServe, '\0');
  const long n = link.peer->read(bytes.data(), bytes.size());
  if (n < 0) {
    drop(link);
    return;
  }
  if (n == 0 || link.state == Link::State::closing) return;
  bytes.resize(static_cast<std::size_t>(n));
  std::vector<monitor::Frame> frames;
  const bool fine = link.in.feed(bytes, frames);
  // Whole frames that came before the faulty byte still count; the link is dropped after them.
  for (const auto& frame : frames) take(link, frame);
  if (!fine) drop(link);
}

void MonitorServer::take(Link& link, const monitor::Frame& frame) {
  if (link.dead || link.state == Link::State::closing) return;
  if (link.state == Link::State::opening) {
    if (frame.type == FrameType::keys || frame.payload != monitor::magic) {
      drop(link);
      return;
    }
    queue(link, FrameType::hello, monitor::encodeHello(hello_ ? hello_() : monitor::NodeHello{}));
    if (frame.type == FrameType::ask) {
      // Set before send, which drops a closing link as soon as the hello is out.
      link.state = Link::State::closing;
    } else {
      link.state = Link::State::attached;
      const bool keys = keyboard_ == nullptr;
      if (keys) keyboard_ = &link;
      // The length is given because a string_view made from "\x00" alone would be empty.
      queue(link, FrameType::role, std::string_view(keys ? "\x01" : "\x00", 1));
      queue(link, FrameType::screen, link.screen.full(console_));
    }
    send(link);
    return;
  }
  // A second opening frame is a fault; keys count from the keyboard's holder only.
  if (frame.type != FrameType::keys) {
    drop(link);
  } else if (&link == keyboard_) {
    takeKeys(frame.payload);
  }
}

// Keeps an extended key's two bytes together. With one place left in keys_, the pair 0, 0x48 is
// left out whole, though a plain key after it still fits; half a pair would make takeKey's caller
// read the next key as a scan code.
void MonitorServer::takeKeys(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool extended = bytes[i] == '\0';
    if (extended && i + 1 >= bytes.size()) return;  // a scan code never sent
    const std::size_t size = extended ? 2 : 1;
    if (keys_.size() + size <= limits_.pendingKeys) {
      keys_.push_back(static_cast<std::uint8_t>(bytes[i]));
      if (extended) keys_.push_back(static_cast<std::uint8_t>(bytes[i + 1]));
    }
    i += size - 1;
  }
}

// 0 means no key, but it is also the first byte of an extended key, so the result alone does not
// tell the two apart.
std::uint8_t MonitorServer::takeKey() {
  if (keys_.empty()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void MonitorServer::queue(Link& link, FrameType type, std::string_view payload) {
  if (link.dead) return;
  // Only the screens count against the bound: the few other frames (hello,
  // role, refusal, end) always go, so a monitor behind is never left
  // thinking it watches when it has the keyboard.
  const bool screen = type == FrameType::screen || type == FrameType::changes;
  if (screen && link.unsent() + monitor::headerSize + payload.size() > limits_.queuedBytes) {
    // Behind: what it lacks is sent whole once it has caught up.
    link.behind = true;
    // The caller has already marked this screen as sent by calling full or changes; forgetting it
    // forces a full one next.
    link.screen.forget();
    return;
  }
  if (link.unsent() == 0) {
    link.out.clear();
    link.sent = 0;
    // Restarted when the buffer was empty, or the quiet time before this frame would count towards
    // stuckWait.
    link.since = Clock::now();
  }
  monitor::appendFrame(link.out, type, payload);
}

void MonitorServer::refuse(Link& link, std::string_view why) {
  queue(link, FrameType::refused, why);
  link.state = Link::State::closing;
  send(link);
}

void MonitorServer::send(Link& link) {
  while (!link.dead && link.unsent() > 0) {
    const long n = link.peer->write(std::string_view(link.out).substr(link.sent));
    if (n == 0) break;
    if (n < 0) {
      drop(link);
      return;
    }
    link.sent += static_cast<std::size_t>(n);
    link.since = Clock::now();
    // The loop goes on with the screen queued here, which shows the console as it is now, not the
    // changes missed.
    if (link.unsent() == 0 && link.behind) {
      link.behind = false;
      queue(link, FrameType::screen, link.screen.full(console_));
    }
  }
  if (link.dead) return;
  if (link.unsent() == 0 && link.state == Link::State::closing) {
    drop(link);
    return;
  }
  // Told when there is room again only while something waits to go.
  const bool output = link.unsent() > 0;
  if (output != link.watchingOutput) link.peer->watchOutput(output);
  link.watchingOutput = output;
}

void MonitorServer::drop(Link& link) {
  if (link.dead) return;
  link.dead = true;
  link.peer.reset();
  // The link is already marked dead, so the search for a new holder passes over it.
  if (&link == keyboard_) handOnKeyboard();
}

// Gives the keyboard to the first attached link in order of arrival and discards keys not yet
// taken from the last holder. If send drops the new holder, drop calls this again for the next
// one; each round has one live link fewer, so it ends.
void MonitorServer::handOnKeyboard() {
  keyboard_ = nullptr;
  keys_.clear();
  for (auto& link : links_) {
    if (link->dead || link->state != Link::State::attached) continue;
    keyboard_ = link.get();
    queue(*link, FrameType::role, "\x01");
    send(*link);
    return;
  }
}

}  // namespace bh
