/*
 * Turns card codes, slot numbers and face values into words by table lookup and arithmetic. The
 * range checks come before the lookups, so a bad card code or value gets a fallback text.
 */
#include "game/card_names.h"

#include <array>
#include <string_view>

#include "game/deck.h"

namespace bh {

namespace {

constexpr std::array<std::string_view, 4> suitNames{"Hearts", "Diamonds", "Clubs", "Spades"};
// Entry 0 is only a filler, so a face value is its own index.
constexpr std::array<std::string_view, 14> valueNames{"",  "Ace", "2", "3",  "4",    "5",     "6",
                                                      "7", "8",   "9", "10", "Jack", "Queen", "King"};

}  // namespace

std::string cardName(int code) {
  if (code < 1 || code > deckSize) return "no card";
  return std::string(valueNames[static_cast<std::size_t>(faceValue(code))]) + " of " +
         std::string(suitNames[static_cast<std::size_t>(suitOf(code))]);
}

std::string slotName(int slot) {
  // Slot 7 gives row 6 / 4 + 1 = 2 and column 6 % 4 + 1 = 3.
  return "slot " + std::to_string(slot) + ", row " + std::to_string((slot - 1) / 4 + 1) + ", column " +
         std::to_string((slot - 1) % 4 + 1);
}

std::string valueName(int value) {
  if (value < 1 || value > 13) return "a card";
  const std::string_view name = valueNames[static_cast<std::size_t>(value)];
  const bool vowel = value == 1 || value == 8;
  return std::string(vowel ? "an " : "a ") + std::string(name);
}

}  // namespace bh
