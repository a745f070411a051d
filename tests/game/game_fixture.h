// A game on the test doubles, in local mode on a 24-row window. When the key
// script runs dry the keyboard throws ScriptEnded, so a phase that would wait
// for one more key ends the test's run instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "context.h"
#include "game/deck.h"
#include "game/game_table.h"
#include "support/test_door.h"

namespace bh {

// Hearts by value: a heart's card code is its value.
inline constexpr int ace = 1, ten = 10, jack = 11, queen = 12, king = 13;

inline int cursorXOf(int slot) { return 24 + 10 * ((slot - 1) % 4); }
inline int cursorYOf(int slot) { return 5 * ((slot - 1) / 4 + 1); }

struct GameFixture : ::testing::Test {
  TestDoor d;
  Context& ctx = d.ctx;
  GameState& game = ctx.game;

  GameFixture() {
    ctx.door.localMode = true;
    d.console.setWindow(1, 1, 80, 24);
    d.keyboard.onEmpty([] { throw ScriptEnded{}; });
    newDeck(game);
  }

  // Slot, face value pairs.
  void fill(std::initializer_list<std::pair<int, int>> slots) {
    for (auto [slot, value] : slots) {
      game.slotFilled[slot] = value != 0;
      game.slotValue[slot] = static_cast<std::int16_t>(value);
    }
  }
  void fillAll(int value) {
    for (int slot = 1; slot <= slotCount; ++slot) fill({{slot, value}});
  }
  void hand(int code) { game.deck[game.currentCard] = static_cast<std::int16_t>(code); }
  void cursorOn(int slot) {
    game.cursorX = game.savedCursorX = static_cast<std::int16_t>(cursorXOf(slot));
    game.cursorY = game.savedCursorY = static_cast<std::int16_t>(cursorYOf(slot));
  }
  int cursorSlot() const { return slotAtCursor(game.cursorX, game.cursorY); }
  // Row text with trailing blanks cut.
  std::string row(int r) const {
    std::string s = d.console.rowText(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  bool screenShows(std::string_view text) const {
    for (int r = 1; r <= 24; ++r) {
      if (d.console.rowText(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // A message row's field, columns 1 to 19, trailing blanks cut.
  std::string message(int r) const {
    std::string s = d.console.rowText(r).substr(0, 19);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Runs a phase on the keys; true when it returned by itself before the
  // script ran dry.
  bool run(void (*phase)(GameTable&), std::string_view keys) {
    d.keyboard.push(keys);
    try {
      phase(ctx.table);
    } catch (const ScriptEnded&) {
      return false;
    }
    return true;
  }
};

}  // namespace bh
