// The window's sound backend on SDL2_mixer: effects on mixer channels, music through the
// mixer's music stream. It writes the same trace events and hands out the same ids as the
// recording backend.
//
// Ids map to channels through an owner table: a channel remembers the id of the effect it was
// last given, so a finished effect's id never reaches the channel's next effect (stopping or
// asking about an old id finds the channel owned by someone else and does nothing).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Shared by the mixer's channel allocation, the size of m_owner and the loop in unloadEffect;
// these have to agree, because channel numbers index m_owner directly.
constexpr int kChannels = 32;

class MixerAudio final : public audio_detail::TracedAudio {
public:
    MixerAudio() : m_owner(kChannels, 0), m_gain(kChannels, kEffectGain) {
        for (int ch = 0; ch < kChannels; ++ch) applyChannelVolume(ch);
        applyMusicVolume();  // the music's level in the mix from its first note
    }

    ~MixerAudio() override {
        // Playback stops before the music and chunks it reads from are freed, and those are freed
        // while the mixer is still open. The last three calls undo createMixerBackend's setup in
        // reverse order.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        for (auto& [file, chunk] : m_chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    uint32_t playEffect(const std::string& file, bool loop) override {
        uint32_t id = nextId();
        traceEffect(file, id, loop);
        Mix_Chunk* chunk = load(file);
        if (!chunk) return id;
        // The channel's level is set before it starts, so no buffer of it is mixed louder.
        int channel = freeChannel();
        if (channel >= 0) {
            m_gain[static_cast<size_t>(channel)] = effectLevel(file);
            applyChannelVolume(channel);
        }
        channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            logWarning("sound %s not played: %s", file.c_str(), Mix_GetError());
            return id;
        }
        m_owner[static_cast<size_t>(channel)] = id;
        m_channelOf[id] = channel;
        if (m_channelOf.size() > 4 * kChannels) prune();
        return id;
    }

    void stopEffect(uint32_t id) override {
        traceStop(id);
        int ch = channelOf(id);
        if (ch >= 0) Mix_HaltChannel(ch);
        m_channelOf.erase(id);
    }

    void pauseEffect(uint32_t id) override {
        int ch = channelOf(id);
        if (ch >= 0) Mix_Pause(ch);
    }

    void resumeEffect(uint32_t id) override {
        int ch = channelOf(id);
        if (ch >= 0) Mix_Resume(ch);
    }

    void stopAllEffects() override {
        traceSimple("stop_all_effects");
        Mix_HaltChannel(-1);
        // m_owner can keep its old ids, since channelOf looks in this map first and now finds
        // nothing.
        m_channelOf.clear();
    }

    void pauseAllEffects() override {
        traceSimple("pause_all");
        Mix_Pause(-1);
    }

    void resumeAllEffects() override {
        traceSimple("resume_all");
        Mix_Resume(-1);
    }

    bool isEffectPlaying(uint32_t id) const override {
        int ch = channelOf(id);
        // Mix_Playing also counts a paused channel as playing, hence the second test.
        return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
    }

    void setEffectsVolume(float volume) override {
        storeEffectsVolume(volume);
        for (int ch = 0; ch < kChannels; ++ch) applyChannelVolume(ch);
    }

    void preloadEffect(const std::string& file) override { load(file); }

    void unloadEffect(const std::string& file) override {
        auto it = m_chunks.find(file);
        if (it == m_chunks.end()) return;
        // A channel keeps pointing at its last chunk after finishing, so Mix_Playing picks out
        // those still using it. They are halted before the chunk is freed.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second);
        m_chunks.erase(it);
    }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        traceMusic(file, loop);
        Mix_HaltMusic();
        if (m_music) {
            Mix_FreeMusic(m_music);
            m_music = nullptr;
        }
        std::string path = FileUtils::instance().fullPathForFilename(file);
        if (path.empty()) {
            reportUnplayable(file, "file not found");
            return;
        }
        m_music = Mix_LoadMUS(path.c_str());
        if (!m_music) {
            reportUnplayable(file, Mix_GetError());
            return;
        }
        noteLoaded(file, path);
        if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0)
            logWarning("music %s not played: %s", file.c_str(), Mix_GetError());
    }

    void stopBackgroundMusic() override { Mix_HaltMusic(); }
    void pauseBackgroundMusic() override { Mix_PauseMusic(); }
    void resumeBackgroundMusic() override { Mix_ResumeMusic(); }
    bool isBackgroundMusicPlaying() const override { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

    void setBackgroundMusicVolume(float volume) override {
        storeMusicVolume(volume);
        applyMusicVolume();
    }

    void setMusicDuck(float gain) override {
        m_duck = gain;
        applyMusicVolume();
    }

private:
    static int level(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }
    void applyChannelVolume(int ch) { Mix_Volume(ch, level(m_effectsVolume * m_gain[static_cast<size_t>(ch)])); }
    void applyMusicVolume() { Mix_VolumeMusic(level(musicLevel(m_musicVolume, m_duck))); }

    // A channel that plays nothing, or -1 (the mixer then takes the oldest).
    static int freeChannel() {
        for (int ch = 0; ch < kChannels; ++ch)
            if (!Mix_Playing(ch)) return ch;
        return -1;
    }

    Mix_Chunk* load(const std::string& file) {
        auto it = m_chunks.find(file);
        if (it != m_chunks.end()) return it->second;
        std::string path = FileUtils::instance().fullPathForFilename(file);
        if (path.empty()) {
            reportUnplayable(file, "file not found");
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            reportUnplayable(file, Mix_GetError());
            return nullptr;
        }
        m_chunks[file] = chunk;
        noteLoaded(file, path);
        return chunk;
    }

    // The channel still holding effect `id`, or -1 once the channel moved on.
    int channelOf(uint32_t id) const {
        auto it = m_channelOf.find(id);
        if (it == m_channelOf.end()) return -1;
        // Say id 5 ended on channel 3 and id 9 then got that channel: m_owner[3] is 9, so 5 yields
        // -1 and 9 yields 3.
        return m_owner[static_cast<size_t>(it->second)] == id ? it->second : -1;
    }

    void prune() {
        for (auto it = m_channelOf.begin(); it != m_channelOf.end();) {
            int ch = it->second;
            if (m_owner[static_cast<size_t>(ch)] != it->first || !Mix_Playing(ch)) it = m_channelOf.erase(it);
            else ++it;
        }
    }

    std::vector<uint32_t> m_owner;        // channel -> id of the effect it was last given
    std::vector<float> m_gain;            // channel -> level of its kind of sound
    std::map<uint32_t, int> m_channelOf;  // id -> channel
    std::map<std::string, Mix_Chunk*> m_chunks;
    Mix_Music* m_music = nullptr;
    float m_duck = 1;
};

}  // namespace

std::unique_ptr<AudioEngine> AudioEngine::createMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("no sound: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("no sound: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<MixerAudio>();
}

}  // namespace eng
