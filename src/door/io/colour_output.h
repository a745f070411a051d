// Every screen goes through here: each operation writes the caller's terminal
// (ANSI sequences and CP437 text through the serial layer) and the local
// console at once and keeps the two in step. Text arguments are at most 255
// characters; colour codes are a backtick and one code character.
#pragma once

#include <cstdint>
#include <string_view>

namespace bh {

struct Screen;

void sendRemote(Screen& screen, std::string_view bytes);
void doorWrite(Screen& screen, std::string_view text);
void doorWriteLine(Screen& screen, std::string_view text);
void codedWrite(Screen& screen, std::string_view text);
void codedWriteLine(Screen& screen, std::string_view text);
void setFore(Screen& screen, int colour);
void setBack(Screen& screen, int colour);
void setColours(Screen& screen, int fore, int back);
void doorGoto(Screen& screen, int column, int row);
void doorClearScreen(Screen& screen);
void doorClearEol(Screen& screen);
// Local console only.
void localFore(Screen& screen, int colour);
void localBack(Screen& screen, int colour);
// The caller hung up: a notice on the local console, then exit code 0.
[[noreturn]] void carrierLost(Screen& screen);

}  // namespace bh
