// Fallback fonts where the platform has no fontconfig (the browser, an Android device): the
// fonts the game ships in its asset folder.
#include "engine/scene/FontFallback.h"

namespace eng {

std::vector<FontFile> fallbackFontsFor(char32_t) { return bundledFallbackFonts(); }

}  // namespace eng
