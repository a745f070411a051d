/*
 * Says the game's events and state as plain sentences through sayLine. The tell functions report a
 * change and stay silent outside the reading mode, while the say functions do not test the mode
 * and speak on request. What lies on the board is read from game.reading.slotCard, a card code per
 * slot with 0 for empty: tellNewGame clears it, tellPlaced fills it and tellMark empties it, and
 * these three do so before they test the mode. The cursor and deck position are read as they
 * stand, so a placement must be told before either changes.
 */
#include "game/reading_view.h"

#include <string>

#include "game/game_table.h"
#include "door/io/reading_output.h"
#include "door/io/text_format.h"
#include "game/card_names.h"
#include "game/deck.h"
#include "game/end_of_game.h"
#include "game/game_state.h"
#include "records/ranks.h"
#include "records/records_state.h"

namespace bh {

namespace {

constexpr int jackValue = 11, queenValue = 12, kingValue = 13;

// currentCard counts from 1 in the deck. Outside 1 to deckSize the answer is code 0, so the array
// is not read out of range.
int cardInHand(const GameState& game) {
  return game.currentCard >= 1 && game.currentCard <= deckSize ? game.deck[game.currentCard] : 0;
}

// tellPlaced and sayBoard take a result of 0 as no slot under the cursor.
int cursorSlot(const GameState& game) { return slotAtCursor(game.cursorX, game.cursorY); }

// A slot number out of range reads as empty, so tellMark can pass first = 0 without a test of its
// own. tellMark also compares the word "empty", so the two must change together.
std::string slotHolds(const GameState& game, int slot) {
  const int code = slot >= 1 && slot <= slotCount ? game.reading.slotCard[slot] : 0;
  return code == 0 ? "empty" : cardName(code);
}

// The card in hand is already counted as drawn: in a deck of 52, currentCard 15 leaves 37.
std::string cardsLeft(const GameState& game) {
  const int left = deckSize - game.currentCard;
  return left == 1 ? "1 card left." : std::to_string(left) + " cards left.";
}

std::string rankName(std::int32_t total) { return std::string(rankTitle(rankOf(total))); }

// "1, 4, 13 or 16" (or "and").
std::string slotList(const int* slots, int n, const char* last = " or ") {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // The separator goes before an item, so a single item has none and the last one gets the
    // closing word: 5, 8, 9, 12 becomes "5, 8, 9 or 12".
    if (i > 0) out += i + 1 == n ? last : ", ";
    out += std::to_string(slots[i]);
  }
  return out;
}

std::string emptySlots(const GameState& game) {
  // Room for the whole board, since with no card down all slots are listed. slotFilled is indexed
  // from 1, the list from 0.
  int slots[slotCount];
  int n = 0;
  for (int slot = 1; slot <= slotCount; ++slot)
    if (!game.slotFilled[slot]) slots[n++] = slot;
  if (n == 0) return "No slot is empty.";
  return std::string(n == 1 ? "Empty slot: " : "Empty slots: ") + slotList(slots, n, " and ") + ".";
}

// Where a card of this face value may go.
std::string allowedSlots(int value) {
  // On the 4 by 4 board Kings have the corners, Queens the inner slots of the top and bottom rows,
  // Jacks the inner slots of the side columns. sayKeys spells out the same numbers as text, so a
  // change here is needed there too.
  static constexpr int jacks[] = {5, 8, 9, 12}, queens[] = {2, 3, 14, 15}, kings[] = {1, 4, 13, 16};
  // The sentences begin in lower case because tellRefused puts them after a colon.
  if (value == jackValue) return "a Jack goes only to slot " + slotList(jacks, 4) + ".";
  if (value == queenValue) return "a Queen goes only to slot " + slotList(queens, 4) + ".";
  if (value == kingValue) return "a King goes only to slot " + slotList(kings, 4) + ".";
  return valueName(value) + " goes to any empty slot.";
}

std::string plural(std::int32_t n, const char* one, const char* many) {
  return intToText(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void tellNewGame(GameTable& table) {
  // Reset even outside the reading mode, or cards of the last game would still be named as lying
  // on the board.
  table.game.reading = ReadingState{};
  if (!readingMode(table.screen)) return;
  sayLine(table.screen, "A new game. A slot number 1 to 16 and ENTER places each card; ? lists keys.");
}

void tellCardInHand(GameTable& table) {
  if (!readingMode(table.screen)) return;
  const GameState& game = table.game;
  sayLine(table.screen, "You hold the " + cardName(cardInHand(game)) + ". " + cardsLeft(game));
}

void tellCursor(GameTable& table, bool moved) {
  if (!readingMode(table.screen)) return;
  const GameState& game = table.game;
  const int slot = cursorSlot(game);
  // When the move met the edge the cursor has not changed, so only the slot's name is said again,
  // not its card.
  if (!moved) {
    sayLine(table.screen, "The edge of the board: you stay on " + slotName(slot) + ".");
    return;
  }
  // The name is made for the middle of a sentence; here it opens one, so its first letter is
  // overwritten with a capital.
  std::string where = slotName(slot);
  where[0] = 'S';
  sayLine(table.screen, where + ": " + slotHolds(game, slot) + ".");
}

void tellPlaced(GameTable& table) {
  GameState& game = table.game;
  const int slot = cursorSlot(game);
  if (slot == 0) return;
  // Recorded before the mode test, so slotCard follows the board in either mode. The card and slot
  // are taken from currentCard and the cursor, which must still be those of the placement.
  game.reading.slotCard[slot] = static_cast<std::int16_t>(cardInHand(game));
  if (!readingMode(table.screen)) return;
  sayLine(table.screen, cardName(cardInHand(game)) + " to " + slotName(slot) + ".");
}

void tellRefused(GameTable& table, Refusal why) {
  if (!readingMode(table.screen)) return;
  const GameState& game = table.game;
  const int slot = cursorSlot(game);
  if (why == Refusal::wrongKind) {
    // With a Queen in hand (value 12) this says "Try somewhere else: a Queen goes only to slot 2,
    // 3, 14 or 15."
    sayLine(table.screen, "Try somewhere else: " + allowedSlots(faceValue(cardInHand(game))));
  } else {
    sayLine(table.screen, "Card already there: slot " + std::to_string(slot) + " holds the " + slotHolds(game, slot) + ".");
    sayLine(table.screen, emptySlots(game));
  }
}

void tellPairPhase(GameTable& table) {
  if (!readingMode(table.screen)) return;
  sayLine(table.screen, "The board is full: take off a 10 alone, or two cards that make 10.");
  sayLine(table.screen, "Type one slot for a 10, or two for a pair, and ENTER.");
}

void tellNoMorePairs(GameTable& table) {
  if (!readingMode(table.screen)) return;
  // A blocked game gets neither the list of empty slots nor the call for ENTER, since no next card
  // is offered.
  if (table.game.gameBlocked)
    sayLine(table.screen, "No more pairs.");
  else
    sayLine(table.screen, "No more pairs. " + emptySlots(table.game));
  if (!table.game.gameBlocked) sayLine(table.screen, "Press ENTER for the next card.");
}

void tellMark(GameTable& table, MarkOutcome outcome, int slot, int first) {
  GameState& game = table.game;
  ReadingState& reading = game.reading;
  // Both names are taken before the slots are cleared below; afterwards they would read "empty" in
  // the sentence about the removal.
  const std::string card = slotHolds(game, slot);
  const std::string firstCard = slotHolds(game, first);
  const bool removing = outcome == MarkOutcome::tenRemoved || outcome == MarkOutcome::pairRemoved;
  if (removing && slot >= 1 && slot <= slotCount) reading.slotCard[slot] = 0;
  // A ten clears its own slot only; a pair also clears the first card's, unless first is 0 and
  // there is none.
  if (outcome == MarkOutcome::pairRemoved && first >= 1 && first <= slotCount) reading.slotCard[first] = 0;
  // A mark that came to nothing drops the rest of what was named with it.
  if (outcome == MarkOutcome::faceCard) reading.namedCount = reading.namedNext = 0;
  if (!readingMode(table.screen)) return;
  // The key that ends the phase after "No more pairs" has nothing to say
  // when it falls on an empty slot.
  const bool nothing = outcome == MarkOutcome::takenBack || outcome == MarkOutcome::emptySlot;
  // Silent only when no pair is left and the slot is empty. A mark taken back on a card is still
  // said, and so is an empty slot while pairs remain.
  if (nothing && !game.pairAvailable && card == "empty") return;
  const std::string at = " in slot " + std::to_string(slot);
  switch (outcome) {
    case MarkOutcome::faceCard:
      sayLine(table.screen, "Can't do that: the " + card + at + " never leaves the board.");
      break;
    case MarkOutcome::takenBack:
      sayLine(table.screen, "Mark on slot " + std::to_string(slot) + " taken back.");
      break;
    case MarkOutcome::tenRemoved:
      sayLine(table.screen, "The " + card + at + " is taken off.");
      break;
    case MarkOutcome::pairRemoved:
      // Without a first card the sentence for two cards would name slot 0, so the single form is
      // used.
      if (first == 0)
        sayLine(table.screen, "The " + card + at + " is taken off.");
      else
        sayLine(table.screen, "The " + firstCard + " in slot " + std::to_string(first) + " and the " + card + at +
                         " are taken off.");
      break;
    case MarkOutcome::firstCard:
      sayLine(table.screen, "1st card: the " + card + at + ". Now the card that makes 10 with it.");
      break;
    case MarkOutcome::noPair:
      sayLine(table.screen, "No pair: the " + (first == 0 ? std::string("empty slot") : firstCard) + " and the " +
                       card + " do not make 10. Both stay.");
      break;
    case MarkOutcome::emptySlot:
      sayLine(table.screen, "Slot " + std::to_string(slot) + " is empty.");
      break;
  }
}

void tellGameOver(GameTable& table, std::int32_t points) {
  if (!readingMode(table.screen)) return;
  const GameState& game = table.game;
  if (game.gameWon) {
    sayLine(table.screen, "Congratulations, you are a winner! All 52 cards are placed.");
  } else {
    // A lost game has two endings: all slots filled, or a free slot remaining that does not suit
    // the card in hand. One empty slot is enough to turn boardFull false for good.
    bool boardFull = true;
    for (int slot = 1; slot <= slotCount; ++slot) boardFull = boardFull && game.slotFilled[slot];
    if (boardFull)
      sayLine(table.screen, "Game over: the board is full and no pair is left.");
    else
      sayLine(table.screen, "Game over: the " + cardName(cardInHand(game)) + " has no free slot of its kind.");
  }
  if (points == 0)
    sayLine(table.screen, "This game scores no points: points come once the first 16 cards are down.");
  else
    sayLine(table.screen, "This game scores " + plural(points, "point.", "points."));
  // Reads the records as they are now, so this game's points must be added before the call for the
  // total to include them.
  sayScore(table);
}

void tellHallEntered(GameTable& table) {
  if (!readingMode(table.screen)) return;
  sayLine(table.screen, "You have reached King: your name is now in the Hall of Kings.");
  sayLine(table.screen, "Your total starts again from 0.");
}

void tellGoodbye(GameTable& table) {
  if (!readingMode(table.screen)) return;
  sayLine(table.screen, "Thank you for playing Brambleholt. Back to the BBS.");
}

void sayBoard(GameTable& table) {
  const GameState& game = table.game;
  // Slots are numbered row by row from 1: row 3, column 2 is 4 * 2 + 2 = 10.
  for (int row = 1; row <= 4; ++row) {
    std::string line = "Row " + std::to_string(row) + ":";
    for (int column = 1; column <= 4; ++column)
      line += (column == 1 ? " " : ", ") + slotHolds(game, 4 * (row - 1) + column);
    sayLine(table.screen, line + ".");
  }
  const int slot = cursorSlot(game);
  if (slot != 0) sayLine(table.screen, "You are on " + slotName(slot) + ".");
}

// The phase comes from the caller, as the deck position alone does not tell whether a card is
// held.
void sayHand(GameTable& table, bool pairing) {
  const GameState& game = table.game;
  if (pairing)
    sayLine(table.screen, "No card in hand while pairs come off. " + std::to_string(deckSize - game.currentCard) +
                     " cards left.");
  else
    sayLine(table.screen, "You hold the " + cardName(cardInHand(game)) + ". " + cardsLeft(game));
}

// The rank is worked out from the total at each call, so the two cannot disagree in the sentence.
void sayScore(GameTable& table) {
  const RecordsState& records = table.records;
  sayLine(table.screen, "Your total is " + plural(records.playerTotal, "point", "points") + " in " +
                   plural(records.playerGames, "game", "games") + "; your rank is " + rankName(records.playerTotal) +
                   ".");
}

// The keys offered differ by phase: the placing rules and the pages open before the first card are
// left out while pairing.
void sayKeys(GameTable& table, bool pairing) {
  if (pairing) {
    sayLine(table.screen, "Keys: one slot number and ENTER takes off a 10 there, two take off a pair.");
  } else {
    sayLine(table.screen, "Keys: a slot number 1 to 16 and ENTER places the card in hand there.");
    sayLine(table.screen, "Kings go to the corners: slots 1, 4, 13 and 16.");
    sayLine(table.screen, "Queens go to slots 2, 3, 14 and 15; Jacks to slots 5, 8, 9 and 12.");
  }
  sayLine(table.screen, "Slots go row by row: row 1 is 1 to 4, row 4 is 13 to 16.");
  sayLine(table.screen, "ENTER alone acts on the slot you are on; the arrow keys move from slot to slot.");
  sayLine(table.screen, "B reads the board, C the card in hand and cards left, P the score, ? the keys.");
  if (pairing)
    sayLine(table.screen, "Q quits.");
  else
    sayLine(table.screen, "Before the first card: I instructions, S scoreboard, H Hall of Kings. Q quits.");
}

}  // namespace bh
