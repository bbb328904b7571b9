// Which installed font can draw a character the label's own font lacks (Devanagari, Arabic,
// Chinese in a Latin font), asked of fontconfig and remembered per character.
#pragma once
#include <optional>
#include <string>

namespace eng {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// A scalable installed font that has `cp`, bold where there is a choice, or nothing.
std::optional<FontFile> fallbackFontFor(char32_t cp);

}  // namespace eng
