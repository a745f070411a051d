/*
 * Checks the card codes, the map from cursor positions to slots, the slot kinds, the shuffle and
 * the emptied board. Cards and slots count from 1, with 0 for no slot or no card. The shuffle
 * tests work on the deck inside a GameState: a fresh deck is laid out, then shuffled, either from
 * a seed or with the draws replaced by the test.
 */
#include "game/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/game_state.h"
#include "game/stacked_deck.h"

namespace bh {
namespace {

TEST(CardCodes, FaceValueAndSuit) {
  struct Case {
    int code, value, suit;
  };
  // Thirteen codes to a suit: 37 is (37 - 1) / 13 = suit 2, remainder 10, so value 11.
  const Case cases[] = {{1, 1, 0},   {10, 10, 0}, {13, 13, 0}, {14, 1, 1},  {26, 13, 1},
                        {27, 1, 2},  {37, 11, 2}, {39, 13, 2}, {40, 1, 3},  {49, 10, 3},
                        {51, 12, 3}, {52, 13, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(faceValue(c.code), c.value) << c.code;
    EXPECT_EQ(suitOf(c.code), c.suit) << c.code;
  }
}

TEST(Board, SlotUnderEachCursorPosition) {
  struct Case {
    int x, y, slot;
  };
  // Slots lie ten columns and five rows apart, numbered row by row: (54, 15) is the fourth of the
  // third row, 2 * 4 + 4 = 12.
  const Case cases[] = {
      {24, 5, 1},   {34, 5, 2},  {44, 5, 3},  {54, 5, 4},   {24, 10, 5}, {34, 10, 6},
      {54, 15, 12}, {24, 20, 13}, {54, 20, 16},
      // Positions that are no slot.
      {14, 5, 0},   {64, 5, 0},  {24, 0, 0},  {24, 25, 0},  {25, 5, 0},  {24, 6, 0},  {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(slotAtCursor(c.x, c.y), c.slot) << c.x << "," << c.y;
}

TEST(Board, SlotKinds) {
  const SlotKind c = SlotKind::corner, t = SlotKind::topBottomMiddle, s = SlotKind::leftRightMiddle,
                 i = SlotKind::inner;
  const SlotKind want[16] = {c, t, t, c, s, i, i, s, s, i, i, s, c, t, t, c};
  for (int slot = 1; slot <= 16; ++slot) EXPECT_EQ(slotKind(slot), want[slot - 1]) << slot;
}

// Lays out a new deck before each shuffle, so the result doesn't depend on the order an earlier
// call left behind.
std::vector<int> shuffled(GameState& game, std::uint64_t seed) {
  newDeck(game);
  shuffleDeck(game.shuffle, seed, shufflePasses, deckSize, game.deck);
  return std::vector<int>(game.deck.begin() + 1, game.deck.begin() + 1 + deckSize);
}

TEST(Shuffle, IsAPermutationThatFollowsItsSeed) {
  GameState game;
  std::vector<int> first = shuffled(game, 1000);
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < deckSize; ++i) EXPECT_EQ(sorted[i], i + 1);
  // The entries on either side of the cards must stay out of the swaps.
  EXPECT_EQ(game.deck[0], 0);
  EXPECT_EQ(game.deck[53], 0);

  EXPECT_EQ(shuffled(game, 1000), first);
  // Seeds a microsecond apart, as two games dealt within one second get.
  EXPECT_NE(shuffled(game, 1001), first);
}

TEST(Shuffle, SwapsEachEntryWithTheDrawnPositionOnEveryPass) {
  GameState game;
  newDeck(game);
  std::vector<int> bounds;
  // Always position 1: each entry in turn is swapped with the first.
  game.shuffle.drawBelow = [&](int bound) {
    bounds.push_back(bound);
    return 0;
  };
  shuffleDeck(game.shuffle, 0, 1, 4, game.deck);
  // 1234 -> 1234 (i=1) -> 2134 -> 3124 -> 4123
  EXPECT_EQ(std::vector<int>(game.deck.begin() + 1, game.deck.begin() + 5), (std::vector<int>{4, 1, 2, 3}));
  // One draw per entry, each over all four positions; the bound doesn't shrink as the pass goes
  // on.
  EXPECT_EQ(bounds, (std::vector<int>{4, 4, 4, 4}));

  newDeck(game);
  game.shuffle.drawBelow = [](int) { return 99; };  // out of range: kept inside the deck
  shuffleDeck(game.shuffle, 0, shufflePasses, deckSize, game.deck);
  std::vector<int> cards(game.deck.begin() + 1, game.deck.begin() + 1 + deckSize);
  std::sort(cards.begin(), cards.end());
  EXPECT_EQ(cards.front(), 1);
  // Sorting brings equal cards together, so a card copied over another would show here.
  EXPECT_EQ(std::adjacent_find(cards.begin(), cards.end()), cards.end());
}

TEST(Shuffle, StackedDrawsDealTheWantedCards) {
  GameState game;
  stackDeck(game, {52, 10, 1, 37});
  // The stacking must survive the new deck that shuffled lays out first.
  std::vector<int> deck = shuffled(game, 5);
  EXPECT_EQ(std::vector<int>(deck.begin(), deck.begin() + 4), (std::vector<int>{52, 10, 1, 37}));
}

TEST(Board, ClearBoardEmptiesEverySlot) {
  GameState game;
  // Dirty every entry first, or the checks would pass on a board that was empty anyway.
  game.slotFilled.fill(true);
  game.slotValue.fill(7);
  clearBoard(game);
  for (int slot = 1; slot <= 16; ++slot) {
    EXPECT_FALSE(game.slotFilled[slot]);
    EXPECT_EQ(game.slotValue[slot], 0);
  }
}

}  // namespace
}  // namespace bh
