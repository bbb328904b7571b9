#include "engine/render/FramePainter.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

void FramePainter::makeTarget(const Viewport& viewport) {
    if (m_renderer && viewport == m_viewport) return;
    m_renderer.reset();
    m_framebuffer = nullptr;
    const int w = viewport.frameWidth(), h = viewport.frameHeight();
    Texture* fb = Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0xFF000000u));
    if (!fb) return;
    fb->setFileName("<framebuffer>");
    m_framebuffer = fb;
    m_renderer = createPixmanRenderer(fb);
    m_viewport = viewport;
    m_fullRedraw = true;
}

Renderer* FramePainter::renderer(const Viewport& viewport) {
    if (!m_renderer) makeTarget(viewport);
    return m_renderer.get();
}

const FrameDamage& FramePainter::paint(Node* root, const Viewport& viewport) {
    makeTarget(viewport);
    m_damage = {};
    if (!m_renderer) return m_damage;
    m_renderer->clear(Color4F{0, 0, 0, 1});
    if (root) root->visit(*m_renderer, viewport.designToTarget(), 255);
    m_framebuffer->markDirty();
    m_fullRedraw = false;
    m_damage.changed = true;
    m_damage.rects.push_back(viewport.frameRect());
    return m_damage;
}

}  // namespace eng
