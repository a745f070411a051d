// The title screen and the ANSI picture file shown at start and at the end.
#pragma once

#include <string_view>

namespace bh {

struct Context;

void titleScreen(Context& ctx);
void loadScreenFile(Context& ctx, std::string_view baseName);
void showScreenFile(Context& ctx, std::string_view baseName);

}  // namespace bh
