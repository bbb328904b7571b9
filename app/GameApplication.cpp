// Start-up: the two entry points a host calls, the launch sequence, and the volume rules when
// the app leaves or re-enters the foreground.
#include "app/GameApplication.h"

#include <string>

#include "app/Globals.h"
#include "app/Language.h"
#include "app/SkeletonCache.h"
#include "app/VoiceLines.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Notification.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kJniVersion_1_4 = 0x00010004;

void* g_javaVM = nullptr;
GameApplication* g_application = nullptr;  // created once, lives for the process
std::function<eng::Scene*()> g_firstSceneForTests;

}  // namespace

int gameOnLibraryLoad(void* javaVM) {
    g_javaVM = javaVM;
    return kJniVersion_1_4;
}

void* gameJavaVM() { return g_javaVM; }

GameApplication* gameApplication() { return g_application; }

void setFirstSceneFactoryForTests(std::function<eng::Scene*()> factory) { g_firstSceneForTests = std::move(factory); }

void gameOnRendererInit(int width, int height) {
    eng::Director& director = eng::Director::getInstance();
    if (!g_application) {
        director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
        g_application = new GameApplication();
        g_application->run();
        return;
    }
    // The GL context was recreated after a pause. Our renderer composes frames in memory and
    // keeps no GL state, shaders or primitive buffers, so there is nothing to invalidate,
    // reload or re-initialise; the game only needs to hear that it is back.
    eng::NotificationCenter::instance().post("event_come_to_foreground");
}

DisplayClass displayClassFor(float w, float h) {
    DisplayClass dc;
    if (w > h) {
        if ((w == 568 && h == 320) || (w == 1136 && h == 640) || (w == 1334 && h == 750) || (w == 2208 && h == 1242))
            dc.isIphone5 = true;
        return dc;
    }
    if ((w == 320 && h == 568) || (w == 750 && h == 1334) || (w == 1242 && h == 2208)) {
        dc = {true, 44, 0.83f};
    } else if (w == 640 && h == 1136) {
        dc = {true, 44, 0.82f};
    } else if (w == 1536 || h == 2048) {
        // tablets keep the defaults
    } else if (w > 1000 || h > 1000) {
        // large phones keep the defaults
    } else {
        dc.set_Scale_Y = 0.92f;
    }
    return dc;
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::getInstance();
    director.setOpenGLView();
    const eng::Size frame = director.getFrameSize();

    // Only the flags a display class names change; the others keep their launch values.
    const DisplayClass dc = displayClassFor(frame.width, frame.height);
    if (dc.isIphone5) isIphone5 = true;
    if (dc.I5_Height != 0) I5_Height = dc.I5_Height;
    if (dc.set_Scale_Y != 1.0f) set_Scale_Y = dc.set_Scale_Y;

    My_ScreenSize = eng::Size(768, 1024);
    director.setDesignResolutionSize(768, 1024);
    registerVoiceLines();

    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    if (kv.getBoolForKey("IsLocalAppLanguage")) LanguageID = kv.getIntegerForKey("MyMultiLanguageID");
    else LanguageID = 13;
    // The host always hears the default language at launch.
    demoClass::My_LanguageCodeIs(13);
    // What the child hears and reads: a language the host stored, where it is one of ours,
    // else the device's.
    restoreGameLanguage(kv.getBoolForKey("IsLocalAppLanguage") ? std::optional<int>(LanguageID) : std::nullopt);

    resetSkeletonCacheJournal();

    kv.setIntegerForKey("SpineIndex", 1);
    kv.flush();
    kv.setBoolForKey("IsAppOpenFirsTime_Spine", false);
    kv.flush();
    kv.setIntegerForKey("SpineResetData", 1000);
    kv.flush();
    kv.setFloatForKey("Scale_Ratio", 1.0f);
    kv.flush();
    kv.setBoolForKey("Ad_Gravity_Bottom", true);
    kv.flush();

    // Every scene from now on is shown at the banner-adjusted height.
    installBannerScaling();

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    if (eng::Scene* first = g_firstSceneForTests ? g_firstSceneForTests() : createFirstScene())
        director.runWithScene(first);
    else eng::logError("Launch: the first scene could not be built");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director::getInstance().pause();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    audio.setEffectsVolume(0);
    audio.setBackgroundMusicVolume(0);
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance().resume();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    // No music on the splash screen, even when the switch is on.
    if (music == 1 && is_splash == 1) audio.setBackgroundMusicVolume(1.0f);
    if (effects == 1) audio.setEffectsVolume(1.0f);
}
