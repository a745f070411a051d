// The game's shared record: deck, board, cursor, marks and the flags that end
// a card, a game or the program. Card codes are 1..52 (see deck.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>

namespace bh {

// Where the shuffle's random positions come from. Left empty, draws come from
// the generator, seeded afresh for every shuffle; a test can put its own draws
// in to stack the deck.
struct ShuffleSource {
  std::function<int(int bound)> drawBelow;  // an integer 0..bound-1
  std::mt19937_64 generator;
};

// What the screen-reader mode keeps to say the board: the designed screen
// keeps it in its pictures, the game's own record only the face values.
struct ReadingState {
  std::array<std::int16_t, 17> slotCard{};  // card code in slots 1..16, 0 when empty
  // Slots the caller named in one entry and not yet acted on: the second
  // card of a pair.
  std::array<std::int8_t, 2> namedSlots{};
  std::int8_t namedCount = 0, namedNext = 0;
  // The phase they were named in: a pairing phase that ends on the first
  // takes the second with it, and it never places the next card.
  bool namedWhilePairing = false;
};

struct GameState {
  std::array<std::int16_t, 57> deck{};  // entries 1..52 used, in dealing order
  std::int16_t currentCard = 1;         // 1..52; 53 once the last card is placed
  std::array<bool, 17> slotFilled{};    // slots 1..16
  std::array<std::int16_t, 17> slotValue{};  // face value, 0 when empty
  std::int16_t cursorX = 24, cursorY = 5;
  std::int16_t savedCursorX = 24, savedCursorY = 5;
  char faceLetter = ' ';  // A, J, Q, K or ' '
  std::int16_t currentRank = 0;

  std::int16_t markCount = 0, markSum = 0, markSlot = 0, previousMarkSlot = 0, firstMarkSlot = 0;
  std::int16_t markBoxX = 0, markBoxY = 0, firstMarkBoxX = 0, firstMarkBoxY = 0;

  bool quitRequested = false, gameWon = false, gameBlocked = false, restartRequested = false,
       cardPlaced = false;
  bool placementRejected = false, boardFull = false, clearRow10Pending = false;
  bool pairAvailable = false, cantDoPending = false;
  bool tenShown = false, legendDimmed = false;
  bool reachedKing = false;

  ShuffleSource shuffle;
  ReadingState reading;
};

}  // namespace bh
