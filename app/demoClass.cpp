// The game's side of the host bridge, the host's callbacks into the game, and the banner-aware
// squeeze of the running scene and of every scene shown after it.
#include "app/demoClass.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/Globals.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/core/MessageBox.h"
#include "engine/scene/Scene.h"

namespace {

std::unique_ptr<HostBridge>& bridgeSlot() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}

// Every game-to-host call is observable in the trace, whichever host answers it.
void callHost(const char* hostClass, const char* method, const std::optional<std::string>& arg = std::nullopt) {
    eng::trace::Fields fields = {{"call", method}};
    fields["arg"] = arg ? eng::trace::Fields(*arg) : eng::trace::Fields(nullptr);
    eng::trace::event("host", fields);
    if (HostBridge* bridge = hostBridge()) bridge->call(hostClass, method, arg);
}

// A banner report is the banner's height in percent of the screen, signed by its side. Anything
// that is not a whole number in that range would squeeze the scene to nothing or flip it.
bool parseBannerReport(const std::string& text, int& out) {
    long long value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    if (value < -100 || value > 100) return false;
    out = static_cast<int>(value);
    return true;
}

// However large a banner claims to be, the game keeps at least half the screen: a ratio of 0.01,
// zero or below would leave every later scene black or upside down until the next launch.
constexpr float kSmallestSceneRatio = 0.5f;

float keptOnScreen(float ratio) { return std::clamp(ratio, kSmallestSceneRatio, 1.0f); }

}  // namespace

float storedSceneRatio() {
    const float stored = eng::KeyValueStore::getInstance().getFloatForKey("Scale_Ratio", 1.0f);
    // Launch writes 1.0; a missing key or a damaged value from an older run shows the whole scene.
    if (!std::isfinite(stored) || stored < kSmallestSceneRatio || stored > 1.0f) return 1.0f;
    return stored;
}

void setHostBridge(std::unique_ptr<HostBridge> bridge) { bridgeSlot() = std::move(bridge); }
HostBridge* hostBridge() { return bridgeSlot().get(); }

void demoClass::getInstance() { callHost("activity", "getInstance"); }
void demoClass::ZorviPromotion_ShowMoreButton() { callHost("activity", "showMore"); }
void demoClass::ZorviPromotion_HideMoreButton() { callHost("activity", "hideMore"); }
void demoClass::ZorviPromotion_ShowHomeScreenPopup(bool show) {
    callHost("activity", show ? "mainScreenTrue" : "mainScreenFalse");
}
void demoClass::ShowFullScreenAd() { callHost("engine", "showInterstitialAd"); }
void demoClass::Open_Share_Sheet() { callHost("bridge", "SaveImageAndroidJNI", std::string("Image_Save.png")); }
void demoClass::My_LanguageCodeIs(int index) { callHost("activity", "call_multilang", std::to_string(index)); }

void demoClass::ScaleMyView_Global() {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    const bool bannerAtBottom = kv.getBoolForKey("Ad_Gravity_Bottom");
    // Bottom banner: the top edge stays put; top banner: the bottom edge stays.
    const eng::Vec2 anchor = bannerAtBottom ? eng::Vec2(0.5f, 1.0f) : eng::Vec2(0.5f, 0.0f);
    const float s = keptOnScreen(bannerAtBottom ? ScalePixels / 100 : 0.01f - ScalePixels / 100);
    eng::logDebug("Scale : %f", s);
    if (!scene) {
        // Nothing on screen yet: the next scene picks the ratio up.
        kv.setFloatForKey("Scale_Ratio", s);
        kv.flush();
        return;
    }
    scene->setAnchorPoint(anchor);
    if (scene->getScaleY() != s) {
        scene->setScaleY(1);
        scene->runAction(eng::ScaleTo::create(0.5f, 1, s));
        kv.setFloatForKey("Scale_Ratio", s);
        kv.flush();
    }
}

void hostCallback_saveShareCallback() {
    isSharing = false;
    eng::log("Sharing Done");
}

void hostCallback_ScaleMyView(const std::string& value) {
    int n = 0;
    if (!parseBannerReport(value, n)) {
        eng::logWarning("ScaleMyView: ignoring banner report \"%.40s\" (not a whole number from -100 to 100)",
                        value.c_str());
        return;
    }
    ScalePixels = static_cast<float>(n + 1);
    // The report's sign tells the banner's side: below zero it sits at the top of the screen.
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    const bool bannerAtBottom = n >= 0;
    if (kv.getBoolForKey("Ad_Gravity_Bottom", true) != bannerAtBottom)
        kv.setBoolForKey("Ad_Gravity_Bottom", bannerAtBottom);
    demoClass::ScaleMyView_Global();
    eng::logDebug("%d View Scale", n);
}

void hostCallback_isAdColonyAdAvailable() {
    eng::MessageBox("AdColony ad Available", "AdColony ad Available");
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    kv.setBoolForKey("isAdColonyAdAvailable", true);
    kv.flush();
}

void hostCallback_AdColonyVideoShown() {
    eng::MessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    kv.setBoolForKey("isAdColonyAdAvailable", false);
    kv.flush();
}

bool hostCallbackByName(const std::string& name, const std::string& arg) {
    if (name == "saveShareCallback") hostCallback_saveShareCallback();
    else if (name == "ScaleMyView") hostCallback_ScaleMyView(arg);
    else if (name == "isAdColonyAdAvailable") hostCallback_isAdColonyAdAvailable();
    else if (name == "AdColonyVideoShown") hostCallback_AdColonyVideoShown();
    else {
        eng::logWarning("Unknown host callback \"%.40s\"", name.c_str());
        return false;
    }
    return true;
}

void installBannerScaling() {
    eng::Director::getInstance().setSceneChangeHook([](eng::Scene* incoming) {
        eng::Scene* outgoing = eng::Director::getInstance().getRunningScene();
        if (outgoing && outgoing != incoming) {
            outgoing->stopAllActions();
            outgoing->setScaleY(1);
        }
        if (!incoming) return;
        incoming->setScaleY(1);
        incoming->setScaleY(storedSceneRatio());
    });
}
