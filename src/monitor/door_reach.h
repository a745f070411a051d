// What the monitor's two commands share about reaching a door: how long a
// door may take to answer, why one could not be reached, and how its texts
// are shown on the sysop's terminal.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace bh {

// The exit code of a monitor command that could not do its work.
inline constexpr int monitorFailed = 1;

// How long a door may take to answer: it serves its socket between its
// waits, which are a second at most.
inline constexpr std::chrono::milliseconds answerWait{3000};

// A node number as the monitor takes it: 0 to 255.
std::optional<int> nodeNumber(std::string_view text);

// The socket's name is there but no door listens on it (or it is gone):
// a door that ended without taking it away.
bool noDoorThere(int connectError);

// The folder the monitor looks in, by its full name ("this folder" when the
// system cannot say).
std::string currentFolder();

// The reason a connect failed, in the sysop's words.
std::string unreachable(int node, int connectError);

// Text from a door, as the sysop's terminal may show it: CP437 as UTF-8,
// control codes as their PC glyphs, so none of it acts on the terminal.
std::string shown(std::string_view text);

}  // namespace bh
