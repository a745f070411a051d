/*
 * Asks the caller to type a name and hands it on for the session. Each question goes through ask,
 * which prints it, reads a line key by key and cleans the answer; the reader echoes the keys
 * itself and ends the program when the carrier drops or no key comes in time. The first answer is
 * asked for again until something is left after cleaning, while the last name is asked for at most
 * once and may stay empty.
 */
#include "door/io/caller_logon.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "context.h"
#include "door/env/drop_file_reading.h"
#include "door/env/program_exit.h"
#include "door/env/serial_layer.h"
#include "door/env/server_caller.h"
#include "door/env/session_log.h"
#include "door/io/colour_output.h"
#include "door/io/idle_wait.h"
#include "platform/clock.h"
#include "platform/idle.h"

namespace bh {

namespace {

constexpr int sliceMs = 100;
constexpr std::size_t maxAnswerLength = 60;  // a first and a last name of 30 each
constexpr std::uint8_t enterKey = 13, backspaceKey = 8, deleteKey = 127, escapeKey = 27;

[[noreturn]] void noNameGiven(Context& ctx) {
  noteEndReason(ctx, EndReason::inactivity);  // the session log's reason
  doorWriteLine(ctx, "");
  doorWriteLine(ctx, "No name was entered.");
  endProgram(0);
}

// A line typed by the caller, echoed to both screens. Backspace and delete
// edit; escape sequences (cursor keys) and other control characters are
// dropped.
std::string readCallerLine(Context& ctx) {
  SerialLayer& port = ctx.serial();
  std::string line;
  enum class Escape { none, afterEsc, inCsi } escape = Escape::none;
  std::uint64_t lastKey = ctx.clock().microseconds();
  const std::uint64_t bound = std::uint64_t{callerLogonWaitMs} * 1000;
  for (;;) {
    // Checked on every pass, so a hang-up ends the program without waiting for the idle limit.
    if (!port.commCarrier()) carrierLost(ctx);
    if (!port.commCharsWaiting()) {
      // The limit runs from the last key, not from the question, so slow typing is not cut off;
      // dropped keys restart it too.
      if (ctx.clock().microseconds() - lastKey >= bound) noNameGiven(ctx);
      flushBeforeWait(ctx);
      if (ctx.platform.idle != nullptr) ctx.platform.idle->waitForInput(sliceMs);
      continue;
    }
    lastKey = ctx.clock().microseconds();
    const std::uint8_t key = port.commReceive();
    // For ESC [ A, ESC sets afterEsc, '[' sets inCsi and 'A' (0x41) ends the sequence, with
    // nothing added to the line. After ESC, a byte other than '[' is swallowed alone.
    if (escape == Escape::afterEsc) {
      escape = key == '[' ? Escape::inCsi : Escape::none;
      continue;
    }
    if (escape == Escape::inCsi) {
      if (key >= 0x40 && key <= 0x7E) escape = Escape::none;
      continue;
    }
    if (key == escapeKey) {
      escape = Escape::afterEsc;
    } else if (key == enterKey) {
      doorWriteLine(ctx, "");
      return line;
    } else if (key == backspaceKey || key == deleteKey) {
      if (!line.empty()) {
        line.pop_back();
        doorWrite(ctx, "\b \b");
      }
    } else if (key >= ' ' && key != 0xFF && line.size() < maxAnswerLength) {
      // Once the line holds 60 characters, further keys get no echo either, so the screen still
      // matches the line.
      line.push_back(static_cast<char>(key));
      doorWrite(ctx, std::string(1, static_cast<char>(key)));
    }
  }
}

std::string ask(Context& ctx, std::string_view question) {
  doorWriteLine(ctx, question);
  doorWrite(ctx, ">");
  return cleanLinkName(readCallerLine(ctx));
}

}  // namespace

void askCallerName(Context& ctx) {
  DoorInfo& door = ctx.door;
  doorWriteLine(ctx, "");
  doorWriteLine(ctx, "\xDA" + std::string(31, '\xC4') + "\xBF");
  // Not "Local Logon": the caller is anywhere but at the door's keyboard.
  doorWriteLine(ctx, "\xB3         Player Logon          \xB3");
  doorWriteLine(ctx, "\xC0" + std::string(31, '\xC4') + "\xD9");
  doorWriteLine(ctx, "");
  std::string answer;
  while (answer.empty()) answer = ask(ctx, "Please enter your name below:");
  setCallerName(ctx, answer);
  if (door.userLastName.empty()) door.userLastName = upperText(ask(ctx, "Please enter your last name:"));
  door.askCallerName = false;
  logCallerNamed(ctx);
}

}  // namespace bh
