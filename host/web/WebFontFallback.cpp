// Font fallback in the page: a browser offers no installed font files to the game, so a
// character its own font lacks has no other font to come from (the label draws what it can).
#include "engine/scene/FontFallback.h"

std::optional<eng::FontFile> eng::fallbackFontFor(char32_t) { return std::nullopt; }
