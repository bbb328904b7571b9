// The desktop host: folders, sound and the host bridge. Each bridge call is already in the
// trace as a `host` event (the game writes it); here the desktop does what its user would
// expect of each.
#include "host/desktop/DesktopHost.h"

#include <SDL.h>

#include <atomic>
#include <memory>

#include "app/Language.h"
#include "app/demoClass.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "app/QuietHostCalls.h"
#include "host/desktop/Folders.h"
#include "host/desktop/Options.h"

namespace {

std::atomic<bool> g_quit{false};

// A phone leaves the game on the Back key of the first screens; a child on a keyboard hits
// Escape by chance, so the desktop asks for a second press within this many seconds.
constexpr double kLeaveConfirmSeconds = 3.0;
constexpr int kLeaveHintZ = 200000;  // over everything, the message box included
double g_leaveAskedAt = -1;

// "Press Escape again to leave", in the child's language, in a dark band over the running scene, gone when the time is up.
void showLeaveHint() {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (!scene) return;
    const eng::Size win = eng::Director::getInstance().getWinSize();
    const float w = win.width * 0.8f, h = 80;
    eng::LayerColor* band = eng::LayerColor::create(eng::Color4B{20, 24, 40, 210}, w, h);
    if (!band) return;
    band->setPosition((win.width - w) / 2, win.height - h - 24);
    if (eng::Label* text = eng::Label::createWithTTF(localizedText("Press Escape again to leave"), "default", 40)) {
        text->setPosition(w / 2, h / 2);
        // Some languages say it at greater length: the line shrinks to fit the band.
        const float textW = text->getContentSize().width;
        if (textW > w - 32) text->setScale((w - 32) / textW);
        band->addChild(text);
    }
    band->runAction(
        eng::Sequence::create({eng::DelayTime::create(float(kLeaveConfirmSeconds)), eng::RemoveSelf::create()}));
    scene->addChild(band, kLeaveHintZ);
}

void backOnFirstScreens() {
    const double now = eng::Director::getInstance().getTotalTime();
    if (g_leaveAskedAt >= 0 && now - g_leaveAskedAt <= kLeaveConfirmSeconds) {
        eng::log("Host: Back pressed again, leaving the game");
        requestQuit();
        return;
    }
    g_leaveAskedAt = now;
    eng::log("Host: Back on the first screens; press it again to leave");
    showLeaveHint();
}

// Folders from the options; SDL_mixer sound in a window (the recording backend when headless,
// muted or when there is no audio device: the game plays on silently).
class DesktopHost final : public eng::Host {
public:
    explicit DesktopHost(const Options& options) : m_options(options) {}
    std::vector<std::string> assetFolders() const override { return {m_options.assets}; }
    std::string writableFolder() const override {
        return m_options.writable.empty() ? defaultWritableFolder() : m_options.writable;
    }
    std::unique_ptr<eng::AudioEngine> createAudio() override {
        return m_options.headless || m_options.mute ? nullptr : eng::AudioEngine::createMixerBackend();
    }

private:
    Options m_options;
};

class DesktopHostBridge final : public HostBridge {
public:
    bool call(const std::string& hostClass, const std::string& method, const std::optional<std::string>& arg) override {
        (void)hostClass;
        if (method == "getInstance") {
            backOnFirstScreens();  // the Back key on the splash or the main screen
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
void clearQuitRequestForTests() {
    g_quit = false;
    g_leaveAskedAt = -1;
}
