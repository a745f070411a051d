// --node=auto: a door server's node is the lowest free one of 1 to 255 in
// its folder. A node is taken by the kernel's lock on its node file,
// "BHNODE.<n>", held for the whole run and let go by the kernel however the
// door ends, kill -9 included; so doors starting together never share one.
#pragma once

#include <string>
#include <string_view>

namespace bh {

struct DoorStarting;
class FileSystem;
struct StartState;

inline constexpr int firstPoolNode = 1;
inline constexpr int lastPoolNode = 255;
// What the caller of a full server is told, as one line.
inline constexpr std::string_view serverFullLine = "The door server is full. Please call again later.";

std::string nodeFileName(int node);

// Takes the lowest free node and keeps its lock in start.nodeLock; 0 when
// every node is taken (start.poolProblem says why when the pool is not full).
int takePoolNode(FileSystem& files, StartState& start);

// For a run with --node=auto: puts the node taken in front of the
// parameters, where the node stands; when the pool is full the caller is
// told so in one line and the door ends with exit code 0.
void startFromPool(DoorStarting& run);

// Whether the parameters already name a node (or /L or /S), which
// --node=auto takes the place of.
bool nodeNamedAlso(const std::string& firstParameter);

}  // namespace bh
