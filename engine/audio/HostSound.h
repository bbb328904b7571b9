// Sound made by a host that owns the audio output (the browser page, the Android activity).
// The engine keeps the ids, the lengths and "is it still playing" in its recording backend, as
// in a headless run, so the game's timing and trace do not depend on what the host decodes or
// when it lets sound start; the host is only told what to play, pause and stop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace eng {

class HostSound {
public:
    enum class Call { Stop, Pause, Resume };
    virtual ~HostSound() = default;
    // `path` is the file's full path, empty when it is not found; `file` the name the game used;
    // `level` the effect's own level in the mix (0..1), which the host multiplies by the effects
    // volume, now and whenever that changes.
    virtual void playEffect(uint32_t id, const std::string& file, const std::string& path, bool loop, float level) = 0;
    virtual void effect(Call call, uint32_t id) = 0;
    virtual void allEffects(Call call) = 0;
    virtual void effectsVolume(float volume) = 0;  // 0..1
    virtual void preloadEffect(const std::string& file, const std::string& path) = 0;
    virtual void playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    virtual void music(Call call) = 0;
    virtual void musicVolume(float volume) = 0;  // 0..1: the music's level in the mix, as heard
};

// The game's sound engine for such a host: every call goes to the recording backend (which
// answers the game) and then to `host`.
std::unique_ptr<AudioEngine> createHostSoundBackend(std::unique_ptr<HostSound> host);

}  // namespace eng
