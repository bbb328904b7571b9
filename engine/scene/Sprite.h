// Sprite: a textured rectangle. Content size = the picture's size (or the frame's rect).
// Flip X/Y mirror the picture about the sprite's centre without changing its bounding box.
#pragma once
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

// A rectangle of a texture, in texture pixels (top-left origin).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& file);  // the whole picture
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }

protected:
    SpriteFrame() = default;
    RefPtr<Texture> m_texture;
    Rect m_rect;
};

class Sprite : public Node {
public:
    static Sprite* create();                         // empty sprite (no texture)
    static Sprite* create(const std::string& file);  // never null: a missing file shows the placeholder
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Changes the picture; content size follows the new picture.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_textureRect; }
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    SpriteFrame* getSpriteFrame() const;  // a new frame describing the current picture
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flip) { m_flipX = flip; }
    void setFlippedY(bool flip) { m_flipY = flip; }
    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;

protected:
    Sprite() = default;
    RefPtr<Texture> m_texture;
    Rect m_textureRect;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blend;
};

// Frames played in order by the Animate action.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFile(const std::string& file);
    void setDelayPerUnit(float delay) { m_delay = delay; }
    float getDelayPerUnit() const { return m_delay; }
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
    bool getRestoreOriginalFrame() const { return m_restore; }
    void setLoops(unsigned int loops) { m_loops = loops; }
    unsigned int getLoops() const { return m_loops; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    float getDuration() const { return m_delay * float(m_frames.size()) * float(m_loops); }

protected:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delay = 0;
    bool m_restore = false;
    unsigned int m_loops = 1;
};

}  // namespace eng
