// What the two sound backends share: the id sequence, the volumes and the trace events, so a
// headless run and a window run of the same play write the same lines and hand out the same ids.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace eng::audio_detail {

// Length in seconds of mp3 data in memory (see mp3DurationSeconds).
double mp3Duration(const uint8_t* data, size_t size);

class TracedAudio : public AudioEngine {
public:
    float getEffectsVolume() const override { return m_effectsVolume; }
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    std::string loadedPath(const std::string& file) const override {
        auto it = m_loaded.find(file);
        return it == m_loaded.end() ? std::string() : it->second;
    }

protected:
    // Ids are non-zero and increase by one per playEffect call (32-bit, skipping 0 on wrap).
    uint32_t nextId();
    void traceEffect(const std::string& file, uint32_t id, bool loop);
    void traceStop(uint32_t id);
    void traceSimple(const char* kind);
    void traceMusic(const std::string& file, bool loop);
    // Clamps to 0..1, stores and traces; returns the stored value.
    float storeEffectsVolume(float v);
    float storeMusicVolume(float v);
    // A sound that cannot be played: one log line and a `missing` event.
    void reportUnplayable(const std::string& file, const char* why);
    // A sound was read from `path`.
    void noteLoaded(const std::string& file, const std::string& path) { m_loaded[file] = path; }

    uint32_t m_lastId = 0;
    float m_effectsVolume = 1, m_musicVolume = 1;
    std::map<std::string, std::string> m_loaded;
};

}  // namespace eng::audio_detail
