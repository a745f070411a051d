#include "door/io/reading_output.h"

#include <string>

#include "context.h"
#include "door/io/colour_output.h"
#include "door/io/text_format.h"

namespace bh {

namespace {

// Lets one piece of text through colour output's silence.
struct Saying {
  explicit Saying(Context& c) : ctx(c) { ++ctx.term.saying; }
  ~Saying() { --ctx.term.saying; }
  Saying(const Saying&) = delete;
  Saying& operator=(const Saying&) = delete;
  Context& ctx;
};

}  // namespace

bool readingMode(const Context& ctx) { return ctx.door.screenReader; }

std::string plainText(std::string_view codedText) {
  std::string out;
  for (char c : stripColourCodes(codedText)) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void sayLine(Context& ctx, std::string_view text) {
  Saying saying(ctx);
  doorWriteLine(ctx, plainText(text));
}

void sayText(Context& ctx, std::string_view text) {
  Saying saying(ctx);
  doorWrite(ctx, text);
}

void sayWhenReading(Context& ctx, std::string_view codedText) {
  if (readingMode(ctx)) sayLine(ctx, codedText);
}

}  // namespace bh
