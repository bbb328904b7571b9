// Layer: a full-window node that can take touches, the Back key and accelerometer samples.
// Every touch-enabled layer of the running scene gets every touch, front to back; none
// swallows it. Menus are the exception (see Menu).
#pragma once
#include "engine/base/Touch.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setKeypadEnabled(bool enabled) { m_keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    void setAccelerometerEnabled(bool enabled) { m_accelerometerEnabled = enabled; }
    bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }

    // Touch handlers: the set holds the touches of this event (one on the desktop).
    virtual void onTouchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesCancelled(const TouchSet& touches) { onTouchesEnded(touches); }
    // The Back key (Escape or Backspace on the desktop).
    virtual void keyBackClicked() {}
    virtual void onAcceleration(const Acceleration& acc) { (void)acc; }

protected:
    Layer() = default;
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_accelerometerEnabled = false;
};

// A layer filled with one colour (overlays, fades).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;

protected:
    LayerColor() = default;
};

}  // namespace eng
