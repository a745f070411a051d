// Stacks the deck for a test: the shuffle's draws are planned so that the
// next shuffle of a new deck deals exactly the wanted cards first. The first
// pass brings each wanted card to its place; the later passes swap every
// entry with itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "game/deck.h"
#include "game/game_state.h"

namespace bh {

// wanted: the first cards to deal, in order; the rest follow in any order.
inline void stackDeck(GameState& game, const std::vector<int>& wanted) {
  std::vector<int> deck(deckSize);
  std::iota(deck.begin(), deck.end(), 1);
  auto draws = std::make_shared<std::vector<int>>();
  for (int i = 0; i < deckSize; ++i) {
    int position = i;
    if (i < static_cast<int>(wanted.size())) {
      position = static_cast<int>(std::find(deck.begin() + i, deck.end(), wanted[i]) - deck.begin());
      if (position == deckSize) position = i;  // a card asked for twice: leave it
    }
    draws->push_back(position);
    std::swap(deck[i], deck[position]);
  }
  auto next = std::make_shared<int>(0);
  game.shuffle.drawBelow = [draws, next](int) {
    int k = (*next)++;
    return k < deckSize ? (*draws)[k] : k % deckSize;
  };
}

}  // namespace bh
