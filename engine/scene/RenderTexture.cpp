// Offscreen canvases: the studio's photo, painted masks, brush strokes.
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Gallery.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {
// Gives a node its own pixel texture and a renderer, m_canvas, that draws into it. begin() makes
// that renderer the current target, node->visit() calls then land in the texture, and end()
// restores the previous target and marks the texture dirty. A child sprite shows the same texture
// on screen, while the read and save methods take its pixels directly.
constexpr int kMaxCanvasSide = 8192;
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (rt->initWithSize(width, height)) {
        rt->autorelease();
        return rt;
    }
    // Deleting also cleans up a half-built object: the destructor frees m_canvas if initWithSize()
    // got that far, and deleting null does nothing.
    delete rt;
    return nullptr;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0 || width > kMaxCanvasSide || height > kMaxCanvasSide) {
        logWarning("render texture of %dx%d refused", width, height);
        return false;
    }
    Texture* texture =
        Texture::createWithPixels(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0));
    if (!texture) return false;
    texture->setFileName("<render texture>");
    m_canvas = createPixmanRenderer(texture).release();
    // The canvas is shown by a sprite centred on this node's position.
    m_sprite = Sprite::createWithTexture(texture);
    if (!m_sprite) return false;
    addChild(m_sprite);
    return true;
}

RenderTexture::~RenderTexture() { delete m_canvas; }  // also takes it off the current-target stack

Texture* RenderTexture::getTexture() const { return m_canvas ? m_canvas->target() : nullptr; }

void RenderTexture::begin() {
    if (!m_canvas) return;
    Renderer::pushCurrent(m_canvas);
    m_drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!m_canvas) return;
    if (!m_drawing || Renderer::current() != m_canvas) {
        logWarning("render texture end() without its begin()");
        return;
    }
    Renderer::popCurrent();
    m_drawing = false;  // what was drawn marked the pixels it changed
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (m_canvas) m_canvas->clear(Color4F{r, g, b, a});
}

std::vector<uint8_t> RenderTexture::readPixelsRGBA() const {
    const Texture* t = getTexture();
    if (!t) return {};
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        uint32_t p = t->data()[i];
        unsigned a = p >> 24, c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
        for (int k = 0; k < 3; ++k) {
            // Undoes premultiplication, rounding to nearest: alpha 128 with stored red 64 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 0 is passed through to avoid dividing by zero,
            // and min() caps a colour larger than its alpha.
            unsigned v = (a == 0 || a == 255) ? c[k] : std::min(255u, (c[k] * 255 + a / 2) / a);
            out[4 * i + size_t(k)] = uint8_t(v);
        }
        out[4 * i + 3] = uint8_t(a);
    }
    return out;
}

bool RenderTexture::saveToFile(const std::string& fileName, Format format) {
    const Texture* t = getTexture();
    if (!t) {
        logError("render texture: nothing to save as %s", fileName.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = format == Format::JPEG
                                     ? image::encodeJPEG(t->getPixelsWide(), t->getPixelsHigh(), t->data())
                                     : image::encodePNG(t->getPixelsWide(), t->getPixelsHigh(), t->data());
    if (bytes.empty()) {
        logError("render texture: cannot encode %s", fileName.c_str());
        return false;
    }
    if (!FileUtils::instance().writeToWritableFolder(fileName, bytes)) return false;
    // The player's copy, always a PNG (the game's own file is often JPEG data).
    if (gallery::enabled())
        gallery::keep(format == Format::PNG ? bytes
                                            : image::encodePNG(t->getPixelsWide(), t->getPixelsHigh(), t->data()));
    // A picture shown from the old file must not outlive the new one.
    TextureCache::instance().removeTextureForKey(fileName);
    TextureCache::instance().removeTextureForKey(FileUtils::instance().writablePathFor(fileName));
    return true;
}

// The early return skips the whole subtree, not just the sprite.
void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity) {
    // Drawing the canvas into itself would read and write the same pixels.
    if (renderer.target() == getTexture()) return;
    Node::visit(renderer, parentTransform, parentOpacity);
}

}  // namespace eng
