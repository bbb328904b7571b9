// The page's sound: Web Audio, told what to play by the engine's host sound backend (which
// keeps ids and timing, so nothing depends on what the browser decodes or when it lets sound
// start: only after the first tap). The page's script (Module.gdAudio) decodes each mp3 once
// and plays it.
#include "host/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/audio/HostSound.h"

namespace {

// Each call hands the page a full path in the in-memory file system; the page ignores a call
// it cannot carry out (no sound yet, a file that does not decode).
EM_JS(void, page_play_effect, (unsigned id, const char* path, int loop, float level), {
    if (Module.gdAudio) Module.gdAudio.playEffect(id >>> 0, UTF8ToString(path), !!loop, level);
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

const char* nameOf(eng::HostSound::Call call) {
    switch (call) {
    case eng::HostSound::Call::Stop: return "stop";
    case eng::HostSound::Call::Pause: return "pause";
    case eng::HostSound::Call::Resume: return "resume";
    }
    return "stop";
}

class PageSound final : public eng::HostSound {
public:
    void playEffect(uint32_t id, const std::string&, const std::string& path, bool loop, float level) override {
        if (!path.empty()) page_play_effect(id, path.c_str(), loop, level);
    }
    void effect(Call call, uint32_t id) override { page_effect_call(nameOf(call), id); }
    void allEffects(Call call) override { page_effect_call((std::string(nameOf(call)) + "All").c_str(), 0); }
    void effectsVolume(float volume) override { page_volume("effects", volume); }
    void preloadEffect(const std::string&, const std::string& path) override {
        if (!path.empty()) page_preload_effect(path.c_str());
    }
    void playMusic(const std::string&, const std::string& path, bool loop) override {
        if (!path.empty()) page_play_music(path.c_str(), loop);
    }
    void music(Call call) override { page_music_call(nameOf(call)); }
    void musicVolume(float volume) override { page_volume("music", volume); }
};

}  // namespace

std::unique_ptr<eng::AudioEngine> createWebAudio() {
    return eng::createHostSoundBackend(std::make_unique<PageSound>());
}
