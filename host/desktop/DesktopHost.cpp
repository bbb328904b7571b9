// The desktop host: folders, sound and the host bridge. Each bridge call is already in the
// trace as a `host` event (the game writes it); here the desktop does what its user would
// expect of each.
#include "host/desktop/DesktopHost.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "host/common/QuietHostCalls.h"
#include "host/desktop/Options.h"

namespace {

std::atomic<bool> g_quit{false};

std::string defaultWritable() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/glimmerdale/";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/glimmerdale/";
    return (std::filesystem::temp_directory_path() / "glimmerdale/").string();
}

// Folders from the options; SDL_mixer sound in a window (the recording backend when headless
// or when there is no audio device).
class DesktopHost final : public eng::Host {
public:
    explicit DesktopHost(const Options& options) : m_options(options) {}
    std::vector<std::string> assetFolders() const override { return {m_options.assets}; }
    std::string writableFolder() const override {
        return m_options.writable.empty() ? defaultWritable() : m_options.writable;
    }
    std::unique_ptr<eng::AudioEngine> createAudio() override {
        return m_options.headless ? nullptr : eng::AudioEngine::createMixerBackend();
    }

private:
    Options m_options;
};

class DesktopHostBridge final : public HostBridge {
public:
    bool call(const std::string& hostClass, const std::string& method,
              const std::optional<std::string>& arg) override {
        (void)hostClass;
        if (method == "getInstance") {
            // The Back key on the splash or the main screen: a phone leaves the game.
            eng::log("Host: Back on the first screens, leaving the game");
            requestQuit();
        } else if (method == "SaveImageAndroidJNI") {
            const std::string file = arg.value_or("");
            eng::log("Host: share sheet for %s", eng::FileUtils::instance().writablePathFor(file).c_str());
            // The desktop has no share sheet: it is done at once, answered on the next frame
            // the way a phone answers on its GL thread.
            eng::Director::getInstance().performInMainThread([] { hostCallback_saveShareCallback(); });
        } else {
            return answerQuietHostCall(method, arg);
        }
        return true;
    }
};

}  // namespace

void installDesktopHost(const Options& options) {
    static std::unique_ptr<DesktopHost> host;
    host = std::make_unique<DesktopHost>(options);
    eng::installHost(*host);
}

void installDesktopBridge() { setHostBridge(std::make_unique<DesktopHostBridge>()); }

void requestQuit() {
    g_quit = true;
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

bool quitRequested() { return g_quit; }
void clearQuitRequestForTests() { g_quit = false; }
