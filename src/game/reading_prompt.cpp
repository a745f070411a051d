#include "game/reading_prompt.h"

#include <string>
#include <vector>

#include "game/game_table.h"
#include "door/io/cursor_keys.h"
#include "door/io/reading_output.h"
#include "game/deck.h"
#include "game/game_state.h"
#include "game/reading_view.h"
#include "platform/keyboard.h"

namespace bh {

namespace {

// Room for two slot numbers and what stands between them, with some to
// spare for a slip the caller hears said back to him.
constexpr std::size_t maxEntryLength = 12;
constexpr std::uint8_t placeKey = '5';

struct ArrowMove {
  std::uint8_t arrow, move;
};
constexpr ArrowMove arrowMoves[] = {
    {arrowKey::up, '8'}, {arrowKey::down, '2'}, {arrowKey::left, '4'}, {arrowKey::right, '6'}};

KeySet promptKeys(const KeySet& phaseKeys) {
  KeySet keys = phaseKeys;
  for (char digit = '0'; digit <= '9'; ++digit) keys.set(static_cast<std::uint8_t>(digit));
  for (const ArrowMove& a : arrowMoves) keys.set(a.arrow);
  for (std::uint8_t k : {std::uint8_t{' '}, std::uint8_t{','}, key::backspace, key::del, key::enter,
                         std::uint8_t{'B'}, std::uint8_t{'C'}, std::uint8_t{'P'}, std::uint8_t{'?'}, chatDoneKey})
    keys.set(k);
  return keys;
}

void putCursorOn(GameState& game, int slot) {
  game.cursorX = static_cast<std::int16_t>(cursorXOfSlot(slot));
  game.cursorY = static_cast<std::int16_t>(cursorYOfSlot(slot));
}

// The slot numbers of an entry, or why it names none the phase can use
// (empty when it is fine).
struct NamedSlots {
  std::vector<int> slots;
  std::string problem;
};

NamedSlots parseEntry(const std::string& entry, BoardPhase phase) {
  NamedSlots named;
  std::size_t i = 0;
  while (i < entry.size()) {
    if (entry[i] == ' ' || entry[i] == ',') {
      ++i;
      continue;
    }
    std::size_t end = entry.find_first_of(" ,", i);
    if (end == std::string::npos) end = entry.size();
    const std::string number = entry.substr(i, end - i);
    const int slot = number.size() > 2 ? 0 : std::stoi(number);
    if (slot < 1 || slot > slotCount) {
      named.problem = "slot " + number + " does not exist; slots are 1 to 16.";
      return named;
    }
    named.slots.push_back(slot);
    i = end;
  }
  if (phase == BoardPhase::filling && named.slots.size() > 1) {
    named.problem = "Name one slot for the card in hand.";
  } else if (named.slots.size() > 2) {
    named.problem = "Name one slot for a 10, or two for a pair.";
  } else if (named.slots.size() == 2 && named.slots[0] == named.slots[1]) {
    named.problem = "Name two different slots for a pair.";
  }
  return named;
}

void endEcho(GameTable& table, std::string& entry) {
  if (!entry.empty()) sayLine(table.screen, "");
  entry.clear();
}

std::uint8_t readingKey(GameTable& table, const KeySet& phaseKeys, BoardPhase phase) {
  GameState& game = table.game;
  ReadingState& reading = game.reading;
  const bool pairing = phase == BoardPhase::pairing;
  if (reading.namedNext < reading.namedCount && reading.namedWhilePairing == pairing) {
    putCursorOn(game, reading.namedSlots[static_cast<std::size_t>(reading.namedNext++)]);
    return placeKey;
  }
  reading.namedCount = reading.namedNext = 0;
  const KeySet keys = promptKeys(phaseKeys);
  std::string entry;
  bool overlong = false;
  for (;;) {
    const std::uint8_t key = hotKey(table.keyWait, keys);
    if ((key >= '0' && key <= '9') || key == ' ' || key == ',') {
      if (overlong) continue;
      if (entry.size() < maxEntryLength) {
        entry.push_back(static_cast<char>(key));
        sayText(table.screen, std::string(1, static_cast<char>(key)));
      } else {
        // The rest of it, up to its ENTER, is let go with it.
        endEcho(table, entry);
        sayLine(table.screen, "That is longer than any slot number; type it again.");
        overlong = true;
      }
      continue;
    }
    if (key == key::backspace || key == key::del) {
      if (!entry.empty()) {
        entry.pop_back();
        sayText(table.screen, "\b \b");
      }
      continue;
    }
    if (key == key::enter) {
      if (overlong) {
        overlong = false;
        continue;
      }
      if (entry.empty()) return key;
      const std::string typed = entry;
      endEcho(table, entry);
      NamedSlots named = parseEntry(typed, phase);
      if (named.slots.empty() && named.problem.empty()) return key::enter;  // only spaces: ENTER alone
      if (!named.problem.empty()) {
        sayLine(table.screen, named.problem);
        continue;
      }
      reading.namedCount = static_cast<std::int8_t>(named.slots.size());
      for (std::size_t i = 0; i < named.slots.size(); ++i)
        reading.namedSlots[i] = static_cast<std::int8_t>(named.slots[i]);
      reading.namedNext = 1;
      reading.namedWhilePairing = pairing;
      putCursorOn(game, named.slots[0]);
      return placeKey;
    }
    endEcho(table, entry);
    for (const ArrowMove& a : arrowMoves)
      if (key == a.arrow) return a.move;
    if (key == 'B') {
      sayBoard(table);
    } else if (key == 'C' || key == chatDoneKey) {  // after a chat: where the game stands
      sayHand(table, pairing);
    } else if (key == 'P') {
      sayScore(table);
    } else if (key == '?') {
      sayKeys(table, pairing);
    } else {
      // I, S and H do nothing once a card is down; the game is given them
      // all the same, as the keypad's players give it them.
      if (key != 'Q' && !pairing && game.currentCard >= 2)
        sayLine(table.screen, "I, S and H work only before the first card is placed.");
      return key;  // a letter of the phase: I, S, H, Q
    }
  }
}

}  // namespace

std::uint8_t boardKey(GameTable& table, const KeySet& phaseKeys, BoardPhase phase) {
  if (!readingMode(table.screen)) return hotKey(table.keyWait, phaseKeys);
  return readingKey(table, phaseKeys, phase);
}

}  // namespace bh
