// The name of a node's monitor pipe on Windows, where pipes live in one
// namespace for the whole machine: made from the door's folder as well as
// the node, so two installs' node 1 never meet. The folder is taken as
// Windows compares names, letters in either case and either slash, a
// trailing one or not, so every way of writing one folder gives one name.
#pragma once

#include <string>
#include <string_view>

namespace bh {

// "\\.\pipe\brambleholt-" then 16 hex digits of the folder's digest, a
// dash and the node: "\\.\pipe\brambleholt-0123456789abcdef-1".
std::string monitorPipeName(std::string_view folder, int node);

}  // namespace bh
