#include "engine/core/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionTiming.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

bool TransitionScene::initWithDuration(float d, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    m_duration = std::max(0.0f, d);
    m_in = incoming;
    m_out = Director::getInstance().getRunningScene();
    // An empty scene stands in when nothing is running or the incoming scene already is, so m_in
    // and m_out are never the same scene and leaving one does not exit the other.
    if (!m_out || m_out == incoming) m_out = Scene::create();
    return true;
}

float TransitionScene::progress() const {
    if (m_duration <= 0) return m_finished ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(m_elapsed / double(m_duration), 0.0, 1.0));
}

float TransitionScene::circleFactor() const { return 1.0f; }
bool TransitionScene::showsIncoming() const { return progress() >= 0.5f; }

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (m_out) m_out->onExitTransitionDidStart();
    // The incoming scene runs from now on: its timers count from the start of the transition.
    if (m_in && !m_in->isRunning()) m_in->onEnter();
    schedule(Selector{[this](float dt) { tick(dt); }, "TransitionScene::tick"});
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (m_out && m_out->isRunning()) m_out->onExit();
    if (m_in) {
        // After a full run the incoming scene stays entered and is only told that the transition
        // is over. After an early end it must exit here, unless it is the running scene itself.
        if (m_finished) m_in->onEnterTransitionDidFinish();
        else if (m_in->isRunning() && Director::getInstance().getRunningScene() != m_in.get()) m_in->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_out) m_out->cleanup();
    if (m_in && !m_finished && Director::getInstance().getRunningScene() != m_in.get()) m_in->cleanup();
}

void TransitionScene::tick(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    // The tolerance keeps rounding in the summed steps from costing an extra frame. A duration of
    // 0 finishes on the first tick.
    if (m_elapsed >= double(m_duration) - timing::kEpsilon) finish();
}

void TransitionScene::finish() {
    if (m_finished) return;
    m_finished = true;
    unschedule("TransitionScene::tick");
    Director::getInstance().replaceScene(m_in.get());
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity) {
    if (!m_visible) return;
    const AffineTransform t = parentTransform * getNodeToParentTransform();
    Scene* showing = showsIncoming() ? m_in.get() : m_out.get();
    if (showing) showing->visit(renderer, t, parentOpacity);
    const float factor = circleFactor();
    if (factor < 1.0f) {
        // The circle is centred on the screen and reaches its corners when whole, in the
        // target's pixels (the design may be scaled onto a larger frame).
        const Size win = Director::getInstance().getWinSize();
        const Vec2 low = parentTransform.apply(Vec2::ZERO), high = parentTransform.apply(Vec2(win.width, win.height));
        const Vec2 centre = (low + high) / 2;
        // Half the screen's diagonal is the full radius: 768 x 1024 at scale 1 has a diagonal of
        // 1280, so factor 1 gives 640 and factor 0.5 gives 320.
        const float radius = std::max(0.0f, factor) * low.distance(high) / 2;
        renderer.applyCircleMask(centre, radius);
    }
}

namespace {
class RoundFade final : public TransitionRoundFade {
public:
    bool start(float d, Scene* incoming) { return initWithDuration(d, incoming); }
    // Closes to black over the first half, opens over the second.
    float circleFactor() const override {
        const float p = progress();
        // Progress 0.25 gives 0.5, 0.5 gives 0 and 0.75 gives 0.5. The circle is thus closed at
        // the moment showsIncoming() switches scenes, which hides the cut.
        return p < 0.5f ? 1.0f - 2.0f * p : 2.0f * p - 1.0f;
    }
};
}  // namespace

TransitionRoundFade* TransitionRoundFade::create(float duration, Scene* incoming) {
    auto* t = new RoundFade();
    if (!t->start(duration, incoming)) {
        logWarning("TransitionRoundFade: no incoming scene");
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

}  // namespace eng
