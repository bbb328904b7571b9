// TrueType labels: shaped with HarfBuzz and rasterised with FreeType into the label's own texture.
// Font lookup: "fonts/<name>.ttf" in the asset folders (a name that already ends in .ttf or .otf
// is taken as a file), then "fonts/default.ttf", then a font installed on the system. A
// character that font lacks is drawn with an installed font that has it (fontconfig), so
// every script shows; a character no font has shows as the font's missing-glyph box.
#include "engine/scene/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/scene/FontFallback.h"

namespace eng {
namespace {

const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// One font file, opened once: FreeType draws its glyphs, HarfBuzz shapes text with it.
struct Face {
    std::vector<uint8_t> bytes;  // FreeType reads the face from this memory
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    float size = 0;  // the pixel size both are set to now

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (shaper) hb_font_destroy(shaper);  // and with it the FreeType face
    }

    bool has(char32_t cp) const { return FT_Get_Char_Index(face, FT_ULong(cp)) != 0; }
    bool setSize(float px) {
        if (px == size) return true;
        if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(px * 64)), 72, 72) != 0) return false;
        hb_ft_font_changed(shaper);
        size = px;
        return true;
    }
};

struct Fonts {
    FT_Library library = nullptr;
    std::map<std::string, std::unique_ptr<Face>> faces;  // by full path and index; failures stay null
    std::set<std::string> reported;
    std::map<char32_t, Face*> fallbackFaces;  // by character; null where no font has it

    Fonts() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            logWarning("FreeType cannot start; labels stay empty");
        }
    }

    ~Fonts() {
        faces.clear();
        if (library) FT_Done_FreeType(library);
    }

    Face* open(const std::string& fullPath, int index = 0) {
        const std::string key = fullPath + "#" + std::to_string(index);
        auto it = faces.find(key);
        if (it != faces.end()) return it->second.get();
        auto f = std::make_unique<Face>();
        if (library && FileUtils::instance().getData(fullPath, f->bytes) && !f->bytes.empty() &&
            FT_New_Memory_Face(library, f->bytes.data(), FT_Long(f->bytes.size()), index, &f->face) == 0) {
            f->shaper = hb_ft_font_create_referenced(f->face);
            FT_Done_Face(f->face);  // the shaper holds its own reference
            Face* face = f.get();
            faces[key] = std::move(f);
            return face;
        }
        faces[key] = nullptr;
        return nullptr;
    }

    Face* find(const std::string& name) {
        std::vector<std::string> tries;
        auto endsWith = [&](const char* ext) { return name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0; };
        if (endsWith(".ttf") || endsWith(".otf")) {
            tries.push_back(name);
            tries.push_back("fonts/" + name);
        } else if (!name.empty()) {
            tries.push_back("fonts/" + name + ".ttf");
            tries.push_back(name + ".ttf");
        }
        for (const std::string& t : tries) {
            std::string path = FileUtils::instance().fullPathForFilename(t);
            if (!path.empty())
                if (Face* f = open(path)) return f;
        }
        std::string fallback = FileUtils::instance().fullPathForFilename("fonts/default.ttf");
        Face* face = fallback.empty() ? nullptr : open(fallback);
        for (const char* sys : kSystemFonts) {
            if (face) break;
            face = open(sys);
        }
        if (reported.insert(name).second) logWarning("font \"%s\" not found; using a fallback font", name.c_str());
        return face;
    }

    // The face that draws `cp` when the label's own face has no glyph for it.
    Face* fallback(char32_t cp) {
        auto known = fallbackFaces.find(cp);
        if (known != fallbackFaces.end()) return known->second;
        Face* found = nullptr;
        for (const FontFile& file : fallbackFontsFor(cp)) {
            Face* f = open(file.path, file.index);
            if (f && f->has(cp)) {
                found = f;
                break;
            }
        }
        fallbackFaces[cp] = found;
        return found;
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? size_t(len) : 1;
    }
    return out;
}

// Marks and joiners belong to the character before them: they are shaped with its font.
bool attachesToPrevious(char32_t cp) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(cp))) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F);
    }
}

struct PlacedGlyph {
    Face* face;
    unsigned index;  // glyph index in its face; 0 is the font's missing-glyph box
    float x, y;      // pen position relative to the line's origin and baseline, y up
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
};

// Shapes one line: split into runs by the font that has each character (the label's own
// font first, fontconfig's choice for the rest), each run shaped by HarfBuzz, which applies the
// font's kerning and the script's joining and reordering rules.
ShapedLine shapeLine(Face* primary, const std::u32string& text, float px) {
    ShapedLine line;
    struct Run {
        Face* face;
        std::u32string text;
    };
    std::vector<Run> runs;
    for (char32_t cp : text) {
        Face* f = nullptr;
        if (!runs.empty() && attachesToPrevious(cp)) f = runs.back().face;
        else if (primary->has(cp)) f = primary;
        else if (Face* other = fonts().fallback(cp)) f = other;
        else f = runs.empty() ? primary : runs.back().face;  // nobody has it: the box it is
        if (runs.empty() || runs.back().face != f) runs.push_back({f, {}});
        runs.back().text.push_back(cp);
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (const Run& run : runs) {
        if (!run.face->setSize(px)) continue;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(run.text.data()), int(run.text.size()), 0,
                            int(run.text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(run.face->shaper, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned i = 0; i < count; ++i) {
            line.glyphs.push_back({run.face, info[i].codepoint, line.width + float(pos[i].x_offset) / 64.0f,
                                   float(pos[i].y_offset) / 64.0f});
            line.width += float(pos[i].x_advance) / 64.0f;
        }
    }
    hb_buffer_destroy(buffer);
    return line;
}

// Splits text into lines: at newlines, and at spaces (or anywhere in a word too long) so that
// no line is wider than maxWidth when maxWidth > 0.
std::vector<std::u32string> layoutLines(Face* face, float px, const std::vector<char32_t>& text, float maxWidth) {
    auto widthOf = [&](const std::u32string& s) { return shapeLine(face, s, px).width; };
    std::vector<std::u32string> lines(1);
    for (char32_t cp : text) {
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        lines.back().push_back(cp);
    }
    if (maxWidth <= 0) return lines;
    std::vector<std::u32string> wrapped;
    for (const std::u32string& para : lines) {
        std::u32string current;
        size_t i = 0;
        while (i < para.size()) {
            size_t j = i;
            while (j < para.size() && para[j] != ' ') ++j;
            std::u32string word = para.substr(i, j - i);
            std::u32string candidate = current.empty() ? word : current + U" " + word;
            if (widthOf(candidate) <= maxWidth || current.empty()) {
                current = candidate;
                // A single word wider than the box breaks between characters.
                while (widthOf(current) > maxWidth && current.size() > 1) {
                    size_t cut = current.size() - 1;
                    while (cut > 1 && widthOf(current.substr(0, cut)) > maxWidth) --cut;
                    wrapped.push_back(current.substr(0, cut));
                    current = current.substr(cut);
                }
            } else {
                wrapped.push_back(current);
                current = word;
            }
            i = j + 1;
        }
        wrapped.push_back(current);
    }
    return wrapped;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment alignment) {
    auto* l = new Label();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->m_text = text;
    l->m_fontName = fontName;
    l->m_fontSize = fontSize > 0 ? fontSize : 12;
    l->m_dimensions = dimensions;
    l->m_alignment = alignment;
    l->rebuild();
    l->autorelease();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    rebuild();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == m_fontSize) return;
    m_fontSize = size;
    rebuild();
}

void Label::setTextColor(const Color4B& color) {
    if (color == m_textColor) return;
    m_textColor = color;
    rebuild();
}

void Label::rebuild() {
    Face* face = fonts().find(m_fontName);
    m_missingGlyphs = 0;
    if (!face || !face->setSize(m_fontSize)) {
        m_texture = nullptr;
        setTextureRect(Rect(0, 0, m_dimensions.width, m_dimensions.height));
        return;
    }
    std::vector<ShapedLine> lines;
    for (const std::u32string& text : layoutLines(face, m_fontSize, decodeUtf8(m_text), m_dimensions.width))
        lines.push_back(shapeLine(face, text, m_fontSize));
    // Lines are as tall as the tallest font drawn in them needs (Devanagari rises above Latin).
    float ascender = float(face->face->size->metrics.ascender) / 64.0f;
    float lineHeight = float(face->face->size->metrics.height) / 64.0f;
    for (const ShapedLine& line : lines)
        for (const PlacedGlyph& g : line.glyphs) {
            if (g.index == 0) ++m_missingGlyphs;
            if (g.face == face) continue;
            ascender = std::max(ascender, float(g.face->face->size->metrics.ascender) / 64.0f);
            lineHeight = std::max(lineHeight, float(g.face->face->size->metrics.height) / 64.0f);
        }
    lineHeight = std::max(1.0f, lineHeight);
    if (m_missingGlyphs > 0 && fonts().reported.insert("\x01" + m_text).second)
        logWarning("label \"%s\": %d characters no installed font can draw", m_text.c_str(), m_missingGlyphs);

    float maxWidth = 0;
    for (const ShapedLine& line : lines) maxWidth = std::max(maxWidth, line.width);
    const int W = m_dimensions.width > 0 ? int(std::ceil(m_dimensions.width)) : std::max(1, int(std::ceil(maxWidth)));
    const int H = m_dimensions.height > 0 ? int(std::ceil(m_dimensions.height))
                                          : std::max(1, int(std::ceil(lineHeight * float(lines.size()))));
    std::vector<uint8_t> alpha(size_t(W) * size_t(H), 0);

    for (size_t li = 0; li < lines.size(); ++li) {
        float x0 = 0;
        if (m_alignment == TextHAlignment::Center) x0 = std::floor((float(W) - lines[li].width) / 2);
        if (m_alignment == TextHAlignment::Right) x0 = float(W) - lines[li].width;
        const float baseline = std::round(ascender + lineHeight * float(li));
        for (const PlacedGlyph& pg : lines[li].glyphs) {
            if (FT_Load_Glyph(pg.face->face, pg.index, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = pg.face->face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int gx = int(std::lround(x0 + pg.x)) + g->bitmap_left;
            const int gy = int(std::lround(baseline - pg.y)) - g->bitmap_top;
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
            for (unsigned r = 0; r < bm.rows; ++r) {
                int y = gy + int(r);
                if (y < 0 || y >= H) continue;
                const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c) {
                    int px = gx + int(c);
                    if (px < 0 || px >= W) continue;
                    uint8_t& dst = alpha[size_t(y) * size_t(W) + size_t(px)];
                    dst = uint8_t(std::min(255, int(dst) + int(src[c])));
                }
            }
        }
    }

    std::vector<uint32_t> px(alpha.size());
    const unsigned ta = m_textColor.a;
    for (size_t i = 0; i < alpha.size(); ++i) {
        unsigned a = (unsigned(alpha[i]) * ta + 127) / 255;
        px[i] = (a << 24) | (((m_textColor.r * a + 127) / 255) << 16) | (((m_textColor.g * a + 127) / 255) << 8) |
                ((m_textColor.b * a + 127) / 255);
    }
    Texture* t = Texture::createWithPixels(W, H, std::move(px));
    if (t) t->setFileName("<label>");
    m_texture = t;
    setTextureRect(Rect(0, 0, float(W), float(H)));
}

}  // namespace eng
