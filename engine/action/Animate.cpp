// Frame animation on a sprite. Kept in its own file: only programs that animate sprites need
// the sprite code.
#include <algorithm>

#include "engine/action/ActionInterval.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    Animate* a = new Animate();
    // The duration is read once, here; a later change to the animation's delay or loops does not
    // alter it.
    a->initWithDuration(animation->getDuration());
    a->m_animation = animation;
    a->autorelease();
    return a;
}

Animate* Animate::clone() const { return create(m_animation.get()); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    const auto& src = m_animation->getFrames();
    for (auto it = src.rbegin(); it != src.rend(); ++it) frames.push_back(it->get());
    Animation* reversed = Animation::createWithSpriteFrames(frames, m_animation->getDelayPerUnit());
    if (!reversed) return nullptr;
    // The new animation was given only the frames and the delay, so the other two settings have to
    // be carried over separately.
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    reversed->setLoops(m_animation->getLoops());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_lastFrame = -1;
    m_original = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && m_animation->getRestoreOriginalFrame())
        m_original = sprite->getSpriteFrame();
}

void Animate::stop() {
    // The picture is put back on every stop, whether the run finished or was cut short. m_target
    // is read before the base stop runs.
    if (auto* sprite = dynamic_cast<Sprite*>(m_target); sprite && m_animation->getRestoreOriginalFrame() && m_original)
        sprite->setSpriteFrame(m_original.get());
    m_original = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    const int perLoop = static_cast<int>(frames.size());
    // A loop count of 0 plays once. With 4 frames and 2 loops total is 8, so t = 0.5 gives index
    // 4, which is frame 0 of the second loop.
    const int total = perLoop * static_cast<int>(std::max(1u, m_animation->getLoops()));
    // Frame i shows from i/total of the way on; the last one stays at the end.
    int index = static_cast<int>(std::clamp(t, 0.0f, 1.0f) * float(total) + 1e-4f);
    // The 1e-4 added above keeps a t rounded just below a boundary from showing the previous
    // frame. At t = 1 the index equals total, 8 in that example, and is cut to 7, the last frame.
    index = std::clamp(index, 0, total - 1);
    if (index == m_lastFrame) return;
    m_lastFrame = index;
    sprite->setSpriteFrame(frames[size_t(index % perLoop)].get());
}

}  // namespace eng
