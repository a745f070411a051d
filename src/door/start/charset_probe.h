// The character-set probe (--charset=auto, or a terminal type that does not
// say on a line the door holds): at start-up, after the RIP probe, the
// caller's terminal is asked where its cursor is, shown one box character sent as UTF-8 (three
// bytes) and asked again. A terminal that moved one column shows UTF-8; one
// that moved three, or did not answer within a second, is taken for CP437.
// The answers are taken out of the caller's input and never become keys;
// keys typed meanwhile wait for the game. The character is wiped off the
// caller's line again.
#pragma once

namespace bh {

struct KeyWait;
struct LinkOptions;

enum class CharsetAnswer { none, utf8, cp437 };

// Does nothing in local mode (answers none). Sets
// link.utf8 and the link's character set to what was found, and answers
// what the terminal showed, or none when it did not answer.
CharsetAnswer probeCharset(KeyWait& wait, LinkOptions& link);

}  // namespace bh
