// The page's sound: Web Audio, driven from here. Ids, lengths and "is it still playing" come
// from the recording backend, exactly as on the desktop, so the trace and the game's timing do
// not depend on what the browser decodes or when it lets sound start (only after the first
// tap). The page's script (Module.gdAudio) decodes each mp3 once and plays it.
#include "host/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include "engine/platform/FileUtils.h"

namespace {

// Each call hands the page a full path in the in-memory file system; the page ignores a call
// it cannot carry out (no sound yet, a file that does not decode).
EM_JS(void, page_play_effect, (unsigned id, const char* path, int loop), {
    if (Module.gdAudio) Module.gdAudio.playEffect(id >>> 0, UTF8ToString(path), !!loop);
});
EM_JS(void, page_effect_call, (const char* what, unsigned id), {
    if (Module.gdAudio) Module.gdAudio.effectCall(UTF8ToString(what), id >>> 0);
});
EM_JS(void, page_preload_effect, (const char* path), {
    if (Module.gdAudio) Module.gdAudio.preload(UTF8ToString(path));
});
EM_JS(void, page_play_music, (const char* path, int loop), {
    if (Module.gdAudio) Module.gdAudio.playMusic(UTF8ToString(path), !!loop);
});
EM_JS(void, page_music_call, (const char* what), {
    if (Module.gdAudio) Module.gdAudio.musicCall(UTF8ToString(what));
});
EM_JS(void, page_volume, (const char* which, float value), {
    if (Module.gdAudio) Module.gdAudio.setVolume(UTF8ToString(which), value);
});

std::string pathOf(const std::string& file) { return eng::FileUtils::instance().fullPathForFilename(file); }

class WebAudio final : public eng::AudioEngine {
public:
    uint32_t playEffect(const std::string& file, bool loop) override {
        const uint32_t id = m_clock->playEffect(file, loop);
        const std::string path = pathOf(file);
        if (!path.empty()) page_play_effect(id, path.c_str(), loop);
        return id;
    }
    void stopEffect(uint32_t id) override {
        m_clock->stopEffect(id);
        page_effect_call("stop", id);
    }
    void pauseEffect(uint32_t id) override {
        m_clock->pauseEffect(id);
        page_effect_call("pause", id);
    }
    void resumeEffect(uint32_t id) override {
        m_clock->resumeEffect(id);
        page_effect_call("resume", id);
    }
    void stopAllEffects() override {
        m_clock->stopAllEffects();
        page_effect_call("stopAll", 0);
    }
    void pauseAllEffects() override {
        m_clock->pauseAllEffects();
        page_effect_call("pauseAll", 0);
    }
    void resumeAllEffects() override {
        m_clock->resumeAllEffects();
        page_effect_call("resumeAll", 0);
    }
    bool isEffectPlaying(uint32_t id) const override { return m_clock->isEffectPlaying(id); }
    void setEffectsVolume(float volume) override {
        m_clock->setEffectsVolume(volume);
        page_volume("effects", m_clock->getEffectsVolume());
    }
    float getEffectsVolume() const override { return m_clock->getEffectsVolume(); }
    void preloadEffect(const std::string& file) override {
        m_clock->preloadEffect(file);
        const std::string path = pathOf(file);
        if (!path.empty()) page_preload_effect(path.c_str());
    }
    void unloadEffect(const std::string& file) override { m_clock->unloadEffect(file); }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        m_clock->playBackgroundMusic(file, loop);
        const std::string path = pathOf(file);
        if (!path.empty()) page_play_music(path.c_str(), loop);
    }
    void stopBackgroundMusic() override {
        m_clock->stopBackgroundMusic();
        page_music_call("stop");
    }
    void pauseBackgroundMusic() override {
        m_clock->pauseBackgroundMusic();
        page_music_call("pause");
    }
    void resumeBackgroundMusic() override {
        m_clock->resumeBackgroundMusic();
        page_music_call("resume");
    }
    bool isBackgroundMusicPlaying() const override { return m_clock->isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override {
        m_clock->setBackgroundMusicVolume(volume);
        page_volume("music", m_clock->getBackgroundMusicVolume());
    }
    float getBackgroundMusicVolume() const override { return m_clock->getBackgroundMusicVolume(); }

    void update(double now) override { m_clock->update(now); }

private:
    std::unique_ptr<eng::AudioEngine> m_clock = eng::AudioEngine::createRecordingBackend();
};

}  // namespace

std::unique_ptr<eng::AudioEngine> createWebAudio() { return std::make_unique<WebAudio>(); }
