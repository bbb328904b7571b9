#include "engine/scene/Layer.h"

#include "engine/scene/NodeClock.h"
#include "engine/render/Renderer.h"

namespace eng {

Layer* Layer::create() {
    Layer* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

bool Layer::init() {
    setContentSize(nodeclock::designSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = nodeclock::designSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Must follow Layer::init, which has just set the window size.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    Quad quad;
    quad.texture = nullptr;
    quad.texRect = Rect(0, 0, m_contentSize.width, m_contentSize.height);
    quad.transform = transform;
    // The colour goes out unmultiplied, with alpha apart in the opacity argument, hence the
    // non-premultiplied blend below.
    quad.color = m_color;
    quad.opacity = opacity;
    quad.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    renderer.drawQuad(quad);
}

}  // namespace eng
