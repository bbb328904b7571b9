// The game's side of the host bridge: each operation calls one static Java method of the host
// (skipped when the host lacks it). The host side is the contract's HostBridge, filled in by
// each host (JNI for Android and the JVM test host, the desktop program, the browser page).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Host.h"

// What the game needs from its host: the contract's bridge, one implementation per platform.
using HostBridge = eng::HostBridge;

// Installs the host bridge (the JNI library and the desktop program each install theirs; with
// none, calls are only traced). Every call also writes a `host` trace event with the method
// name and argument.
void setHostBridge(std::unique_ptr<HostBridge> bridge);
HostBridge* hostBridge();

class demoClass {
public:
    static void getInstance();
    static void ZorviPromotion_ShowMoreButton();
    static void ZorviPromotion_HideMoreButton();
    static void ZorviPromotion_ShowHomeScreenPopup(bool show);
    static void ShowFullScreenAd();
    static void Open_Share_Sheet();
    static void My_LanguageCodeIs(int index);
    // Squeezes the running scene to the banner ratio in ScalePixels.
    static void ScaleMyView_Global();
};

// The host's callbacks into the game (the JNI native methods call these; so do the desktop
// host's function keys and the replay's `host` lines).
void hostCallback_saveShareCallback();
void hostCallback_ScaleMyView(const std::string& value);
void hostCallback_isAdColonyAdAvailable();
void hostCallback_AdColonyVideoShown();
// Runs the callback named by its native method name ("saveShareCallback", "ScaleMyView",
// "isAdColonyAdAvailable", "AdColonyVideoShown"); false, with a log line, for any other name.
bool hostCallbackByName(const std::string& name, const std::string& arg);

// Installs the director's scene-change hook that carries "Scale_Ratio" into every new scene.
void installBannerScaling();
// The stored "Scale_Ratio" as a new scene takes it: 1.0 when the stored value could not show a scene.
float storedSceneRatio();
