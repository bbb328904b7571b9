// Transitions between scenes. The incoming scene is built before the transition starts; the
// outgoing one is destroyed once the incoming one takes over. No input reaches either scene
// while a transition runs.
//
// Round fade of duration d: the outgoing scene closes into a shrinking circle to black during
// the first half; the incoming scene opens from a growing circle during the second half.
#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_in.get(); }
    Scene* getOutScene() const { return m_out.get(); }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    bool isFinished() const { return m_finished; }
    // 0..1 progress of the transition.
    float progress() const;
    // Radius factor of the visible circle (1 = whole screen visible) and which scene shows.
    virtual float circleFactor() const;
    virtual bool showsIncoming() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity) override;

protected:
    bool initWithDuration(float d, Scene* incoming);
    void tick(float dt);
    void finish();
    RefPtr<Scene> m_in, m_out;
    float m_duration = 0;
    double m_elapsed = 0;
    bool m_finished = false;
};

class TransitionRoundFade : public TransitionScene {
public:
    static TransitionRoundFade* create(float duration, Scene* incoming);
};

}  // namespace eng
