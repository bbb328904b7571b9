// Sprites, sprite frames and the frame lists that Animate plays.
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {
// Builds sprites, frames and animations, and turns a sprite's state into a quad for the renderer.
// The sprite factories share make(), which autoreleases the object when its init call succeeds and
// otherwise deletes it and returns null. Pictures come from the texture cache, and each change of
// picture ends in setTextureRect(), which keeps content size equal to the shown rectangle. draw()
// later reads that texture and rectangle.
template <typename T, typename Init>
T* make(T* object, Init&& init) {
    if (init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}
// No texture gives a zero rectangle, which draw() skips.
Rect wholeOf(const Texture* t) {
    return t ? Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())) : Rect::ZERO;
}
}  // namespace

// ---- SpriteFrame

SpriteFrame* SpriteFrame::create(const std::string& file) {
    return createWithTexture(TextureCache::instance().addImage(file), Rect::ZERO);
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::instance().addImage(file), rect);
}

// Never returns null, even for a null texture. On a 200x100 picture, a rectangle of width 0 and
// height 50 becomes (0, 0, 200, 100).
SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    // A zero rectangle (or any rectangle on the placeholder) means the whole picture.
    f->m_rect = (rect.size.width <= 0 || rect.size.height <= 0 || (texture && texture->isPlaceholder()))
                    ? wholeOf(texture)
                    : rect;
    f->autorelease();
    return f;
}

// ---- Sprite

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    // Never fails: a missing picture shows the placeholder (the cache logs and traces it).
    return initWithTexture(TextureCache::instance().addImage(file));
}

bool Sprite::initWithTexture(Texture* texture) { return initWithTexture(texture, wholeOf(texture)); }

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!init()) return false;
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A null frame still makes a valid sprite, with no texture and zero size. setSpriteFrame()
    // differs: there null keeps the current picture.
    if (!frame) return initWithTexture(nullptr);
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::instance().addImage(file)); }

void Sprite::setTexture(Texture* texture) {
    m_texture = texture;
    // Resets to the whole picture, so a rectangle chosen earlier is lost; call setTextureRect()
    // after this, not before.
    setTextureRect(wholeOf(texture));
}

// The rectangle is not checked against the texture's bounds. A rectangle of 32x48 at (64, 0) makes
// the sprite 32x48, wherever it lies in the picture.
void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

// Each call makes a new autoreleased frame, so compare with isFrameDisplayed() rather than by
// pointer.
SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(m_texture.get(), m_textureRect); }

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Matches on texture and rectangle, not on the frame object, so two frames created separately
    // for the same area both count as displayed.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_textureRect;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    // An empty sprite is valid and simply draws nothing.
    if (!m_texture || m_textureRect.size.width <= 0 || m_textureRect.size.height <= 0) return;
    Quad q;
    q.texture = m_texture.get();
    q.texRect = m_textureRect;
    q.transform = transform;
    q.color = m_color;
    q.opacity = opacity;
    q.blend = m_blend;
    q.flipX = m_flipX;
    q.flipY = m_flipY;
    renderer.drawQuad(q);
}

// ---- Animation

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    Animation* a = create();
    // Null entries are dropped and so shorten the animation: four entries with one null at delay
    // 0.1 leave three frames, and getDuration() gives 0.3 for one loop.
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->m_delay = delayPerUnit;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) m_frames.emplace_back(frame);
}

// Adds exactly one frame per call, since SpriteFrame::create() does not return null; a missing
// picture therefore keeps its slot in the timing.
void Animation::addSpriteFrameWithFile(const std::string& file) { addSpriteFrame(SpriteFrame::create(file)); }

}  // namespace eng
