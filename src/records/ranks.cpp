// The rank table: ten titles from King (1) down to Jester (10), each with the
// lowest running total that earns it.
#include "records/ranks.h"

namespace bh {

// Every name is nine characters: screens place them in fixed columns.
const std::array<std::string_view, 11> rankNames{
    "",          "  King   ", "  Queen  ", "  Prince ", "  Lord   ", "  Count  ",
    "  Baron  ", "  Knight ", "  Page   ", "  Knave  ", "  Jester ",
};

const std::array<std::int32_t, 11> rankThresholds{
    0, 10000, 8000, 6000, 5000, 4000, 3000, 2000, 1000, 500, 0,
};

int rankOf(std::int32_t total) {
  int rank = 10;
  for (int k = 10; k >= 1; --k) {
    if (total >= rankThresholds[k]) rank = k;
  }
  return rank;
}

std::string_view rankTitle(int rank) {
  std::string_view name = rankNames[static_cast<std::size_t>(rank < 1 || rank > 10 ? 10 : rank)];
  name.remove_prefix(name.find_first_not_of(' '));
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

}  // namespace bh
