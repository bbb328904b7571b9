// Timeline steps for action sequences: a sound, a picture change, a z-order change and a
// queued skeleton animation, each at the moment the sequence reaches it.
#include "app/TimelineActions.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/fx/Skeleton.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// ---- SoundAction

SoundAction* SoundAction::create(const std::string& file, float duration) {
    // The create functions here share this pattern: an action whose init fails is deleted and null
    // returned, otherwise it is autoreleased and the caller must hand it on or retain it.
    auto* action = new SoundAction();
    if (!action->init(file, duration)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool SoundAction::init(const std::string& file, float duration) {
    if (!initWithDuration(duration)) return false;
    m_file = file;
    return true;
}

SoundAction::~SoundAction() = default;

void SoundAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // The id is kept because update and stop need it to end this very sound; false plays it once,
    // without looping.
    m_id = eng::AudioEngine::getInstance().playEffect(m_file, false);
    m_playing = true;
}

// The step ends when its time is up: the sound it started ends with it.
void SoundAction::update(float t) {
    // t is the share of the duration that has passed, 1 at the end. m_playing makes sure the sound
    // is stopped once, even when stop follows.
    if (t >= 1.0f && m_playing) {
        m_playing = false;
        eng::AudioEngine::getInstance().stopEffect(m_id);
    }
}

// Covers a sequence cut off before t reaches 1. After a normal end m_playing is already false, so
// the old id is not used again.
void SoundAction::stop() {
    if (m_playing) {
        m_playing = false;
        eng::AudioEngine::getInstance().stopEffect(m_id);
    }
    eng::ActionInterval::stop();
}

// A sound has no reverse: the reverse plays it again.
SoundAction* SoundAction::reverse() const { return SoundAction::create(m_file, m_duration); }
// Copies only the file and duration, not the id or playing state, so the clone starts a sound of
// its own.
SoundAction* SoundAction::clone() const { return SoundAction::create(m_file, m_duration); }

// ---- ImageChange

ImageChange* ImageChange::create(const std::string& file) { return create(file, 0.0f); }

// The duration is the wait before the picture changes, not how long it stays.
ImageChange* ImageChange::create(const std::string& file, float duration) {
    auto* action = new ImageChange();
    if (!action->init(file, duration)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ImageChange::init(const std::string& file) { return init(file, 0.0f); }

bool ImageChange::init(const std::string& file, float duration) {
    if (!initWithDuration(duration)) return false;
    m_file = file;
    return true;
}

ImageChange::~ImageChange() = default;

// The change runs as its own little sequence on the target, so it still happens when this
// step is stopped early.
void ImageChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (!dynamic_cast<eng::Sprite*>(target)) {
        eng::logWarning("ImageChange: %s needs a sprite to show it", m_file.c_str());
        return;
    }
    eng::Animation* animation = eng::Animation::create();
    animation->addSpriteFrameWithFile(m_file);
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(false);
    target->runAction(eng::Sequence::create(eng::DelayTime::create(m_duration), eng::Animate::create(animation)));
}

// Nothing to do for each frame: the sequence started on the target does the work.
void ImageChange::update(float) {}

void ImageChange::stop() { eng::ActionInterval::stop(); }

ImageChange* ImageChange::clone() const { return ImageChange::create(m_file, m_duration); }
ImageChange* ImageChange::reverse() const { return ImageChange::create(m_file, m_duration); }

// ---- ZorderChange

ZorderChange* ZorderChange::create(uint32_t z) {
    auto* action = new ZorderChange();
    if (!action->init(z)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ZorderChange::init(uint32_t z) {
    // Zero duration makes this an instant step that takes no time in its sequence.
    if (!initWithDuration(0)) return false;
    m_z = z;
    return true;
}

ZorderChange::~ZorderChange() = default;

void ZorderChange::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (!target) return;
    const int z = static_cast<int>(m_z);
    if (eng::Node* parent = target->getParent()) parent->reorderChild(target, z);
    else target->setLocalZOrder(z);
}

void ZorderChange::update(float) {}

ZorderChange* ZorderChange::clone() const { return ZorderChange::create(m_z); }
// The earlier z is not remembered, so the reverse sets the same z again.
ZorderChange* ZorderChange::reverse() const { return ZorderChange::create(m_z); }

// ---- AddAnimation

AddAnimation* AddAnimation::create(eng::SkeletonAnimation* skeleton, const char* name, bool loop, int track) {
    auto* action = new AddAnimation();
    if (!action->initWithAniamtion(skeleton, name, loop, track)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool AddAnimation::initWithAniamtion(eng::SkeletonAnimation* skeleton, const char* name, bool loop, int track) {
    m_skeleton = skeleton;
    // A null name is stored as an empty string, since a string cannot be assigned from null.
    m_name = name ? name : "";
    m_loop = loop;
    m_track = track;
    return true;
}

AddAnimation* AddAnimation::clone() const { return AddAnimation::create(m_skeleton, m_name.c_str(), m_loop, m_track); }

AddAnimation::~AddAnimation() = default;

void AddAnimation::update(float) {
    eng::logDebug("Track No:%d", m_track);
    if (m_skeleton) m_skeleton->addAnimation(m_track, m_name, m_loop, 0);
}
