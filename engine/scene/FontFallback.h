// Which font can draw a character the label's own font lacks (Devanagari, Arabic, Chinese in
// a Latin font). Two backends: fontconfig's choice among the installed fonts where the
// platform has fontconfig (the desktop), else the fallback fonts shipped in the asset folder
// (bundledFallbackFonts), for hosts without it.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace eng {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// The fonts shipped in the asset folder for the characters of the game's languages that the
// label fonts lack, where they are there.
inline std::vector<FontFile> bundledFallbackFonts() {
    std::vector<FontFile> fonts;
    for (const char* name : {"fonts/Noto Sans Devanagari.ttf"}) {
        std::string path = FileUtils::instance().fullPathForFilename(name);
        if (!path.empty()) fonts.push_back({path, 0});
    }
    return fonts;
}

// Fonts that may have `cp`, best first; the label takes the first that has it.
std::vector<FontFile> fallbackFontsFor(char32_t cp);

}  // namespace eng
