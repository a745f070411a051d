// What the playing screen costs a caller on a slow line: the bytes sent for
// the whole board, one cursor step, one placed card and one removed card, and
// how long each takes at 2400 baud. Also the time of one shuffle.
#include <chrono>
#include <cstdio>
#include <string>

#include "context.h"
#include "door/io/serial_layer.h"
#include "game/board_screen.h"
#include "game/cursor_moves.h"
#include "game/deck.h"
#include "game/game_state.h"
#include "platform/text_console.h"

namespace {

// Measures drawing cost by putting a serial layer that only counts under the real board-drawing
// code. The main function draws one scene after another on the same table, sets the counter back
// to zero between them and reports each count as bytes and seconds. The scenes build on each
// other, since cursor and card state carry over. A timing loop over the deck follows, which sends
// nothing to the report.
class CountingSerial : public bh::SerialLayer {
 public:
  long sent = 0;
  void commLoadDefaultPorts(bh::DoorInfo&) override {}
  void commSetPortTable(const bh::DoorInfo&) override {}
  std::string commSelectFossil(bool) override { return {}; }
  std::string commSelectDigiBoard() override { return {}; }
  void commSelectInternal() override {}
  void commOpen(std::uint8_t) override {}
  // Port and carrier both answer true and no input is ever waiting, so the drawing code meets a
  // live but silent caller.
  bool portReady() const override { return true; }
  void commSetSpeed(std::int32_t) override {}
  void commSend(std::uint8_t) override { ++sent; }
  std::uint8_t commReceive() override { return 0; }
  bool commCarrier() override { return true; }
  bool commCharsWaiting() override { return false; }
  void commDrain() override {}
  void commClose(std::uint8_t) override {}
};

constexpr double charsPerSecondAt2400 = 240.0;  // 10 bits a character

// For example, 480 bytes are shown as 480 / 240 = 2.00 s.
void report(const char* what, long bytes) {
  std::printf("%-28s %6ld bytes  %6.2f s at 2400 baud\n", what, bytes, bytes / charsPerSecondAt2400);
}

}  // namespace

int main() {
  bh::TextConsole console;
  CountingSerial serial;
  bh::Context ctx;
  ctx.platform.console = &console;
  ctx.platform.serial = &serial;
  ctx.door.localMode = false;
  console.setWindow(1, 1, 80, 24);
  bh::newDeck(ctx.game);

  bh::drawMainScreen(ctx.table);
  bh::drawDeckBack(ctx.table);
  bh::drawCardFace(ctx.table, 13, 6);
  bh::drawCardsLeft(ctx.table);
  bh::drawCursorBar(ctx.table);
  report("board with first card", serial.sent);

  // Without this reset the next figure would include the whole board.
  serial.sent = 0;
  bh::moveCursor(ctx.table, '6');
  bh::drawCursorBar(ctx.table);
  report("one cursor step", serial.sent);

  serial.sent = 0;
  bh::eraseCursorBar(ctx.table);
  bh::drawCardFace(ctx.table, ctx.game.cursorX, ctx.game.cursorY);
  // No card is passed to drawCardFace, so this line must stand between the two draws: the placed
  // card is drawn before the change, the newly dealt one after it.
  ctx.game.currentCard = 2;
  bh::drawCardFace(ctx.table, 13, 6);
  bh::drawCardsLeft(ctx.table);
  bh::drawCursorBar(ctx.table);
  report("place a card, deal the next", serial.sent);

  serial.sent = 0;
  bh::drawSlotBox(ctx.table, 30, 1);
  report("empty one slot", serial.sent);

  constexpr int rounds = 100000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    // Each round starts from a new deck, and that set-up is part of the measured time.
    bh::newDeck(ctx.game);
    bh::shuffleDeck(ctx.game.shuffle, static_cast<std::uint64_t>(i), bh::shufflePasses, bh::deckSize,
                    ctx.game.deck);
  }
  auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  // The total is divided by the rounds: 0.1 s is 100,000,000 ns, or 1000 ns a round.
  std::printf("%-28s %8.0f ns\n", "one shuffle (7 passes)", ns / rounds);
  return 0;
}
