// TrueType labels rasterised with FreeType into the label's own texture.
// Font lookup: "fonts/<name>.ttf" in the asset folders (a name that already ends in .ttf or .otf
// is taken as a file), then "fonts/default.ttf", then a font installed on the system.
#include "engine/scene/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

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

struct Fonts {
    FT_Library library = nullptr;
    struct Face {
        std::vector<uint8_t> bytes;  // FreeType reads the face from this memory
        FT_Face face = nullptr;
    };
    std::map<std::string, std::unique_ptr<Face>> faces;  // by full path; failures stay null
    std::set<std::string> reported;

    Fonts() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            log("FreeType cannot start; labels stay empty");
        }
    }

    FT_Face open(const std::string& fullPath) {
        auto it = faces.find(fullPath);
        if (it != faces.end()) return it->second ? it->second->face : nullptr;
        auto f = std::make_unique<Face>();
        if (library && FileUtils::instance().getData(fullPath, f->bytes) && !f->bytes.empty() &&
            FT_New_Memory_Face(library, f->bytes.data(), FT_Long(f->bytes.size()), 0, &f->face) == 0) {
            FT_Face face = f->face;
            faces[fullPath] = std::move(f);
            return face;
        }
        faces[fullPath] = nullptr;
        return nullptr;
    }

    FT_Face find(const std::string& name) {
        std::vector<std::string> tries;
        auto endsWith = [&](const char* ext) {
            return name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0;
        };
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
                if (FT_Face f = open(path)) return f;
        }
        std::string fallback = FileUtils::instance().fullPathForFilename("fonts/default.ttf");
        FT_Face face = fallback.empty() ? nullptr : open(fallback);
        for (const char* sys : kSystemFonts) {
            if (face) break;
            face = open(sys);
        }
        if (reported.insert(name).second) log("font \"%s\" not found; using a fallback font", name.c_str());
        return face;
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

float advanceOf(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0;
    return float(face->glyph->advance.x) / 64.0f;
}

float widthOf(FT_Face face, const std::u32string& line) {
    float w = 0;
    for (char32_t cp : line) w += advanceOf(face, cp);
    return w;
}

// Splits text into lines: at newlines, and at spaces (or anywhere in a word too long) so that
// no line is wider than maxWidth when maxWidth > 0.
std::vector<std::u32string> layoutLines(FT_Face face, const std::vector<char32_t>& text, float maxWidth) {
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
            if (widthOf(face, candidate) <= maxWidth || current.empty()) {
                current = candidate;
                // A single word wider than the box breaks between characters.
                while (widthOf(face, current) > maxWidth && current.size() > 1) {
                    size_t cut = current.size() - 1;
                    while (cut > 1 && widthOf(face, current.substr(0, cut)) > maxWidth) --cut;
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

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    rebuild();
}

void Label::rebuild() {
    FT_Face face = fonts().find(m_fontName);
    if (!face || FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(m_fontSize * 64)), 72, 72) != 0) {
        m_texture = nullptr;
        setTextureRect(Rect(0, 0, m_dimensions.width, m_dimensions.height));
        return;
    }
    const float ascender = float(face->size->metrics.ascender) / 64.0f;
    const float lineHeight = std::max(1.0f, float(face->size->metrics.height) / 64.0f);
    std::vector<std::u32string> lines = layoutLines(face, decodeUtf8(m_text), m_dimensions.width);

    std::vector<float> widths;
    float maxWidth = 0;
    for (const auto& line : lines) {
        widths.push_back(widthOf(face, line));
        maxWidth = std::max(maxWidth, widths.back());
    }
    const int W = m_dimensions.width > 0 ? int(std::ceil(m_dimensions.width)) : std::max(1, int(std::ceil(maxWidth)));
    const int H = m_dimensions.height > 0 ? int(std::ceil(m_dimensions.height))
                                          : std::max(1, int(std::ceil(lineHeight * float(lines.size()))));
    std::vector<uint8_t> alpha(size_t(W) * size_t(H), 0);

    for (size_t li = 0; li < lines.size(); ++li) {
        float x = 0;
        if (m_alignment == TextHAlignment::Center) x = std::floor((float(W) - widths[li]) / 2);
        if (m_alignment == TextHAlignment::Right) x = float(W) - widths[li];
        const float baseline = std::round(ascender + lineHeight * float(li));
        FT_UInt previous = 0;
        for (char32_t cp : lines[li]) {
            FT_UInt index = FT_Get_Char_Index(face, cp);
            if (previous && index && FT_HAS_KERNING(face)) {
                FT_Vector k;
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k) == 0) x += float(k.x) / 64.0f;
            }
            previous = index;
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int gx = int(std::lround(x)) + g->bitmap_left, gy = int(baseline) - g->bitmap_top;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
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
            x += float(g->advance.x) / 64.0f;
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
