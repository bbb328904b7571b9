#include "engine/audio/HostSound.h"

#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

std::string pathOf(const std::string& file) { return FileUtils::instance().fullPathForFilename(file); }

class HostSoundBackend final : public AudioEngine {
public:
    explicit HostSoundBackend(std::unique_ptr<HostSound> host) : m_host(std::move(host)) {}

    uint32_t playEffect(const std::string& file, bool loop) override {
        const uint32_t id = m_clock->playEffect(file, loop);
        m_host->playEffect(id, file, pathOf(file), loop, effectLevel(file));
        return id;
    }
    void stopEffect(uint32_t id) override {
        m_clock->stopEffect(id);
        m_host->effect(HostSound::Call::Stop, id);
    }
    void pauseEffect(uint32_t id) override {
        m_clock->pauseEffect(id);
        m_host->effect(HostSound::Call::Pause, id);
    }
    void resumeEffect(uint32_t id) override {
        m_clock->resumeEffect(id);
        m_host->effect(HostSound::Call::Resume, id);
    }
    void stopAllEffects() override {
        m_clock->stopAllEffects();
        m_host->allEffects(HostSound::Call::Stop);
    }
    void pauseAllEffects() override {
        m_clock->pauseAllEffects();
        m_host->allEffects(HostSound::Call::Pause);
    }
    void resumeAllEffects() override {
        m_clock->resumeAllEffects();
        m_host->allEffects(HostSound::Call::Resume);
    }
    bool isEffectPlaying(uint32_t id) const override { return m_clock->isEffectPlaying(id); }
    // The host is handed the path the clock read the sound's length from.
    std::string loadedPath(const std::string& file) const override { return m_clock->loadedPath(file); }
    void setEffectsVolume(float volume) override {
        m_clock->setEffectsVolume(volume);
        m_host->effectsVolume(m_clock->getEffectsVolume());  // as clamped
    }
    float getEffectsVolume() const override { return m_clock->getEffectsVolume(); }
    void preloadEffect(const std::string& file) override {
        m_clock->preloadEffect(file);
        m_host->preloadEffect(file, pathOf(file));
    }
    void unloadEffect(const std::string& file) override { m_clock->unloadEffect(file); }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        m_clock->playBackgroundMusic(file, loop);
        // Its level first, so no note of it sounds louder than the mix holds it.
        m_host->musicVolume(musicLevel(m_clock->getBackgroundMusicVolume(), m_duck));
        m_host->playMusic(file, pathOf(file), loop);
    }
    void stopBackgroundMusic() override {
        m_clock->stopBackgroundMusic();
        m_host->music(HostSound::Call::Stop);
    }
    void pauseBackgroundMusic() override {
        m_clock->pauseBackgroundMusic();
        m_host->music(HostSound::Call::Pause);
    }
    void resumeBackgroundMusic() override {
        m_clock->resumeBackgroundMusic();
        m_host->music(HostSound::Call::Resume);
    }
    bool isBackgroundMusicPlaying() const override { return m_clock->isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override {
        m_clock->setBackgroundMusicVolume(volume);
        m_host->musicVolume(musicLevel(m_clock->getBackgroundMusicVolume(), m_duck));
    }
    // The music steps back under a voice line: the host hears it in the music's level.
    void setMusicDuck(float gain) override {
        m_duck = gain;
        m_host->musicVolume(musicLevel(m_clock->getBackgroundMusicVolume(), m_duck));
    }
    float getBackgroundMusicVolume() const override { return m_clock->getBackgroundMusicVolume(); }

    // Feeds the clock that effect lengths are measured against: a two-second effect started at 10
    // stops counting as playing at 12, provided it was not paused or looping.
    void update(double now) override { m_clock->update(now); }

private:
    std::unique_ptr<HostSound> m_host;
    std::unique_ptr<AudioEngine> m_clock = AudioEngine::createRecordingBackend();
    float m_duck = 1;
};

}  // namespace

std::unique_ptr<AudioEngine> createHostSoundBackend(std::unique_ptr<HostSound> host) {
    return std::make_unique<HostSoundBackend>(std::move(host));
}

}  // namespace eng
