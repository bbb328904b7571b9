// Fallback fonts from fontconfig: the installed font it matches for the character, bold where
// there is a choice, then the fonts the game ships.
#include "engine/scene/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace eng {

namespace {

std::optional<FontFile> installedFontFor(char32_t cp) {
    static std::map<char32_t, std::optional<FontFile>> known;  // labels are built on the main thread only
    auto it = known.find(cp);
    if (it != known.end()) return it->second;
    std::optional<FontFile> found;
    // Fontconfig keeps its configuration until FcFini; release it when the program ends.
    static const bool ready = FcInit() && std::atexit([] { FcFini(); }) == 0;
    if (ready) {
        FcPattern* want = FcPatternCreate();
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, FcChar32(cp));
        FcPatternAddCharSet(want, FC_CHARSET, chars);
        FcPatternAddBool(want, FC_SCALABLE, FcTrue);
        FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_BOLD);
        FcConfigSubstitute(nullptr, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult result = FcResultNoMatch;
        // The best match may still lack the character (fontconfig always answers): check it.
        if (FcPattern* match = FcFontMatch(nullptr, want, &result)) {
            FcCharSet* has = nullptr;
            FcBool scalable = FcFalse;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, FcChar32(cp)) &&
                FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                found = FontFile{reinterpret_cast<const char*>(file), index};
            }
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(chars);
        FcPatternDestroy(want);
    }
    known[cp] = found;
    return found;
}

}  // namespace

std::vector<FontFile> fallbackFontsFor(char32_t cp) {
    std::vector<FontFile> fonts;
    if (std::optional<FontFile> installed = installedFontFor(cp)) fonts.push_back(*installed);
    for (const FontFile& shipped : bundledFallbackFonts()) fonts.push_back(shipped);
    return fonts;
}

}  // namespace eng
