// Cards and slots in words, for the screen-reader mode: "Queen of Spades",
// "10 of Hearts"; "slot 7, row 2, column 3".
#pragma once

#include <string>

namespace bh {

// A code outside 1..52 is "no card".
std::string cardName(int code);
std::string slotName(int slot);
// "a Queen", "a 7", "an Ace", "an 8": the face value in words with its article.
std::string valueName(int value);

}  // namespace bh
