// Timeline steps that play a sound, change a picture, change a z-order or queue a skeleton
// animation at a chosen moment inside an action sequence.
#pragma once
#include <cstdint>
#include <string>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"

namespace eng {
class SkeletonAnimation;
}

// Plays `file` once when it starts; stops that effect (by id) when it ends or is stopped.
class SoundAction : public eng::ActionInterval {
public:
    static SoundAction* create(const std::string& file, float duration);
    ~SoundAction() override;
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    SoundAction* reverse() const override;
    const std::string& getFileName() const { return m_file; }
    uint32_t getID() const { return m_id; }
    bool init(const std::string& file, float duration);
    SoundAction* clone() const override;
    void update(float t) override;

protected:
    SoundAction() = default;
    std::string m_file;
    uint32_t m_id = 0;
    bool m_playing = false;  // the effect is ours to stop
};

// Changes the target sprite's picture `duration` s after the step starts (even if the step is
// stopped early); the step itself lasts `duration`.
class ImageChange : public eng::ActionInterval {
public:
    static ImageChange* create(const std::string& file);
    static ImageChange* create(const std::string& file, float duration);
    ~ImageChange() override;
    void startWithTarget(eng::Node* target) override;
    void stop() override;
    const std::string& getFileName() const { return m_file; }
    bool init(const std::string& file);
    bool init(const std::string& file, float duration);
    ImageChange* clone() const override;
    ImageChange* reverse() const override;
    void update(float t) override;

protected:
    ImageChange() = default;
    std::string m_file;
};

// Sets the target's z-order when it starts; takes no time.
class ZorderChange : public eng::ActionInterval {
public:
    static ZorderChange* create(uint32_t z);
    ~ZorderChange() override;
    void startWithTarget(eng::Node* target) override;
    uint32_t getFileName() const { return m_z; }
    bool init(uint32_t z);
    ZorderChange* clone() const override;
    ZorderChange* reverse() const override;
    void update(float t) override;

protected:
    ZorderChange() = default;
    uint32_t m_z = 0;
};

// Queues a skeleton animation on a track after what plays there (logs "Track No:%d").
class AddAnimation : public eng::ActionInstant {
public:
    static AddAnimation* create(eng::SkeletonAnimation* skeleton, const char* name, bool loop, int track);
    bool initWithAniamtion(eng::SkeletonAnimation* skeleton, const char* name, bool loop, int track);
    AddAnimation* copyWithZone() const { return clone(); }
    AddAnimation* clone() const override;
    ~AddAnimation() override;
    void update(float t) override;

protected:
    AddAnimation() = default;
    eng::SkeletonAnimation* m_skeleton = nullptr;  // non-owning
    std::string m_name;                            // a copy: callers may pass a temporary
    bool m_loop = false;
    int m_track = 0;
};
