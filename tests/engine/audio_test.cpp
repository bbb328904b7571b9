#include "engine/audio/AudioEngine.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/HostSound.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/AudioTestFiles.h"

namespace fs = std::filesystem;
using eng::AudioEngine;
using gdtest::kMp3FrameSeconds;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gd_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        gdtest::writeFile((dir / "short.mp3").string(), gdtest::silentMp3(8));               // 0.209 s
        gdtest::writeFile((dir / "long.mp3").string(), gdtest::silentMp3(200, true, true));  // 5.22 s
        gdtest::writeFile((dir / "noise.mp3").string(), std::vector<uint8_t>(3000, 0x5A));
        eng::FileUtils::instance().setAssetPaths({dir.string()});
        eng::setLogToStderr(false);
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
        eng::trace::setClock(nullptr);
    }
    void TearDown() override {
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
        eng::setLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Trace lines without their time stamps.
    static std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& line : eng::trace::memoryLines()) {
            auto j = nlohmann::ordered_json::parse(line);
            j.erase("t");
            out.push_back(j.dump());
        }
        return out;
    }
    fs::path dir;
};

TEST_F(AudioTest, Mp3LengthCountsSoundFramesOnly) {
    // The Info frame describes the stream and adds no time, so the second case is as long as the
    // first. In the third, 10 frames hold 11520 samples and 1576 of them are padding, which leaves
    // 9944, or about 0.2255 s. Data without a frame gives 0 and not an error.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        double seconds;
    } cases[] = {
        {"plain", gdtest::silentMp3(10), 10 * kMp3FrameSeconds},
        {"tag and info frame", gdtest::silentMp3(10, true, true), 10 * kMp3FrameSeconds},
        {"encoder padding dropped", gdtest::silentMp3(10, false, true, 1576), (10 * 1152 - 1576) / 44100.0},
        {"not mp3", std::vector<uint8_t>(5000, 0x20), 0},
        {"empty", {}, 0},
    };
    for (auto& c : cases) {
        std::string path = (dir / "case.mp3").string();
        gdtest::writeFile(path, c.bytes);
        EXPECT_NEAR(eng::mp3DurationSeconds(path), c.seconds, 1e-9) << c.name;
    }
    // Junk in the middle and a truncated last frame are skipped, not counted.
    auto bytes = gdtest::silentMp3(5);
    auto tail = gdtest::silentMp3(5);
    // The first bytes look like a frame header, but 0xF2 carries bit rate index 15, which is not
    // allowed. The last 0xFF sits right before the 0xFF of the next real frame, so the search must
    // not step over that frame when it rejects the false start.
    bytes.insert(bytes.end(), {0xFF, 0xFB, 0xF2, 0x00, 0x00, 0xFF});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    // This cuts the last frame from 417 to 317 bytes, so 9 of the 10 frames are whole.
    bytes.resize(bytes.size() - 100);
    gdtest::writeFile((dir / "junk.mp3").string(), bytes);
    EXPECT_NEAR(eng::mp3DurationSeconds((dir / "junk.mp3").string()), 9 * kMp3FrameSeconds, 1e-9);
    EXPECT_EQ(eng::mp3DurationSeconds((dir / "absent.mp3").string()), 0);
}

TEST_F(AudioTest, RecordingBackendTimesEffectsOnTheClock) {
    auto audio = AudioEngine::createRecordingBackend();
    // Feeding a time puts the backend on the caller's clock; effects started now begin at 10.0.
    audio->update(10.0);
    uint32_t a = audio->playEffect("short.mp3");
    uint32_t b = audio->playEffect("long.mp3", true);
    // 0 is not used as an effect's id, and later effects get higher ones.
    EXPECT_NE(a, 0u);
    EXPECT_GT(b, a);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    // short.mp3 has 8 frames, about 0.209 s, so these two updates look 1 ms before and 1 ms after
    // its end.
    audio->update(10.0 + 8 * kMp3FrameSeconds - 0.001);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    audio->update(10.0 + 8 * kMp3FrameSeconds + 0.001);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    audio->update(100.0);
    EXPECT_TRUE(audio->isEffectPlaying(b)) << "a looping effect plays until stopped";

    // A paused effect is silent and its time stands still.
    uint32_t c = audio->playEffect("short.mp3");
    audio->pauseAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(c));
    // The effect started at 100 and was paused with its full length left. The 50 seconds that pass
    // here must not use that up: after the resume it runs until about 150.209.
    audio->update(150.0);
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(c));
    audio->update(150.0 + 8 * kMp3FrameSeconds + 0.001);
    EXPECT_FALSE(audio->isEffectPlaying(c));

    // Stopping a finished effect's id touches nothing else.
    uint32_t d = audio->playEffect("short.mp3");
    // `a` ended long ago. Its id must not reach `d`, which plays the same file, nor the looping
    // `b`.
    audio->stopEffect(a);
    EXPECT_TRUE(audio->isEffectPlaying(d));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(b);
    EXPECT_FALSE(audio->isEffectPlaying(b));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(d));
}

TEST_F(AudioTest, RecordingBackendFollowsTheTraceClockUntilFed) {
    // No update is called in this test, so the time comes from the trace clock. The effect starts
    // at 3.0 and ends at about 3.209, between the two times tried below.
    double now = 3.0;
    eng::trace::setClock([&] { return now; });
    auto audio = AudioEngine::createRecordingBackend();
    uint32_t a = audio->playEffect("short.mp3");
    now = 3.1;
    EXPECT_TRUE(audio->isEffectPlaying(a));
    now = 3.3;
    EXPECT_FALSE(audio->isEffectPlaying(a));
    // The clock refers to a local variable, so it has to be taken out before that variable goes
    // away; TearDown does not do it.
    eng::trace::setClock(nullptr);
}

TEST_F(AudioTest, RecordingBackendWritesTheTrace) {
    auto audio = AudioEngine::createRecordingBackend();
    uint32_t a = audio->playEffect("short.mp3", false);
    audio->playEffect("long.mp3", true);
    audio->stopEffect(a);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->playBackgroundMusic("long.mp3", true);
    audio->setBackgroundMusicVolume(0.3f);
    // Volumes are held to at most 1, and both the getter and the trace line show the limited
    // value.
    audio->setEffectsVolume(7.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    // Ids count from 1 in a new backend, and reading a volume adds no line. The music volume has
    // to be written as 0.3, although the float widened to a double is 0.3000000119...
    std::vector<std::string> expected = {
        R"({"ev":"effect","file":"short.mp3","id":1,"loop":false})",
        R"({"ev":"effect","file":"long.mp3","id":2,"loop":true})",
        R"({"ev":"stop_effect","id":1})",
        R"({"ev":"pause_all"})",
        R"({"ev":"resume_all"})",
        R"({"ev":"stop_all_effects"})",
        R"({"ev":"music","file":"long.mp3","loop":true})",
        R"({"ev":"volume","which":"music","value":0.3})",
        R"({"ev":"volume","which":"effects","value":1.0})",
    };
    EXPECT_EQ(events(), expected);
}

TEST_F(AudioTest, UnplayableSoundsAreReportedAndTheGameGoesOn) {
    auto audio = AudioEngine::createRecordingBackend();
    for (const char* file : {"absent.mp3", "noise.mp3"}) {
        // Cleared for each file, so that the count of three lines below belongs to this one call.
        eng::trace::clearMemory();
        uint32_t id = audio->playEffect(file);
        // A sound that cannot play still gets an id like any other, so the game can pass it on to
        // later calls; it is just never playing.
        EXPECT_NE(id, 0u) << file;
        EXPECT_FALSE(audio->isEffectPlaying(id)) << file;
        auto ev = events();
        // The order is the effect line itself, then the log message naming the file, then the
        // "missing" line.
        ASSERT_EQ(ev.size(), 3u) << file;
        EXPECT_NE(ev[1].find("\"ev\":\"log\""), std::string::npos) << ev[1];
        EXPECT_NE(ev[1].find(file), std::string::npos) << ev[1];
        EXPECT_EQ(ev[2], std::string(R"({"ev":"missing","file":")") + file + "\"}");
    }
    audio->playBackgroundMusic("absent.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A piece that could not be played does not stand in the way of the next one.
    audio->playBackgroundMusic("short.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->update(1.0);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "music played once ends with its file";
}

// What a host that owns the sound output (the page, the Android activity) is told, one line per
// call, and what the game is answered: the recording backend's ids and timing.
class ToldHost final : public eng::HostSound {
public:
    explicit ToldHost(std::vector<std::string>& told) : m_told(told) {}
    void playEffect(uint32_t id, const std::string& file, const std::string& path, bool loop, float level) override {
        std::string line = "effect " + std::to_string(id) + " " + file;
        if (path.empty()) line += " (no path)";
        else line += ' ' + leaf(path);
        if (loop) line += " loop";
        say(line + " at " + std::to_string(level));
        levels[id] = level;
    }
    void effect(Call call, uint32_t id) override { say(name(call) + " " + std::to_string(id)); }
    void allEffects(Call call) override { say(name(call) + " all"); }
    void effectsVolume(float volume) override {
        say("effects volume " + std::to_string(volume));
        effects = volume;
    }
    void preloadEffect(const std::string& file, const std::string&) override { say("preload " + file); }
    void playMusic(const std::string& file, const std::string& path, bool loop) override {
        say("music " + file + " " + leaf(path) + (loop ? " loop" : ""));
    }
    void music(Call call) override { say("music " + name(call)); }
    void musicVolume(float volume) override {
        say("music volume " + std::to_string(volume));
        musicLevel = volume;
    }

    // What the host's output would play at: each effect's level, the effects volume, the music's.
    std::map<uint32_t, float> levels;
    float effects = 1;
    float musicLevel = 1;

private:
    static std::string name(Call c) { return c == Call::Stop ? "stop" : c == Call::Pause ? "pause" : "resume"; }
    static std::string leaf(const std::string& path) { return fs::path(path).filename().string(); }
    void say(const std::string& line) { m_told.push_back(line); }
    std::vector<std::string>& m_told;
};

TEST_F(AudioTest, AHostThatMakesTheSoundIsToldEveryCallAndTheGameKeepsItsTiming) {
    std::vector<std::string> told;
    auto audio = eng::createHostSoundBackend(std::make_unique<ToldHost>(told));
    audio->update(10.0);
    const uint32_t a = audio->playEffect("short.mp3");
    const uint32_t b = audio->playEffect("absent.mp3", true);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_FALSE(audio->isEffectPlaying(b)) << "a file that is not there plays for no time";
    audio->update(10.0 + 8 * kMp3FrameSeconds + 0.001);
    EXPECT_FALSE(audio->isEffectPlaying(a)) << "the effect's own length, whatever the host does";
    audio->pauseEffect(a);
    audio->resumeEffect(a);
    audio->stopEffect(a);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->setEffectsVolume(7.0f);
    audio->preloadEffect("long.mp3");
    audio->playBackgroundMusic("long.mp3");
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(-1.0f);
    audio->stopBackgroundMusic();
    const std::vector<std::string> expected = {
        "effect 1 short.mp3 short.mp3 at 0.300000",  // an effect's level in the mix
        "effect 2 absent.mp3 (no path) loop at 0.300000",
        "pause 1",
        "resume 1",
        "stop 1",
        "pause all",
        "resume all",
        "stop all",
        "effects volume 1.000000",  // as the game reads it back: at most 1
        "preload long.mp3",
        "music volume 0.400000",  // the music's level in the mix, before its first note
        "music long.mp3 long.mp3 loop",
        "music pause",
        "music resume",
        "music volume 0.000000",
        "music stop",
    };
    EXPECT_EQ(told, expected);
}

TEST_F(AudioTest, InstalledBackendIsTheOneTheGameGets) {
    AudioEngine::install(nullptr);
    AudioEngine& first = AudioEngine::getInstance();
    EXPECT_EQ(&first, &AudioEngine::getInstance());
    auto mine = AudioEngine::createRecordingBackend();
    AudioEngine* raw = mine.get();
    AudioEngine::install(std::move(mine));
    // The game's engine is the installed backend under the voice rules: every call reaches it.
    AudioEngine::getInstance().setEffectsVolume(0.25f);
    AudioEngine::getInstance().setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(raw->getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(raw->getBackgroundMusicVolume(), 0.5f);
    const uint32_t id = AudioEngine::getInstance().playEffect("long.mp3");
    EXPECT_TRUE(raw->isEffectPlaying(id));
    AudioEngine::install(nullptr);
}

// Voice lines: a second line waits for the first (and then starts), the music steps back under
// them in short ramps and comes back after, a waiting line can be stopped, and a line that
// would wait longer than the cap stops the one sounding.
class VoiceRulesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioEngine::setVoiceLines([](const std::string& f) { return f.rfind("line", 0) == 0; });
        gdtest::writeFile((dir / "line1.mp3").string(), gdtest::silentMp3(40));  // 1.04 s
        gdtest::writeFile((dir / "line2.mp3").string(), gdtest::silentMp3(40));
        gdtest::writeFile((dir / "line3.mp3").string(), gdtest::silentMp3(200));  // 5.22 s
        AudioEngine::install(AudioEngine::createRecordingBackend());
        eng::trace::setClock([this] { return m_t; });
        tick(0);
    }
    void TearDown() override {
        AudioEngine::install(nullptr);
        AudioEngine::setVoiceLines(nullptr);
        AudioTest::TearDown();
    }
    void tick(double t) {
        m_t = t;
        AudioEngine::getInstance().update(t);
    }
    // Plays on at 60 frames a second up to `until`.
    void runTo(double until) {
        while (m_t + 1e-9 < until) tick(m_t + 1.0 / 60);
    }
    size_t started(const std::string& file) {
        size_t n = 0;
        for (const auto& line : eng::trace::memoryLines()) {
            auto j = nlohmann::json::parse(line);
            n += j["ev"] == "effect" && j["file"] == file;
        }
        return n;
    }
    double m_t = 0;
};

TEST_F(VoiceRulesTest, ASecondLineWaitsAndTheMusicStepsBackUnderBoth) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playBackgroundMusic("long.mp3", true);
    const uint32_t first = audio.playEffect("line1.mp3");
    const uint32_t sfx = audio.playEffect("short.mp3");  // effects never wait
    runTo(0.3);
    const uint32_t second = audio.playEffect("line2.mp3");
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second)) << "a waiting line counts as playing";
    EXPECT_EQ(started("line2.mp3"), 0u);
    EXPECT_EQ(started("short.mp3"), 1u);
    (void)sfx;
    EXPECT_FLOAT_EQ(AudioEngine::musicDuck(), AudioEngine::kDuckGain);
    runTo(1.0);
    EXPECT_EQ(started("line2.mp3"), 0u);
    runTo(1.1);  // the first ended at 1.045 s
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_EQ(started("line2.mp3"), 1u);
    EXPECT_TRUE(audio.isEffectPlaying(second));
    EXPECT_FLOAT_EQ(AudioEngine::musicDuck(), AudioEngine::kDuckGain) << "the music stays back between the lines";
    runTo(2.2);
    EXPECT_FALSE(audio.isEffectPlaying(second));
    EXPECT_FALSE(AudioEngine::isVoiceSounding());
    EXPECT_GT(AudioEngine::musicDuck(), AudioEngine::kDuckGain) << "coming back";
    EXPECT_LT(AudioEngine::musicDuck(), 1.0f) << "in a ramp, not a jump";
    runTo(2.2 + AudioEngine::kDuckUpSeconds + 0.05);
    EXPECT_FLOAT_EQ(AudioEngine::musicDuck(), 1.0f);
}

TEST_F(VoiceRulesTest, TheMusicRampsDownWithinItsShortRamp) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playEffect("line1.mp3");
    tick(1.0 / 60);
    EXPECT_LT(AudioEngine::musicDuck(), 1.0f);
    EXPECT_GT(AudioEngine::musicDuck(), AudioEngine::kDuckGain);
    runTo(AudioEngine::kDuckDownSeconds + 1e-6);
    EXPECT_FLOAT_EQ(AudioEngine::musicDuck(), AudioEngine::kDuckGain);
    EXPECT_LE(20 * std::log10(AudioEngine::kDuckGain), -12.0f);
}

TEST_F(VoiceRulesTest, AWaitingLineCanBeStoppedAndStopAllForgetsIt) {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playEffect("line1.mp3");
    const uint32_t waiting = audio.playEffect("line2.mp3");
    audio.stopEffect(waiting);
    EXPECT_FALSE(audio.isEffectPlaying(waiting));
    audio.playEffect("line3.mp3");
    audio.stopAllEffects();
    runTo(8);
    EXPECT_EQ(started("line2.mp3"), 0u);
    EXPECT_EQ(started("line3.mp3"), 0u);
}

TEST_F(VoiceRulesTest, ALineWaitsAtMostTheCapThenTheOldOneStops) {
    AudioEngine& audio = AudioEngine::getInstance();
    const uint32_t longLine = audio.playEffect("line3.mp3");  // 5.22 s
    const uint32_t next = audio.playEffect("line1.mp3");
    runTo(AudioEngine::kVoiceMaxWait - 0.05);
    EXPECT_EQ(started("line1.mp3"), 0u);
    runTo(AudioEngine::kVoiceMaxWait + 0.05);
    EXPECT_EQ(started("line1.mp3"), 1u);
    EXPECT_FALSE(audio.isEffectPlaying(longLine));
    EXPECT_TRUE(audio.isEffectPlaying(next));
    audio.stopEffect(next);  // the id the game holds reaches the line that started late
    EXPECT_FALSE(audio.isEffectPlaying(next));
}

TEST_F(VoiceRulesTest, OneEffectAskedTwiceAtOneMomentSoundsOnce) {
    AudioEngine& audio = AudioEngine::getInstance();
    const uint32_t a = audio.playEffect("short.mp3");
    const uint32_t b = audio.playEffect("short.mp3");
    EXPECT_EQ(a, b);
    EXPECT_EQ(started("short.mp3"), 1u);
    tick(1.0 / 60);
    audio.playEffect("short.mp3");
    EXPECT_EQ(started("short.mp3"), 2u);
}

// The page and the Android host make their own sound, yet hear a line, an effect and the music
// in the same balance as the window's mixer, the music stepped back under the line alike: the
// host's level times its volume is what the mixer sets on the channel (in the mixer's steps).
TEST_F(VoiceRulesTest, TheHostsHearTheMixersLevelsForEachKindOfSound) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Heard {
        int line, effect, musicUnder, musicAfter;
    };
    auto steps = [](float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); };
    auto play = [&](std::unique_ptr<AudioEngine> backend, const std::function<Heard(uint32_t, uint32_t, bool)>& read) {
        AudioEngine::install(std::move(backend));
        AudioEngine& audio = AudioEngine::getInstance();
        audio.setEffectsVolume(0.5f);
        audio.setBackgroundMusicVolume(0.75f);
        audio.playBackgroundMusic("long.mp3", true);
        const uint32_t line = audio.playEffect("line3.mp3");
        const uint32_t effect = audio.playEffect("long.mp3");
        runTo(m_t + 0.2);
        Heard heard = read(line, effect, true);
        audio.stopEffect(line);
        runTo(m_t + AudioEngine::kDuckUpSeconds + 0.05);
        heard.musicAfter = read(line, effect, false).musicAfter;
        AudioEngine::install(nullptr);
        return heard;
    };

    std::vector<std::string> told;
    auto hostOwned = std::make_unique<ToldHost>(told);
    ToldHost* host = hostOwned.get();
    const Heard byHost = play(eng::createHostSoundBackend(std::move(hostOwned)), [&](uint32_t l, uint32_t e, bool) {
        return Heard{steps(host->effects * host->levels.at(l)), steps(host->effects * host->levels.at(e)),
                     steps(host->musicLevel), steps(host->musicLevel)};
    });
    auto mixer = AudioEngine::createMixerBackend();
    ASSERT_NE(mixer, nullptr);
    // A fresh mixer gives the line its first channel and the effect the next.
    const Heard byMixer = play(std::move(mixer), [](uint32_t, uint32_t, bool) {
        return Heard{Mix_Volume(0, -1), Mix_Volume(1, -1), Mix_VolumeMusic(-1), Mix_VolumeMusic(-1)};
    });

    EXPECT_EQ(byHost.line, steps(0.5f * AudioEngine::kVoiceGain));
    EXPECT_EQ(byHost.effect, steps(0.5f * AudioEngine::kEffectGain));
    EXPECT_EQ(byHost.musicUnder, steps(0.75f * AudioEngine::kMusicGain * AudioEngine::kDuckGain));
    EXPECT_EQ(byHost.musicAfter, steps(0.75f * AudioEngine::kMusicGain));
    EXPECT_EQ(byMixer.line, byHost.line);
    EXPECT_EQ(byMixer.effect, byHost.effect);
    EXPECT_EQ(byMixer.musicUnder, byHost.musicUnder);
    EXPECT_EQ(byMixer.musicAfter, byHost.musicAfter);
}

// Both backends hand out the same ids, write the same trace and agree on what is playing and
// on what a stop reaches. The mixer runs on SDL's dummy output, which plays in real time.
TEST_F(AudioTest, MixerAndRecordingBackendsAgree) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = AudioEngine::createMixerBackend();
    ASSERT_NE(mixer, nullptr) << "the mixer did not open on SDL's dummy driver, which is always there";
    auto recording = AudioEngine::createRecordingBackend();
    auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    recording->update(0);

    std::vector<std::vector<std::string>> traces;
    std::vector<std::vector<bool>> playing;
    for (AudioEngine* audio : {recording.get(), mixer.get()}) {
        eng::trace::clearMemory();
        std::vector<bool> seen;
        uint32_t s = audio->playEffect("short.mp3");
        uint32_t l = audio->playEffect("long.mp3", true);
        uint32_t bad = audio->playEffect("noise.mp3");
        seen.push_back(audio->isEffectPlaying(s));
        seen.push_back(audio->isEffectPlaying(l));
        seen.push_back(audio->isEffectPlaying(bad));
        // Let the short one finish, then start another: on the mixer it takes the same channel.
        if (audio == mixer.get()) {
            while (audio->isEffectPlaying(s) && seconds() < 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            audio->update(1.0);
        }
        seen.push_back(audio->isEffectPlaying(s));
        uint32_t next = audio->playEffect("short.mp3", true);
        audio->stopEffect(s);  // the finished id: must not stop `next`
        seen.push_back(audio->isEffectPlaying(next));
        audio->pauseEffect(next);
        seen.push_back(audio->isEffectPlaying(next));
        audio->resumeEffect(next);
        seen.push_back(audio->isEffectPlaying(next));
        audio->stopEffect(l);
        seen.push_back(audio->isEffectPlaying(l));
        seen.push_back(audio->isEffectPlaying(next));
        audio->stopAllEffects();
        seen.push_back(audio->isEffectPlaying(next));
        audio->playBackgroundMusic("long.mp3");
        seen.push_back(audio->isBackgroundMusicPlaying());
        audio->pauseBackgroundMusic();
        seen.push_back(audio->isBackgroundMusicPlaying());
        audio->resumeBackgroundMusic();
        seen.push_back(audio->isBackgroundMusicPlaying());
        audio->stopBackgroundMusic();
        seen.push_back(audio->isBackgroundMusicPlaying());
        traces.push_back(events());
        playing.push_back(seen);
    }
    EXPECT_LT(seconds(), 3) << "the short effect never finished on the mixer";
    std::vector<bool> expected = {true,  true, false, false, true,  false, true,
                                  false, true, false, true,  false, true,  false};
    EXPECT_EQ(playing[0], expected);
    EXPECT_EQ(playing[1], expected);
    // Fresh backends: the same calls give the same ids and the same lines.
    ASSERT_EQ(traces[0].size(), traces[1].size());
    for (size_t i = 0; i < traces[0].size(); ++i) {
        auto a = nlohmann::json::parse(traces[0][i]), b = nlohmann::json::parse(traces[1][i]);
        if (a["ev"] == "log") continue;  // the decoder's wording differs
        EXPECT_EQ(a, b) << i;
    }
}

}  // namespace
