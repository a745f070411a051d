// What a sighted player types on the keypad to walk the slot cursor, and a
// deal that can be won, for the tests that play whole games.
#pragma once

#include <string>
#include <vector>

namespace bh {

// The keypad keys that walk the cursor from slot at to slot target (at is
// left on target), the diagonals first.
inline std::string keypadPath(int& at, int target) {
  static const char keys[3][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}};
  std::string out;
  while (at != target) {
    const int r = (at - 1) / 4, c = (at - 1) % 4, tr = (target - 1) / 4, tc = (target - 1) % 4;
    const int dr = (tr > r) - (tr < r), dc = (tc > c) - (tc < c);
    out += keys[dr + 1][dc + 1];
    at = 4 * (r + dr) + (c + dc) + 1;
  }
  return out;
}

// The twelve face cards first, one for each border slot (Kings, Queens,
// Jacks); then the forty others in fours that pair off among themselves,
// the four tens last.
inline std::vector<int> winnableDeal() {
  std::vector<int> deal = {13, 26, 39, 52, 12, 25, 38, 51, 11, 24, 37, 50};
  const int fours[10][4] = {{1, 9, 14, 22},  {27, 35, 40, 48}, {2, 8, 15, 21},  {28, 34, 41, 47}, {3, 7, 16, 20},
                            {29, 33, 42, 46}, {4, 6, 17, 19},  {30, 32, 43, 45}, {5, 18, 31, 44},  {10, 23, 36, 49}};
  for (const auto& four : fours) deal.insert(deal.end(), four, four + 4);
  return deal;
}

}  // namespace bh
