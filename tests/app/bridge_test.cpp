// The host bridge: each game-to-host call, the host's callbacks, and the banner squeeze of the
// running scene and of every scene after it.
#include <gmock/gmock.h>

#include <cmath>

#include "AppFixture.h"
#include "app/Globals.h"
#include "app/demoClass.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/KeyValueStore.h"
#include "host/desktop/DesktopHost.h"

using nlohmann::json;

namespace {

// Checks the traffic between game and host in both directions. Going out, a demoClass operation
// reaches the installed HostBridge, which here only appends the call to a list, and it also leaves
// a "host" event in the trace. Coming in, a hostCallback function changes globals, stored keys and
// the running scene's scale, and the tests then step frames until the scaling has finished. Trace
// memory and the key-value store are shared by everything in a test, so a test clears the trace
// before the part it wants to measure.
struct Call {
    std::string hostClass, method;
    std::optional<std::string> arg;
    bool operator==(const Call&) const = default;
};

// Copies the strings of each call into a list it does not own and reports success. The list must
// outlive any call made through the bridge.
class RecordingBridge : public HostBridge {
public:
    explicit RecordingBridge(std::vector<Call>* calls) : m_calls(calls) {}
    bool call(const std::string& c, const std::string& m, const std::optional<std::string>& a) override {
        m_calls->push_back({c, m, a});
        return true;
    }

private:
    std::vector<Call>* m_calls;
};

class BridgeTest : public AppTest {
protected:
    // The store gets a whole ratio and bottom gravity before the first scene is shown, so tests
    // start from scale 1.0. The trace is cleared last, which keeps the set-up's own writes out of
    // ratioWritten() and events().
    void SetUp() override {
        AppTest::SetUp();
        setHostBridge(std::make_unique<RecordingBridge>(&m_calls));
        eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
        kv.setBoolForKey("Ad_Gravity_Bottom", true);
        kv.setFloatForKey("Scale_Ratio", 1.0f);
        kv.flush();
        installBannerScaling();
        m_scene = runPlainScene();
        eng::trace::clearMemory();
    }
    // Looks in the trace rather than the store, because writing the same ratio again would leave
    // the stored value unchanged. It covers the time since the last clearMemory().
    bool ratioWritten() const {
        for (const json& e : events("kv"))
            if (e["key"] == "Scale_Ratio") return true;
        return false;
    }
    std::vector<Call> m_calls;
    eng::Scene* m_scene = nullptr;
};

}  // namespace

TEST_F(BridgeTest, EveryOperationCallsItsHostMethodAndIsTraced) {
    struct Case {
        // A plain function pointer is enough: lambdas without captures convert to it, so
        // operations that take an argument fit the same table.
        void (*op)();
        Call expected;
    } cases[] = {
        {demoClass::getInstance, {"activity", "getInstance", std::nullopt}},
        {demoClass::ZorviPromotion_ShowMoreButton, {"activity", "showMore", std::nullopt}},
        {demoClass::ZorviPromotion_HideMoreButton, {"activity", "hideMore", std::nullopt}},
        {[] { demoClass::ZorviPromotion_ShowHomeScreenPopup(true); }, {"activity", "mainScreenTrue", std::nullopt}},
        {[] { demoClass::ZorviPromotion_ShowHomeScreenPopup(false); }, {"activity", "mainScreenFalse", std::nullopt}},
        {demoClass::ShowFullScreenAd, {"engine", "showInterstitialAd", std::nullopt}},
        {demoClass::Open_Share_Sheet, {"bridge", "SaveImageAndroidJNI", "Image_Save.png"}},
        {[] { demoClass::My_LanguageCodeIs(13); }, {"activity", "call_multilang", "13"}},
        {[] { demoClass::My_LanguageCodeIs(-2); }, {"activity", "call_multilang", "-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.method);
        m_calls.clear();
        eng::trace::clearMemory();
        c.op();
        // Stops the test here on a wrong count, before element 0 is read.
        ASSERT_EQ(m_calls.size(), 1u);
        EXPECT_EQ(m_calls[0], c.expected);
        const auto host = events("host");
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(host[0]["call"], c.expected.method);
        // A call without an argument is traced with a JSON null, not with an empty string.
        EXPECT_EQ(host[0]["arg"], c.expected.arg ? json(*c.expected.arg) : json(nullptr));
    }
}

TEST_F(BridgeTest, WithoutAHostTheCallsAreStillTraced) {
    setHostBridge(nullptr);
    demoClass::ZorviPromotion_ShowMoreButton();
    EXPECT_EQ(events("host").size(), 1u);
}

// A positive report n gives ScalePixels n + 1 and a ratio of (n + 1) / 100, so "89" gives 90 and
// 0.9. Anchor y 1.0 holds the top edge still while the height shrinks, which frees the bottom
// tenth.
TEST_F(BridgeTest, BottomBannerReportSqueezesTheSceneFromItsTopEdge) {
    hostCallback_ScaleMyView("89");
    EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
    EXPECT_EQ(m_scene->getAnchorPoint(), eng::Vec2(0.5f, 1.0f));
    EXPECT_TRUE(logged("89 View Scale"));
    EXPECT_TRUE(logged("Scale : 0.900000"));
    // The store has the final ratio at once, while the scene is still moving towards it.
    EXPECT_FLOAT_EQ(eng::KeyValueStore::getInstance().getFloatForKey("Scale_Ratio"), 0.9f);
    step(15);  // a quarter second in: on its way
    EXPECT_GT(m_scene->getScaleY(), 0.9f);
    EXPECT_LT(m_scene->getScaleY(), 1.0f);
    // 35 frames in total, a little under 0.6 seconds, are enough for the scaling to end.
    step(20);
    EXPECT_FLOAT_EQ(m_scene->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(m_scene->getScaleX(), 1.0f);
}

// A negative report uses its size without the added one for the ratio: "-91" gives 0.91, although
// ScalePixels is -91 + 1 = -90. Anchor y 0.0 holds the bottom edge, so the space opens at the top.
TEST_F(BridgeTest, TopBannerReportKeepsTheBottomEdge) {
    eng::KeyValueStore::getInstance().setBoolForKey("Ad_Gravity_Bottom", false);
    hostCallback_ScaleMyView("-91");
    EXPECT_FLOAT_EQ(ScalePixels, -90.0f);
    EXPECT_EQ(m_scene->getAnchorPoint(), eng::Vec2(0.5f, 0.0f));
    step(40);
    EXPECT_NEAR(m_scene->getScaleY(), 0.91f, 1e-5);
}

TEST_F(BridgeTest, FullHeightReportAndRepeatedReportsScaleOnce) {
    hostCallback_ScaleMyView("99");  // s = 1.0: already so
    step(40);
    EXPECT_FALSE(ratioWritten());
    EXPECT_EQ(m_scene->getNumberOfRunningActions(), 0u);

    hostCallback_ScaleMyView("79");
    step(40);
    // Drops the write made by the first "79", so the check below sees just the repeat.
    eng::trace::clearMemory();
    hostCallback_ScaleMyView("79");
    EXPECT_FALSE(ratioWritten());
    EXPECT_EQ(m_scene->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(m_scene->getScaleY(), 0.8f);
}

TEST_F(BridgeTest, ReportThatIsNotABannerSizeChangesNothing) {
    hostCallback_ScaleMyView("89");
    step(40);
    eng::trace::clearMemory();
    // Text, out-of-range numbers, trailing characters, a fraction, a leading space, hex, and the
    // first values past 100 on either side. The earlier "89" must stay in force after each of
    // them.
    for (const char* bad : {"abc", "", "99999999999", "-99999999999", "12abc", "8.5", " 89", "0x10", "101", "-101"}) {
        SCOPED_TRACE(bad);
        hostCallback_ScaleMyView(bad);
        // Long enough for a scaling started by mistake to show in the scale.
        step(40);
        EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
        EXPECT_FLOAT_EQ(m_scene->getScaleY(), 0.9f);
        EXPECT_FALSE(ratioWritten());
    }
    EXPECT_FALSE(logLines().empty());  // each was reported
}

// A report's sign is the banner's side; whatever its size, the scene stays visible.
TEST_F(BridgeTest, EveryBannerReportKeepsTheSceneOnScreen) {
    struct Case {
        const char* report;
        bool bottom;
        float ratio;
    };
    const Case cases[] = {{"0", true, 0.5f},     {"1", true, 0.5f},     {"49", true, 0.5f},
                          {"89", true, 0.9f},    {"100", true, 1.0f},   {"-1", false, 0.5f},
                          {"-89", false, 0.89f}, {"-100", false, 1.0f}, {"-49", false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        hostCallback_ScaleMyView(c.report);
        step(40);
        auto& kv = eng::KeyValueStore::getInstance();
        EXPECT_EQ(kv.getBoolForKey("Ad_Gravity_Bottom"), c.bottom);
        EXPECT_EQ(m_scene->getAnchorPoint(), eng::Vec2(0.5f, c.bottom ? 1.0f : 0.0f));
        EXPECT_NEAR(m_scene->getScaleY(), c.ratio, 1e-5);
        EXPECT_NEAR(storedSceneRatio(), c.ratio, 1e-5);
    }
}

TEST_F(BridgeTest, StoredRatioThatCannotShowASceneReadsAsWhole) {
    // NaN has a row of its own because comparisons with it are false, so a check for too small or
    // too large would let it through.
    for (float stored : {0.0f, -0.5f, 0.01f, 1.5f, std::nanf("")}) {
        SCOPED_TRACE(stored);
        eng::KeyValueStore::getInstance().setFloatForKey("Scale_Ratio", stored);
        eng::Scene* next = eng::Scene::create();
        eng::Director::getInstance().replaceScene(next);
        step(2);
        EXPECT_FLOAT_EQ(next->getScaleY(), 1.0f);
    }
}

TEST_F(BridgeTest, ScenesShownAfterAReportKeepTheBannerRatio) {
    hostCallback_ScaleMyView("89");
    step(10);  // mid-squeeze
    // The new scene must take the final 0.9 from the report, not the in-between scale of the old
    // one.
    eng::Scene* next = eng::Scene::create();
    next->setTraceName("Next");
    eng::Director::getInstance().replaceScene(next);
    step(2);
    ASSERT_EQ(eng::Director::getInstance().getRunningScene(), next);
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.9f);
}

TEST_F(BridgeTest, SceneArrivingThroughARoundFadeKeepsTheBannerRatio) {
    hostCallback_ScaleMyView("89");
    step(10);  // mid-squeeze
    eng::Scene* next = eng::Scene::create();
    next->setTraceName("Next");
    eng::Director::getInstance().replaceScene(eng::TransitionRoundFade::create(1.5f, next));
    // The outgoing scene closes at full height, its squeeze stopped.
    EXPECT_EQ(m_scene->getNumberOfRunningActions(), 0u);
    // Read before a frame has run, so replaceScene itself must have stopped the action and reset
    // the scale.
    EXPECT_FLOAT_EQ(m_scene->getScaleY(), 1.0f);
    step(2);
    ASSERT_TRUE(eng::Director::getInstance().isInTransition());
    EXPECT_FLOAT_EQ(eng::Director::getInstance().getRunningScene()->getScaleY(), 0.9f);
    // The fade lasts 1.5 seconds, or 90 frames, so 102 frames in total take it past its end.
    step(100);
    ASSERT_EQ(eng::Director::getInstance().getRunningScene(), next);
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.9f);
}

TEST_F(BridgeTest, ShareDoneClearsTheShareFlag) {
    isSharing = true;
    hostCallback_saveShareCallback();
    EXPECT_FALSE(isSharing);
    EXPECT_TRUE(logged("Sharing Done"));
}

TEST_F(BridgeTest, VideoAdReportsShowAMessageAndRecordTheKey) {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    hostCallback_isAdColonyAdAvailable();
    EXPECT_TRUE(kv.getBoolForKey("isAdColonyAdAvailable"));
    bool shown = false;
    for (const std::string& line : logLines()) shown |= line.find("AdColony ad Available") != std::string::npos;
    EXPECT_TRUE(shown);

    eng::trace::clearMemory();
    hostCallback_AdColonyVideoShown();
    // The default of true proves that false was really written; a missing key would read as true.
    EXPECT_FALSE(kv.getBoolForKey("isAdColonyAdAvailable", true));
    shown = false;
    for (const std::string& line : logLines()) shown |= line.find("AdColony Video Compelte") != std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(BridgeTest, CallbacksByName) {
    isSharing = true;
    EXPECT_TRUE(hostCallbackByName("saveShareCallback", ""));
    EXPECT_FALSE(isSharing);
    EXPECT_TRUE(hostCallbackByName("ScaleMyView", "49"));
    EXPECT_FLOAT_EQ(ScalePixels, 50.0f);
    EXPECT_FALSE(hostCallbackByName("launchMissiles", ""));
}

TEST_F(BridgeTest, DesktopHostAnswersTheShareSheet) {
    // Takes the place of the recording bridge, so m_calls no longer fills in this test.
    installDesktopBridge();
    clearQuitRequestForTests();
    demoClass::ZorviPromotion_ShowMoreButton();
    EXPECT_FALSE(quitRequested());

    isSharing = true;
    demoClass::Open_Share_Sheet();
    EXPECT_TRUE(logged("Host: share sheet for " + m_dir + "Image_Save.png"));
    EXPECT_TRUE(isSharing);  // answered on the next frame, as a phone does
    step(1);
    EXPECT_FALSE(isSharing);
}

TEST_F(BridgeTest, DesktopHostLeavesOnlyOnASecondBackWithinThreeSeconds) {
    // A child's stray Escape on the title screen asks; a second press soon after leaves.
    installDesktopBridge();
    clearQuitRequestForTests();
    demoClass::getInstance();
    EXPECT_FALSE(quitRequested());
    EXPECT_TRUE(logged("Host: Back on the first screens; press it again to leave"));
    stepSeconds(3.5f);
    // The presses fall at 0, 3.5 and 5.5 seconds. The second is 3.5 seconds after the first, so it
    // only asks again and restarts the wait; the third follows it by 2 seconds and leaves.
    demoClass::getInstance();  // too late: it asks again
    EXPECT_FALSE(quitRequested());
    stepSeconds(2.0f);
    demoClass::getInstance();
    EXPECT_TRUE(quitRequested());
    // The request outlives the test that raised it, so it is taken back here.
    clearQuitRequestForTests();
}
