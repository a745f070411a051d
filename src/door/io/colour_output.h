// Every screen goes through here: each operation writes the caller's terminal
// (ANSI sequences and CP437 text through the serial layer) and the local
// console at once and keeps the two in step. Text arguments are at most 255
// characters; colour codes are a backtick and one code character.
#pragma once

#include <cstdint>
#include <string_view>

namespace bh {

struct Context;

void sendRemote(Context& ctx, std::string_view bytes);
void doorWrite(Context& ctx, std::string_view text);
void doorWriteLine(Context& ctx, std::string_view text);
void codedWrite(Context& ctx, std::string_view text);
void codedWriteLine(Context& ctx, std::string_view text);
void setFore(Context& ctx, int colour);
void setBack(Context& ctx, int colour);
void setColours(Context& ctx, int fore, int back);
void doorGoto(Context& ctx, int column, int row);
void doorClearScreen(Context& ctx);
void doorClearEol(Context& ctx);
// Local console only.
void localFore(Context& ctx, int colour);
void localBack(Context& ctx, int colour);
// The caller hung up: a notice on the local console, then exit code 0.
[[noreturn]] void carrierLost(Context& ctx);

}  // namespace bh
