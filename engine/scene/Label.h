// Label: a line (or lines) of TrueType text, shaped, in any script. A font name maps to "fonts/<name>.ttf" in the
// asset folder; a missing font falls back to "fonts/default.ttf", then to any font found.
#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };

class Label : public Sprite {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment alignment = TextHAlignment::Center);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize) {
        return createWithTTF(text, fontName, fontSize);
    }
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    const std::string& getFontName() const { return m_fontName; }
    void setTextColor(const Color4B& color);
    // Characters drawn as the missing-glyph box because no installed font has them.
    int getMissingGlyphCount() const { return m_missingGlyphs; }

protected:
    Label() = default;
    void rebuild();  // rasterises the text into the sprite's texture
    std::string m_text, m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_alignment = TextHAlignment::Center;
    Color4B m_textColor{255, 255, 255, 255};
    int m_missingGlyphs = 0;
};

}  // namespace eng
