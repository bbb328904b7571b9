#include "treatments/common/Reprompt.h"

#include <new>

#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Trace.h"
#include "treatments/common/HintAnimation.h"
#include "treatments/common/TreatmentScene.h"

namespace treatment {

namespace {
constexpr const char* kTickKey = "Reprompt::tick";
constexpr const char* kArrowKey = "Reprompt::arrow";
}  // namespace

Reprompt* Reprompt::create(TreatmentLayer* owner, const std::vector<eng::Sprite*>* icons) {
    auto* r = new (std::nothrow) Reprompt(owner, icons);
    if (!r) return nullptr;
    if (!r->initReprompt()) {
        r->release();
        return nullptr;
    }
    r->autorelease();
    return r;
}

bool Reprompt::initReprompt() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);  // it only listens: every layer hears every touch
    m_arrow = HintAnimation::create();
    if (m_arrow) addChild(m_arrow);
    m_seenLines = eng::AudioEngine::voiceLinesAsked();
    schedule(eng::Selector{[this](float dt) { tick(dt); }, kTickKey});
    return true;
}

void Reprompt::onTouchesBegan(const eng::TouchSet&) {
    m_fingerDown = true;
    m_quiet = 0;
}
void Reprompt::onTouchesMoved(const eng::TouchSet&) { m_quiet = 0; }
void Reprompt::onTouchesEnded(const eng::TouchSet&) {
    m_fingerDown = false;
    m_quiet = 0;
}
void Reprompt::onTouchesCancelled(const eng::TouchSet& touches) { onTouchesEnded(touches); }

bool Reprompt::waitingForTheChild() const {
    return m_owner->isTouchEnabled() && !m_owner->isCompleted() && !ispaintpopupopen && !m_fingerDown &&
           !eng::AudioEngine::isVoiceSounding() && !m_line.empty();
}

void Reprompt::tick(float dt) {
    // A line the game asks for starts a step (the prompts' own replays are counted as seen).
    const uint64_t asked = eng::AudioEngine::voiceLinesAsked();
    if (asked != m_seenLines) {
        m_seenLines = asked;
        m_line = eng::AudioEngine::lastVoiceLine();
        m_count = 0;
        m_quiet = 0;
    }
    if (!waitingForTheChild() || m_count >= kPromptsPerStep) return;
    m_quiet += dt;
    if (m_quiet >= (m_count == 0 ? kFirstPrompt : kNextPrompt)) prompt();
}

eng::Sprite* Reprompt::iconToPick() const {
    if (!m_icons) return nullptr;
    for (size_t i = 1; i < m_icons->size(); ++i) {
        eng::Sprite* icon = (*m_icons)[i];
        if (isPickable(icon) && icon->isVisible()) return icon;
    }
    return nullptr;
}

void Reprompt::prompt() {
    ++m_count;
    m_quiet = 0;
    eng::AudioEngine::getInstance().playEffect(m_line, false);
    m_seenLines = eng::AudioEngine::voiceLinesAsked();
    eng::trace::Fields extra = {{"line", m_line}, {"count", m_count}};
    if (eng::Sprite* icon = iconToPick(); icon && m_arrow && icon->getParent()) {
        // The arrow blinks just above the icon, pointing down at it.
        const eng::Rect box = icon->getBoundingBox();
        const eng::Vec2 top = icon->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMaxY()));
        const eng::Vec2 at = convertToNodeSpace(top) + eng::Vec2(0, 40);
        m_arrow->hint_fade(at, 0);
        scheduleOnce([this](float) { m_arrow->hide_hint_fade(); }, kArrowSeconds, kArrowKey);
        extra["x"] = int(top.x);
        extra["y"] = int(top.y);
    }
    eng::trace::milestone("reprompt", m_owner->info().layerName, extra);
}

}  // namespace treatment
