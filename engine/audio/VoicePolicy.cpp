// The installed sound engine: the host's backend wrapped in the voice rules every host shares.
// A voice line never sounds over another (a line asked for meanwhile waits, then starts), and
// the music steps back under every line with short ramps. The rules live here, above the
// backends, so the window, the headless runs, the page and the Android library keep them alike
// and the trace shows them: `voice_wait` when a line has to wait, `music_level` at every step
// of the music's ramps. One effect asked for twice at the same moment sounds once.
//
// Ids: an effect started at once keeps the backend's id. A line that waits gets an id of its
// own (from the upper half of the range, which the backends' counters never reach in a session)
// and, when it starts, the backend's; the game keeps using the first, which is translated.
#include <deque>
#include <map>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Decimal.h"
#include "engine/base/Trace.h"

namespace eng {
namespace {

std::function<bool(const std::string&)>& voiceNames() {
    static std::function<bool(const std::string&)> names;
    return names;
}

class VoicePolicy final : public AudioEngine {
public:
    explicit VoicePolicy(std::unique_ptr<AudioEngine> inner) : m_inner(std::move(inner)) {}

    uint32_t playEffect(const std::string& file, bool loop) override {
        if (loop || !isVoiceLine(file)) {
            // The same sound asked for twice at one moment (two bursts of one success) sounds
            // once: played twice over itself it would only be twice as loud.
            const double t = trace::now();
            auto same = m_startedNow.find(file);
            if (same != m_startedNow.end() && same->second.first == t && m_inner->isEffectPlaying(same->second.second))
                return same->second.second;
            if (!m_startedNow.empty() && m_startedNow.begin()->second.first != t) m_startedNow.clear();
            uint32_t id = m_inner->playEffect(file, loop);
            m_startedNow[file] = {t, id};
            return id;
        }
        m_lastAsked = file;
        ++m_asked;
        if (m_waiting.empty() && !lineSounding()) return startLine(file);
        uint32_t id = m_nextWaitId++;
        if (m_nextWaitId == 0) m_nextWaitId = kWaitIds;
        trace::event("voice_wait", {{"file", file}, {"id", id}});
        m_waiting.push_back(Waiting{id, file, m_now});
        return id;
    }

    void stopEffect(uint32_t id) override {
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            if (it->id != id) continue;
            trace::event("stop_effect", {{"id", id}});
            m_waiting.erase(it);
            return;
        }
        m_inner->stopEffect(backendId(id));
    }
    void pauseEffect(uint32_t id) override { m_inner->pauseEffect(backendId(id)); }
    void resumeEffect(uint32_t id) override { m_inner->resumeEffect(backendId(id)); }
    void stopAllEffects() override {
        m_waiting.clear();
        m_started.clear();
        m_line = 0;
        m_inner->stopAllEffects();
    }
    void pauseAllEffects() override {
        m_allPaused = true;
        m_inner->pauseAllEffects();
    }
    void resumeAllEffects() override {
        m_allPaused = false;
        m_inner->resumeAllEffects();
    }
    bool isEffectPlaying(uint32_t id) const override {
        for (const Waiting& w : m_waiting)
            if (w.id == id) return true;
        return m_inner->isEffectPlaying(backendId(id));
    }
    void setEffectsVolume(float volume) override { m_inner->setEffectsVolume(volume); }
    float getEffectsVolume() const override { return m_inner->getEffectsVolume(); }
    std::string loadedPath(const std::string& file) const override { return m_inner->loadedPath(file); }
    void preloadEffect(const std::string& file) override { m_inner->preloadEffect(file); }
    void unloadEffect(const std::string& file) override { m_inner->unloadEffect(file); }

    void playBackgroundMusic(const std::string& file, bool loop) override { m_inner->playBackgroundMusic(file, loop); }
    void stopBackgroundMusic() override { m_inner->stopBackgroundMusic(); }
    void pauseBackgroundMusic() override { m_inner->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { m_inner->resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return m_inner->isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override { m_inner->setBackgroundMusicVolume(volume); }
    float getBackgroundMusicVolume() const override { return m_inner->getBackgroundMusicVolume(); }

    void update(double now) override {
        m_inner->update(now);
        double dt = now - m_now;
        if (!(dt >= 0) || dt > 1) dt = 0;  // the first call, or a clock that went back
        m_now = now;
        if (!m_allPaused) startWaiting();
        rampMusic(dt);
    }

    bool voiceBusy() const { return !m_waiting.empty() || lineSounding(); }
    const std::string& lastAsked() const { return m_lastAsked; }
    uint64_t asked() const { return m_asked; }
    float duck() const { return m_duck; }

private:
    static constexpr uint32_t kWaitIds = 0x80000000u;
    struct Waiting {
        uint32_t id;
        std::string file;
        double since;
    };

    bool lineSounding() const { return m_line != 0 && m_inner->isEffectPlaying(m_line); }

    uint32_t startLine(const std::string& file) {
        m_line = m_inner->playEffect(file, false);
        return m_line;
    }

    uint32_t backendId(uint32_t id) const {
        auto it = m_started.find(id);
        return it == m_started.end() ? id : it->second;
    }

    // The first waiting line starts once the one sounding ends, or stops it after the longest wait.
    void startWaiting() {
        while (!m_waiting.empty()) {
            if (lineSounding()) {
                if (m_now - m_waiting.front().since < kVoiceMaxWait) return;
                m_inner->stopEffect(m_line);
            }
            Waiting w = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (m_started.size() > 256) forgetFinished();
            m_started[w.id] = startLine(w.file);
        }
    }

    void forgetFinished() {
        for (auto it = m_started.begin(); it != m_started.end();) {
            if (m_inner->isEffectPlaying(it->second)) ++it;
            else it = m_started.erase(it);
        }
    }

    void rampMusic(double dt) {
        float target = voiceBusy() ? kDuckGain : 1.0f;
        if (target == m_duck) return;
        float next;
        if (target < m_duck) {
            next = m_duck - static_cast<float>(dt / kDuckDownSeconds) * (1.0f - kDuckGain);
            if (next < target) next = target;
        } else {
            next = m_duck + static_cast<float>(dt / kDuckUpSeconds) * (1.0f - kDuckGain);
            if (next > target) next = target;
        }
        if (next == m_duck) return;
        m_duck = next;
        trace::event("music_level", {{"value", shortestDecimal(m_duck)}});
        m_inner->setMusicDuck(m_duck);
    }

    std::unique_ptr<AudioEngine> m_inner;
    std::deque<Waiting> m_waiting;
    std::map<uint32_t, uint32_t> m_started;                           // id of a line that waited -> the backend's
    std::map<std::string, std::pair<double, uint32_t>> m_startedNow;  // effects started at one moment
    uint32_t m_line = 0;                                              // the backend's id of the last line started
    uint32_t m_nextWaitId = kWaitIds;
    std::string m_lastAsked;
    uint64_t m_asked = 0;
    double m_now = 0;
    float m_duck = 1;
    bool m_allPaused = false;
};

std::unique_ptr<VoicePolicy>& installed() {
    static std::unique_ptr<VoicePolicy> engine;
    return engine;
}

VoicePolicy& policy() {
    auto& engine = installed();
    if (!engine) engine = std::make_unique<VoicePolicy>(AudioEngine::createRecordingBackend());
    return *engine;
}

}  // namespace

std::string AudioEngine::lastVoiceLine() { return policy().lastAsked(); }
uint64_t AudioEngine::voiceLinesAsked() { return policy().asked(); }

AudioEngine& AudioEngine::getInstance() {
    auto& engine = installed();
    if (!engine) engine = std::make_unique<VoicePolicy>(createRecordingBackend());
    return *engine;
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    installed() = engine ? std::make_unique<VoicePolicy>(std::move(engine)) : nullptr;
}

void AudioEngine::setVoiceLines(std::function<bool(const std::string&)> isVoice) { voiceNames() = std::move(isVoice); }

bool AudioEngine::isVoiceLine(const std::string& file) {
    const auto& names = voiceNames();
    return names && names(file);
}

float AudioEngine::effectLevel(const std::string& file) { return isVoiceLine(file) ? kVoiceGain : kEffectGain; }

float AudioEngine::musicLevel(float volume, float duck) { return volume * kMusicGain * duck; }

bool AudioEngine::isVoiceSounding() {
    auto& engine = installed();
    return engine && engine->voiceBusy();
}

float AudioEngine::musicDuck() {
    auto& engine = installed();
    return engine ? engine->duck() : 1.0f;
}

}  // namespace eng
