// Hint arrows: a transparent layer a treatment scene lays over its content to point at the next
// thing to do. It carries a blinking arrow (a spot to touch) and a gliding hand (a drag to
// make). The two indicators are independent; parked ones wait off stage at opacity 0.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class HintAnimation : public eng::Layer {
public:
    static eng::Scene* scene();
    static HintAnimation* create();
    bool init() override;

    // Arrow: blinks at `point` (layer units) turned by `rotation` degrees; a 1.0 s cycle of
    // fade in 0.2, wait 0.3, fade out 0.2, wait 0.3, forever. Calling it again moves it.
    void hint_fade(eng::Vec2 point, float rotation);
    // Arrow: blinks as hint_fade does, placed so that its tip lies on `tip`, a point in the
    // space of this layer's parent (where the scene's targets lie), however this layer is scaled.
    void hint_point(eng::Vec2 tip, float rotation = 0);
    // Arrow: parked, no actions.
    void hide_hint_fade();
    // Hand: after `delay` shows at (x1, y1) and glides to (x2, y2) in `seconds`, vanishes,
    // reappears at the start 0.2 s later; `repeats` times (as unsigned, so -1 is forever).
    // The hand's picture sits 50 units right of the path so its fingertip follows it.
    void OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats, int seconds);
    // Hand: parked, no actions.
    void HideHint();

    // Rotation (degrees) given to the hand before each glide.
    void setHandRotation(int degrees) { m_handRotation = degrees; }
    int getHandRotation() const { return m_handRotation; }
    eng::Sprite* getHand() const { return m_hand; }
    eng::Sprite* getArrow() const { return m_arrow; }
    eng::Vec2 getTouchPoint() const { return m_touchPoint; }

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    static constexpr float kOffStage = 1000000.0f;               // where unused indicators wait
    static inline const eng::Vec2 kParked{10000.0f, 100000.0f};  // where hidden ones go

protected:
    HintAnimation() = default;
    void recordTouch(const eng::TouchSet& touches);

    eng::Vec2 m_touchPoint;
    eng::Sprite* m_hand = nullptr;
    eng::Sprite* m_arrow = nullptr;
    int m_handRotation = 0;
};
