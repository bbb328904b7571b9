#include "pieces/ParticleSetup.h"

#include <new>

#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/fx/ParticleSystem.h"

using namespace eng;

namespace {
constexpr const char* kBurstKey = "ParticleSetup::burst";
}

Scene* ParticleSetup::scene() { return sceneWithLayer<ParticleSetup>("ParticleSetup"); }

ParticleSetup* ParticleSetup::create() { return initAutoreleased(new (std::nothrow) ParticleSetup()); }

bool ParticleSetup::init() { return Layer::init(); }

bool ParticleSetup::isBurstPending() const { return isScheduled(kBurstKey); }

void ParticleSetup::ResetParticle(bool full, Vec2 position, float delay) {
    m_full = full;
    m_position = position;
    // A pending burst keeps its time and picks up the new values when it fires.
    if (isBurstPending()) return;
    scheduleOnce([this](float dt) { burst(dt); }, delay, kBurstKey);
}

void ParticleSetup::burst(float) {
    if (m_full) {
        AudioEngine::getInstance().playEffect("SFX_fullScreen_Sparcle.mp3");
        ParticleSystem* shower = ParticleSystem::create("PhaseCompleteParticle.plist");
        shower->setScale(POSX, POSY);
        shower->setPosition(kFullScreenPoint.x * POSX, kFullScreenPoint.y * POSY);
        addChild(shower, kBurstZ);
    } else {
        AudioEngine::getInstance().playEffect("particle 1.mp3");
        ParticleSystem* sparkle = ParticleSystem::create("toolComplete.plist");
        sparkle->setScale(POSX, POSY);
        sparkle->setPosition(m_position);
        addChild(sparkle, kBurstZ);
        sparkle->resetSystem();
    }
}
