// Completion bursts: a transparent layer a scene adds once and then asks, at each success, for
// a burst with its sound. A tool burst ("toolComplete.plist", "particle 1.mp3") goes where it is
// asked; the treatment-complete shower ("PhaseCompleteParticle.plist",
// "SFX_fullScreen_Sparcle.mp3") is centred at (512, 384) and covers the screen from there.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class ParticleSetup : public eng::Layer {
public:
    static eng::Scene* scene();
    static ParticleSetup* create();
    bool init() override;

    // Remembers `full` and `position` and fires the burst `delay` s later. While a burst is
    // pending a new call only replaces the remembered values: one burst, at the first call's
    // time, with the latest values.
    void ResetParticle(bool full, eng::Vec2 position, float delay);

    bool isFull() const { return m_full; }
    eng::Vec2 getBurstPosition() const { return m_position; }
    bool isBurstPending() const;

    static constexpr int kBurstZ = 10000000;
    static inline const eng::Vec2 kFullScreenPoint{512.0f, 384.0f};

protected:
    ParticleSetup() = default;
    void burst(float dt);

    bool m_full = false;
    eng::Vec2 m_position;
};
