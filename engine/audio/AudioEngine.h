// Sound: effects (played once or looping, each with a non-zero 32-bit id) and one background
// music track. Two backends behind this interface: SDL2_mixer for the window, and a recording
// backend for headless runs that writes the trace events and knows each effect's length from
// its file, so "is it still playing" means the same in both.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // The engine the game uses; installed by the host (the recording backend until then).
    static AudioEngine& getInstance();
    static void install(std::unique_ptr<AudioEngine> engine);
    static std::unique_ptr<AudioEngine> createMixerBackend();  // null if no audio device
    static std::unique_ptr<AudioEngine> createRecordingBackend();

    virtual uint32_t playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(uint32_t id) = 0;  // a finished effect's id stops nothing else
    virtual void pauseEffect(uint32_t id) = 0;
    virtual void resumeEffect(uint32_t id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual bool isEffectPlaying(uint32_t id) const = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    virtual float getEffectsVolume() const = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;

    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // The full path the backend last read `file` from (which language's folder, say), or empty
    // when it never read it: what was heard, not what was asked for.
    virtual std::string loadedPath(const std::string& file) const {
        (void)file;
        return {};
    }

    // Advances the backend's notion of time (the recording backend uses the virtual clock).
    virtual void update(double now) { (void)now; }

    // The music's level under the voice, 0..1, on top of its volume (1 when no line sounds);
    // backends that make sound apply it (see "Voice lines" below).
    virtual void setMusicDuck(float gain) { (void)gain; }

    // ---- Voice lines: the effects that speak to the player. The installed engine treats
    // every effect `isVoice` names as a line: while one sounds the music steps back by
    // kDuckGain (ramps of kDuckDownSeconds and kDuckUpSeconds, each step traced as
    // `music_level`); a line asked for while another sounds waits for it (`voice_wait`), at most
    // kVoiceMaxWait seconds, after which the old line is stopped, so two lines never sound at
    // once. A waiting line's id answers "playing" and can be stopped like any other.
    static void setVoiceLines(std::function<bool(const std::string&)> isVoice);
    static bool isVoiceLine(const std::string& file);
    // A voice line sounds or waits to sound (the installed engine).
    static bool isVoiceSounding();
    // The music's level under the voice right now (1: full, kDuckGain: stepped back).
    static float musicDuck();
    // The last voice line asked for, and how many have been asked for so far.
    static std::string lastVoiceLine();
    static uint64_t voiceLinesAsked();

    // Levels in the mix, applied by the backends that make sound: each kind keeps headroom, so
    // a line, the stepped-back music and the effects that play with them stay under full scale.
    // Every such backend (the window's mixer, the page, the Android host) takes its levels from
    // these two, so a line, an effect and the music stand in the same balance everywhere.
    // The level of one effect before the player's effects volume: a line's or another sound's.
    static float effectLevel(const std::string& file);
    // The music's level: the player's music volume, its place in the mix, its step back under
    // the voice (`musicDuck`).
    static float musicLevel(float volume, float duck);
    static constexpr float kVoiceGain = 0.58f;
    static constexpr float kEffectGain = 0.3f;
    static constexpr float kMusicGain = 0.4f;
    static constexpr float kDuckGain = 0.2f;  // -14 dB
    static constexpr double kDuckDownSeconds = 0.05;
    static constexpr double kDuckUpSeconds = 0.3;
    static constexpr double kVoiceMaxWait = 4.0;
};

// Length in seconds of an mp3 file (frame headers walked), or 0 if unreadable.
double mp3DurationSeconds(const std::string& fullPath);

}  // namespace eng
