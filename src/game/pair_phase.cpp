// The pairing phase. Marks are not shown on the board; the only sign of a
// pending first card is the "1st Card" line on message row 10.
#include "game/pair_phase.h"

#include "game/game_table.h"
#include "door/io/colour_output.h"
#include "door/io/key_input.h"
#include "door/io/text_format.h"
#include "game/board_screen.h"
#include "game/deck.h"
#include "game/end_of_game.h"
#include "game/fill_phase.h"
#include "game/game_state.h"
#include "game/reading_prompt.h"
#include "game/reading_view.h"
#include "platform/keyboard.h"

namespace bh {

namespace {

// Also the highest value that may be marked: anything above it is a face card.
constexpr int removableSum = 10;

// Clears both records of a slot together, as checkPairs judges by slotValue alone. Slot 0, meaning
// no slot, and numbers out of range are ignored.
void emptySlot(GameState& game, int slot) {
  if (slot < 1 || slot > slotCount) return;
  game.slotFilled[slot] = false;
  game.slotValue[slot] = 0;
}

// Leaves firstMarkSlot alone; markCard clears it when the next attempt begins.
void forgetMarks(GameState& game) {
  game.markCount = game.markSum = game.markSlot = game.previousMarkSlot = 0;
}

}  // namespace

// The condition stands at the end of the loop, so one key is still read after the last pair has
// gone. That key answers the "Any Key" message and is also acted on.
void pairPhase(GameTable& table) {
  static const KeySet pairKeys = keySet("\r123456789Q");
  GameState& game = table.game;
  game.markSum = 0;
  game.markCount = 0;
  game.previousMarkSlot = 0;
  writeAt(table, 1, 9, "`#<`05`#>`0 to delete");
  tellPairPhase(table);
  do {
    // Has to run before each key: the last one may have removed a card, and both the message
    // clearing and the loop's end go by the flag set here.
    checkPairs(table);
    drawCursorBar(table);
    std::uint8_t key = boardKey(table, pairKeys, BoardPhase::pairing);
    // Taken before the key is acted on, so it holds the place the cursor is about to leave.
    game.savedCursorX = game.cursorX;
    game.savedCursorY = game.cursorY;
    // The refusal stays up until the next key and is cleared before that key is handled, so a
    // message the key brings is not wiped.
    if (game.cantDoPending) {
      clearMessageRow(table, 10);
      game.cantDoPending = false;
    }
    if (!game.pairAvailable) clearMessageRows(table);
    if (isMoveKey(key)) {
      moveCursor(table, key);
    } else if (key == '5' || key == key::enter) {
      markCardAtCursor(table);
    } else if (key == 'Q') {
      confirmQuit(table);
    }
  } while (game.pairAvailable);
}

// Compares every slot with every other. An empty slot counts 0, so a 10 beside a gap also adds up
// to ten, which changes nothing as a 10 is removable alone. Face values are above ten and can
// never match.
void checkPairs(GameTable& table) {
  GameState& game = table.game;
  game.pairAvailable = false;
  bool anyEmpty = false;
  for (int i = 1; i <= slotCount; ++i) {
    if (game.slotValue[i] == 0) anyEmpty = true;
    if (game.slotValue[i] == removableSum) game.pairAvailable = true;
    for (int j = 1; j <= slotCount; ++j) {
      // Without j != i a single 5 would pair with itself, 5 + 5 = 10, and the phase would never
      // end.
      if (j != i && game.slotValue[i] + game.slotValue[j] == removableSum) game.pairAvailable = true;
    }
  }
  if (game.pairAvailable) return;
  // With a gap on the board the game goes on to filling; only a full board is a dead end. The flag
  // is only ever set here; playGame clears it for the next game.
  if (!anyEmpty) game.gameBlocked = true;
  if (game.gameBlocked) {
    writeAt(table, 1, 10, "`@  No More Pairs");
  } else {
    writeAt(table, 1, 9, "`@  No More Pairs");
    writeAt(table, 1, 10, "    Any Key    ");
  }
  tellNoMorePairs(table);
}

void markCardAtCursor(GameTable& table) {
  GameState& game = table.game;
  // The box's corner lies four columns and rows before the cursor's place: for the first slot,
  // cursor 24,5 gives box 20,1.
  game.markBoxY = static_cast<std::int16_t>(game.cursorY - 4);
  game.markBoxX = static_cast<std::int16_t>(game.cursorX - 4);
  int slot = slotAtCursor(game.cursorX, game.cursorY);
  if (slot != 0) game.markSlot = static_cast<std::int16_t>(slot);
  markCard(table);
}

// Sorts the mark by running sum and count. A 7 gives sum 7, count 1 and is kept as first card; a 3
// after it gives 10 and 2, and both go.
void markCard(GameTable& table) {
  GameState& game = table.game;
  int slot = game.markSlot;
  int value = slot >= 1 && slot <= slotCount ? game.slotValue[slot] : 0;
  // A face card ends the whole attempt, so a first card marked before it is forgotten too.
  if (value > removableSum) {
    game.cantDoPending = true;
    writeAt(table, 1, 10, "  `@Can't Do That!");
    tellMark(table, MarkOutcome::faceCard, slot, 0);
    forgetMarks(game);
    return;
  }
  ++game.markCount;
  if (game.markCount > 2) {
    game.markSum = 0;
    game.markCount = 1;
  }
  // A new attempt has no first card until a card with a value is marked, so
  // an empty slot marked first never drags a card of an older attempt along.
  if (game.markCount == 1) game.firstMarkSlot = 0;
  // The same card twice takes the mark back. With slot, sum and count all 0, none of the branches
  // below applies.
  if (game.markSlot == game.previousMarkSlot) {
    tellMark(table, MarkOutcome::takenBack, game.markSlot, 0);
    game.markSum = 0;
    game.markCount = 0;
    clearMessageRow(table, 10);
    game.markSlot = 0;
  } else {
    game.markSum = static_cast<std::int16_t>(game.markSum + value);
  }
  game.previousMarkSlot = game.markSlot;

  if (game.markSum == removableSum && game.markCount == 1) {
    // Told before the slot is emptied, while the game's record still has the card.
    tellMark(table, MarkOutcome::tenRemoved, game.markSlot, 0);
    game.markSum = game.markCount = 0;
    drawSlotBox(table, game.markBoxX, game.markBoxY);
    emptySlot(game, game.markSlot);
  } else if (game.markSum == removableSum && game.markCount == 2) {
    tellMark(table, MarkOutcome::pairRemoved, game.markSlot, game.firstMarkSlot);
    clearMessageRow(table, 10);
    drawSlotBox(table, game.markBoxX, game.markBoxY);
    // Zero when an empty slot was marked first: that slot and then a 10 give sum 10 and count 2,
    // and only the 10 is removed.
    if (game.firstMarkSlot != 0) {
      emptySlot(game, game.firstMarkSlot);
      game.markBoxX = game.firstMarkBoxX;
      game.markBoxY = game.firstMarkBoxY;
      drawSlotBox(table, game.markBoxX, game.markBoxY);
    }
    emptySlot(game, game.markSlot);
    game.markCount = game.markSum = 0;
  } else if (game.markCount == 1 && game.markSlot != 0 && game.markSum != 0) {
    writeAt(table, 1, 10, " `@1st Card = " + intToText(game.markSum));
    // Kept because the cursor will have moved on when the pair is complete and this box has to be
    // cleared as well.
    game.firstMarkBoxX = game.markBoxX;
    game.firstMarkBoxY = game.markBoxY;
    game.firstMarkSlot = game.markSlot;
    tellMark(table, MarkOutcome::firstCard, game.markSlot, 0);
  } else if (game.markSum != removableSum && game.markCount == 2) {
    // For example 7 and 5, sum 12: both are forgotten, and the second does not become a new first
    // card.
    tellMark(table, MarkOutcome::noPair, game.markSlot, game.firstMarkSlot);
    game.markCount = game.markSum = 0;
    clearMessageRow(table, 10);
    // Otherwise marking the same slot next would count as taking it back.
    game.previousMarkSlot = 0;
  } else if (game.markSlot != 0 && value == 0) {
    // The count stays at 1, so the next card is taken as the second of this attempt.
    tellMark(table, MarkOutcome::emptySlot, game.markSlot, 0);
  }
}

}  // namespace bh
