// The headless sound backend: plays nothing, writes every call to the trace, and times each
// effect by its file's length on the virtual clock, so "is it still playing" answers as the
// window's mixer would. A sound that is missing or not a readable mp3 is a log line and a
// `missing` event; playEffect still hands out its id (the game goes on), and that id is never
// playing.
#include <algorithm>
#include <map>
#include <optional>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

class RecordingAudio final : public audio_detail::TracedAudio {
public:
    uint32_t playEffect(const std::string& file, bool loop) override {
        prune();
        uint32_t id = nextId();
        traceEffect(file, id, loop);
        double length = lengthOf(file);
        if (length > 0) m_effects[id] = Sound{now(), length, loop};
        return id;
    }

    void stopEffect(uint32_t id) override {
        traceStop(id);
        m_effects.erase(id);
    }

    void pauseEffect(uint32_t id) override {
        auto it = m_effects.find(id);
        if (it != m_effects.end()) it->second.pause(now());
    }

    void resumeEffect(uint32_t id) override {
        auto it = m_effects.find(id);
        if (it != m_effects.end()) it->second.resume(now());
    }

    void stopAllEffects() override {
        traceSimple("stop_all_effects");
        m_effects.clear();
    }

    void pauseAllEffects() override {
        traceSimple("pause_all");
        double t = now();
        for (auto& [id, s] : m_effects) s.pause(t);
    }

    void resumeAllEffects() override {
        traceSimple("resume_all");
        double t = now();
        for (auto& [id, s] : m_effects) s.resume(t);
    }

    bool isEffectPlaying(uint32_t id) const override {
        auto it = m_effects.find(id);
        return it != m_effects.end() && it->second.sounding(now());
    }

    void setEffectsVolume(float volume) override { storeEffectsVolume(volume); }

    void preloadEffect(const std::string& file) override { lengthOf(file); }
    void unloadEffect(const std::string& file) override { m_lengths.erase(file); }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        traceMusic(file, loop);
        m_music.reset();
        double length = lengthOf(file);
        if (length > 0) m_music = Sound{now(), length, loop};
    }

    void stopBackgroundMusic() override { m_music.reset(); }
    void pauseBackgroundMusic() override {
        if (m_music) m_music->pause(now());
    }
    void resumeBackgroundMusic() override {
        if (m_music) m_music->resume(now());
    }
    bool isBackgroundMusicPlaying() const override { return m_music && m_music->sounding(now()); }
    void setBackgroundMusicVolume(float volume) override { storeMusicVolume(volume); }

    void update(double t) override {
        m_clockFed = true;
        m_now = t;
    }

private:
    struct Sound {
        double start = 0, length = 0;
        bool loop = false;
        bool paused = false;
        double pausedAt = 0, pausedTotal = 0;

        void pause(double t) {
            if (!paused) {
                paused = true;
                pausedAt = t;
            }
        }
        void resume(double t) {
            if (paused) {
                paused = false;
                pausedTotal += t - pausedAt;
            }
        }
        bool finished(double t) const { return !loop && (paused ? pausedAt : t) - start - pausedTotal >= length; }
        // Paused sounds are silent, so they do not count as playing until resumed.
        bool sounding(double t) const { return !paused && !finished(t); }
    };

    // The director feeds its clock through update() after each frame; a sound started during a
    // frame starts at that frame's time, which the trace clock already tells (until the director
    // feeds it, the trace clock serves alone).
    double now() const { return m_clockFed ? std::max(m_now, trace::now()) : trace::now(); }

    double lengthOf(const std::string& file) {
        auto it = m_lengths.find(file);
        if (it != m_lengths.end()) return it->second;
        std::string path = FileUtils::instance().fullPathForFilename(file);
        double length = 0;
        if (path.empty()) {
            reportUnplayable(file, "file not found");
        } else {
            length = mp3DurationSeconds(path);
            noteLoaded(file, path);
            if (length <= 0) reportUnplayable(file, "not a readable mp3 file");
        }
        // Unplayable files are not remembered: they are reported again each time, as the
        // mixer reports each failed load.
        if (length > 0) m_lengths[file] = length;
        return length;
    }

    void prune() {
        double t = now();
        for (auto it = m_effects.begin(); it != m_effects.end();) {
            if (it->second.finished(t)) it = m_effects.erase(it);
            else ++it;
        }
    }

    std::map<uint32_t, Sound> m_effects;
    std::map<std::string, double> m_lengths;
    std::optional<Sound> m_music;
    bool m_clockFed = false;
    double m_now = 0;
};

}  // namespace

std::unique_ptr<AudioEngine> AudioEngine::createRecordingBackend() { return std::make_unique<RecordingAudio>(); }

}  // namespace eng
