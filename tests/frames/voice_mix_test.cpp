// The voice is heard: every level played by the autoplay, in every language, and its trace read
// back. The voice lines never overlap; the music is stepped back by at least 12 dB under every
// line (once its short ramp is down); and an offline mix of the sounds the trace says played
// (decoded from the same files, at the levels the window's mixer gives them) never goes over
// full scale and keeps every line well above the music under it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/Language.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "autoplay/AutoplayRun.h"
#include "support/Harness.h"

using namespace eng;

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr int kRate = 44100;

struct Played {
    std::string file, path;
    double start = 0, end = kNever;
    bool voice = false, loop = false;
};

struct Step {
    double t;
    float value;
};

// What the trace says sounded.
struct Heard {
    std::vector<Played> effects;  // in order of start
    std::vector<Played> music;    // each until the next
    std::vector<Step> duck{{0, 1.0f}}, musicVolume{{0, 1.0f}}, effectsVolume{{0, 1.0f}};
    double end = 0;
};

float at(const std::vector<Step>& steps, double t) {
    float v = steps.front().value;
    for (const Step& s : steps) {
        if (s.t > t) break;
        v = s.value;
    }
    return v;
}

// at() for times that only go forward.
struct Cursor {
    const std::vector<Step>& steps;
    size_t i = 0;
    float operator()(double t) {
        while (i + 1 < steps.size() && steps[i + 1].t <= t) ++i;
        return steps[i].value;
    }
};

Heard readTrace(const std::vector<std::string>& lines) {
    Heard h;
    std::map<uint32_t, size_t> open;
    FileUtils& files = FileUtils::instance();
    for (const std::string& line : lines) {
        auto j = nlohmann::json::parse(line);
        const double t = j["t"].get<double>();
        const std::string ev = j["ev"].get<std::string>();
        h.end = t;
        if (ev == "effect") {
            Played p;
            p.file = j["file"].get<std::string>();
            p.path = files.fullPathForFilename(p.file);
            p.start = t;
            p.loop = j["loop"].get<bool>();
            p.voice = AudioEngine::isVoiceLine(p.file);
            const double length = p.path.empty() ? 0 : mp3DurationSeconds(p.path);
            if (!p.loop) p.end = t + length;
            open[j["id"].get<uint32_t>()] = h.effects.size();
            h.effects.push_back(p);
        } else if (ev == "stop_effect") {
            auto it = open.find(j["id"].get<uint32_t>());
            if (it != open.end()) h.effects[it->second].end = std::min(h.effects[it->second].end, t);
        } else if (ev == "stop_all_effects") {
            for (Played& p : h.effects) p.end = std::min(p.end, t);
        } else if (ev == "music") {
            if (!h.music.empty()) h.music.back().end = t;
            Played p;
            p.file = j["file"].get<std::string>();
            p.path = files.fullPathForFilename(p.file);
            p.start = t;
            p.loop = j["loop"].get<bool>();
            h.music.push_back(p);
        } else if (ev == "music_level") {
            h.duck.push_back({t, j["value"].get<float>()});
        } else if (ev == "volume") {
            (j["which"] == "music" ? h.musicVolume : h.effectsVolume).push_back({t, j["value"].get<float>()});
        }
    }
    return h;
}

// Decoded sounds, 16-bit stereo at 44.1 kHz, through SDL_mixer on its silent driver.
class Decoder {
public:
    Decoder() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (m_ok)
            m_ok = Mix_QuerySpec(&freq, &format, &channels) && freq == kRate && format == AUDIO_S16SYS && channels == 2;
    }
    ~Decoder() {
        for (auto& [path, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return m_ok; }
    // Interleaved samples (left, right), or null with size 0.
    const int16_t* samples(const std::string& path, size_t& frames) {
        auto it = m_chunks.find(path);
        if (it == m_chunks.end()) it = m_chunks.emplace(path, path.empty() ? nullptr : Mix_LoadWAV(path.c_str())).first;
        frames = it->second ? it->second->alen / 4 : 0;
        return it->second ? reinterpret_cast<const int16_t*>(it->second->abuf) : nullptr;
    }

private:
    bool m_ok = false;
    std::map<std::string, Mix_Chunk*> m_chunks;
};

struct MixReport {
    float peak = 0;
    double peakAt = 0;
    std::vector<std::pair<std::string, double>> voiceOverMusicDb;  // per line
};

// The sample of a sound at frame f of the mix (0 outside it), as a fraction of full scale.
struct Source {
    const int16_t* data;
    size_t frames;
    long long first, last;  // mix frames it spans: [first, last)
    bool loop;
    float sample(long long f, int channel) const {
        if (f < first || f >= last || frames == 0) return 0;
        size_t i = size_t(f - first);
        if (i >= frames) {
            if (!loop) return 0;
            i %= frames;
        }
        return float(data[2 * i + size_t(channel)]) / 32768.0f;
    }
};

long long frameOf(double t) {
    return t >= kNever ? std::numeric_limits<long long>::max() / 2 : (long long)std::llround(t * kRate);
}

MixReport mixOffline(const Heard& h, Decoder& decoder) {
    MixReport r;
    std::vector<Source> music;
    for (const Played& p : h.music) {
        Source s{};
        s.data = decoder.samples(p.path, s.frames);
        s.first = frameOf(p.start);
        s.last = frameOf(std::min(p.end, h.end));
        s.loop = p.loop;
        music.push_back(s);
    }
    struct Effect {
        Source src;
        float gain;
        bool voice;
        std::string file;
    };
    std::vector<Effect> effects;
    for (const Played& p : h.effects) {
        Effect e{};
        e.src.data = decoder.samples(p.path, e.src.frames);
        e.src.first = frameOf(p.start);
        e.src.last = frameOf(std::min(p.end, h.end));
        e.src.loop = p.loop;
        e.gain = at(h.effectsVolume, p.start) * (p.voice ? AudioEngine::kVoiceGain : AudioEngine::kEffectGain);
        e.voice = p.voice;
        e.file = p.file;
        if (e.src.last > e.src.first) effects.push_back(e);
    }
    // The whole mix, a second at a time: only the sounds that reach into each second are read.
    const long long total = frameOf(h.end);
    std::vector<const Effect*> live;
    Cursor volume{h.musicVolume}, duck{h.duck};
    for (long long w = 0; w < total; w += kRate) {
        const long long wEnd = std::min(total, w + kRate);
        live.clear();
        for (const Effect& e : effects)
            if (e.src.first < wEnd && e.src.last > w) live.push_back(&e);
        for (long long f = w; f < wEnd; ++f) {
            const double t = double(f) / kRate;
            const float musicGain = AudioEngine::kMusicGain * volume(t) * duck(t);
            for (int ch = 0; ch < 2; ++ch) {
                float v = 0;
                for (const Source& s : music) v += s.sample(f, ch);
                v *= musicGain;
                for (const Effect* e : live) v += e->src.sample(f, ch) * e->gain;
                if (std::fabs(v) > r.peak) {
                    r.peak = std::fabs(v);
                    r.peakAt = t;
                }
            }
        }
    }
    // Each line against the music under it (power over the line's length).
    for (const Effect& e : effects) {
        if (!e.voice) continue;
        double voice = 0, under = 0;
        Cursor lineVolume{h.musicVolume}, lineDuck{h.duck};
        for (long long f = e.src.first; f < e.src.last; ++f)
            for (int ch = 0; ch < 2; ++ch) {
                const double t = double(f) / kRate;
                const float v = e.src.sample(f, ch) * e.gain;
                float m = 0;
                for (const Source& s : music) m += s.sample(f, ch);
                m *= AudioEngine::kMusicGain * lineVolume(t) * lineDuck(t);
                voice += double(v) * v;
                under += double(m) * m;
            }
        if (under > 0 && voice > 0) r.voiceOverMusicDb.emplace_back(e.file, 10 * std::log10(voice / under));
    }
    return r;
}

struct PlayCase {
    std::string level, language;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.level << " in " << c.language; }

class VoiceMixTest : public ::testing::TestWithParam<PlayCase> {
protected:
    void SetUp() override {
        resetGlobals();
        clearSkeletonCacheForTests();
        setHostBridge(nullptr);
    }
    void TearDown() override {
        Director::reset();
        gameForceLanguage("en");
    }

    // Plays the level from launch to its end, as the headless runner does; the trace's lines.
    std::vector<std::string> play(const PlayCase& c) {
        EXPECT_TRUE(gameForceLanguage(c.language));
        Director& d = Director::getInstance();
        if (!gameApplication()) gameOnRendererInit(768, 1024);
        else gameApplication()->applicationDidFinishLaunching();
        EXPECT_TRUE(startAutoplay(c.level));
        AutoplayState state = AutoplayState::Playing;
        for (int f = 0; f < 60 * 900 && (state = autoplayTick()) == AutoplayState::Playing; ++f) {
            d.step(gdtest::kFrame, false);
            AudioEngine::getInstance().update(d.getTotalTime());
        }
        EXPECT_EQ(state, AutoplayState::Done) << autoplayWhere();
        return trace::memoryLines();
    }

    gdtest::Harness h;
};

TEST_P(VoiceMixTest, LinesNeverOverlapAndTheMusicStepsBackUnderEach) {
    const PlayCase& c = GetParam();
    const Heard heard = readTrace(play(c));
    std::vector<const Played*> lines;
    for (const Played& p : heard.effects)
        if (p.voice) lines.push_back(&p);
    ASSERT_GT(lines.size(), 4u) << "the level speaks";
    const double ramp = AudioEngine::kDuckDownSeconds + 1e-6;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Played& line = *lines[i];
        EXPECT_LT(line.start, line.end) << line.file << " at " << line.start << " never sounds";
        if (i > 0) {
            EXPECT_GE(line.start + 1e-6, lines[i - 1]->end)
                << line.file << " starts at " << line.start << " over " << lines[i - 1]->file << " (until "
                << lines[i - 1]->end << ")";
        }
        // The music's level from the end of the ramp to the end of the line.
        float loudest = at(heard.duck, line.start + ramp);
        for (const Step& s : heard.duck)
            if (s.t > line.start + ramp && s.t < line.end) loudest = std::max(loudest, s.value);
        EXPECT_LE(20 * std::log10(loudest), -12.0f)
            << line.file << " at " << line.start << ": the music is only at " << loudest;
    }
    // ... and comes back once the speaking is over.
    EXPECT_EQ(at(heard.duck, heard.end), 1.0f);
}

TEST_P(VoiceMixTest, TheOfflineMixNeverClipsAndEveryLineStandsOutOfTheMusic) {
    const PlayCase& c = GetParam();
    Decoder decoder;
    if (!decoder.ok()) GTEST_SKIP() << "SDL_mixer cannot decode here: " << Mix_GetError();
    const Heard heard = readTrace(play(c));
    const MixReport mix = mixOffline(heard, decoder);
    EXPECT_LE(mix.peak, 1.0f) << "the mix clips at " << mix.peakAt << " s";
    ASSERT_FALSE(mix.voiceOverMusicDb.empty());
    for (const auto& [file, db] : mix.voiceOverMusicDb)
        EXPECT_GE(db, 12.0) << file << " is only " << db << " dB above the music";
    std::vector<double> dbs;
    for (const auto& entry : mix.voiceOverMusicDb) dbs.push_back(entry.second);
    std::sort(dbs.begin(), dbs.end());
    std::printf("%s/%s: peak %.3f, lines over the music: min %.1f dB, median %.1f dB\n", c.level.c_str(),
                c.language.c_str(), mix.peak, dbs.front(), dbs[dbs.size() / 2]);
}

std::vector<PlayCase> everyLevelInEveryLanguage() {
    std::vector<PlayCase> cases;
    for (const char* level : {"legs", "back", "face", "feet", "hands", "underarms"})
        for (const std::string& language : shippedLanguages()) cases.push_back({level, language});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, VoiceMixTest, ::testing::ValuesIn(everyLevelInEveryLanguage()), [](const auto& test) {
    std::string name = test.param.level + "_" + test.param.language;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
