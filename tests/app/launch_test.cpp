// Start-up: display classes, the launch-time settings, the language, the skeleton journal, the
// one application, and the volume rules around background and foreground.
#include <gmock/gmock.h>

#include "AppFixture.h"
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Notification.h"
#include "engine/platform/KeyValueStore.h"

using nlohmann::json;

namespace {

// Covers what a launch sets up and what later renderer and background events may change. The
// display table tests a plain function without a fixture; most other tests prepare the store or
// globals, call launch() with a frame size, and compare globals, stored keys and trace events.
// What was put in the store before launch() stands for the previous run, so it has to be written
// first, and the trace is cleared after it where writes are counted.
struct DisplayCase {
    float w, h;
    bool isIphone5;
    int i5Height;
    float scaleY;
};

// The rows show the order of the rules. 640x1136 gets 0.82 although its height is over 1000, so
// the tall phones are matched before the general size. Among the other portrait frames a side over
// 1000 gives 1.0, and the rest get 0.92: 1000x1000 is still small, 1001x1001 is not.
const DisplayCase kDisplayCases[] = {
    // landscape: only the tall-phone flag, never a vertical factor
    {568, 320, true, 0, 1.0f},
    {1136, 640, true, 0, 1.0f},
    {1334, 750, true, 0, 1.0f},
    {2208, 1242, true, 0, 1.0f},
    {1280, 720, false, 0, 1.0f},
    {480, 320, false, 0, 1.0f},
    // portrait tall phones
    {320, 568, true, 44, 0.83f},
    {750, 1334, true, 44, 0.83f},
    {1242, 2208, true, 44, 0.83f},
    {640, 1136, true, 44, 0.82f},
    // tablets and large phones
    {1536, 2048, false, 0, 1.0f},
    {1536, 900, false, 0, 1.0f},
    {900, 2048, false, 0, 1.0f},
    {720, 1280, false, 0, 1.0f},
    {1001, 1001, false, 0, 1.0f},
    // small phones, square frames count as portrait
    {480, 800, false, 0, 0.92f},
    {320, 480, false, 0, 0.92f},
    {640, 960, false, 0, 0.92f},
    {1000, 1000, false, 0, 0.92f},
    // exact comparisons: a pixel off is not the tall phone
    {640, 1137, false, 0, 1.0f},
    {321, 568, false, 0, 0.92f},
};

}  // namespace

TEST(DisplayClass, TableOfFrames) {
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const DisplayClass dc = displayClassFor(c.w, c.h);
        EXPECT_EQ(dc.isIphone5, c.isIphone5);
        EXPECT_EQ(dc.I5_Height, c.i5Height);
        EXPECT_FLOAT_EQ(dc.set_Scale_Y, c.scaleY);
    }
}

TEST_F(AppTest, LaunchSetsDesignSpaceAndDisplayGlobals) {
    launch(640, 1136);
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(I5_Height, 44);
    EXPECT_FLOAT_EQ(set_Scale_Y, 0.82f);
    // The design size does not follow the 640x1136 frame.
    EXPECT_EQ(My_ScreenSize, eng::Size(768, 1024));
    EXPECT_FLOAT_EQ(POSX, 1.0f);
    EXPECT_FLOAT_EQ(POSY, 1.0f);
    eng::Director& d = eng::Director::getInstance();
    EXPECT_EQ(d.getWinSize(), eng::Size(768, 1024));
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.getRunningScene()->getTraceName(), "TestScene");
}

TEST_F(AppTest, LaunchWritesItsSettingsInOrder) {
    launch(720, 1280);
    std::vector<std::pair<std::string, json>> writes;
    for (const json& e : events("kv")) writes.emplace_back(e["key"], e["value"]);
    const std::vector<std::pair<std::string, json>> expected = {{"SpineIndex", 1},
                                                                {"IsAppOpenFirsTime_Spine", false},
                                                                {"SpineResetData", 1000},
                                                                {"Scale_Ratio", 1.0},
                                                                {"Ad_Gravity_Bottom", true}};
    EXPECT_EQ(writes, expected);
    // and they are in the store, not only in the trace
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    EXPECT_EQ(kv.getIntegerForKey("SpineResetData"), 1000);
    EXPECT_TRUE(kv.getBoolForKey("Ad_Gravity_Bottom"));
    EXPECT_FLOAT_EQ(kv.getFloatForKey("Scale_Ratio"), 1.0f);
}

// The stored index counts only when IsLocalAppLanguage is true: 6 with the flag off still gives
// 13. Index 0 with the flag on is a real choice and must not be taken for a missing value.
TEST_F(AppTest, LanguageIsRestoredButTheHostAlwaysHears13) {
    struct Case {
        const char* name;
        bool setLocal;
        bool local;
        int stored;
        int expected;
    } cases[] = {
        {"first launch", false, false, 0, 13},
        {"chosen language 6", true, true, 6, 6},
        {"chosen language 0", true, true, 0, 0},
        {"index stored but not chosen", true, false, 6, 13},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
        // Each case opens its own file, settings1 to settings4, so keys from one case cannot reach
        // the next.
        ASSERT_TRUE(kv.open(m_dir + "settings" + std::to_string(++n) + ".sqlite"));
        if (c.setLocal) {
            kv.setBoolForKey("IsLocalAppLanguage", c.local);
            kv.setIntegerForKey("MyMultiLanguageID", c.stored);
            kv.flush();
        }
        // None of the cases expects -1, so launch() must have set the language itself.
        LanguageID = -1;
        eng::trace::clearMemory();
        launch(720, 1280);
        EXPECT_EQ(LanguageID, c.expected);
        const auto host = events("host");
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(host[0]["call"], "call_multilang");
        EXPECT_EQ(host[0]["arg"], "13");
    }
}

TEST_F(AppTest, JournalClearsTheFlagsOfAtlasesThePreviousRunRegistered) {
    // What a run that built the fish leaves in the store.
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    // The journal's entries have number keys from "1000" up to, but not including, SpineResetData.
    // 1001 therefore means one entry, the atlas named under "1000".
    kv.setIntegerForKey("SpineResetData", 1001);
    kv.setStringForKey("1000", "Fish.atlas");
    kv.setBoolForKey("SpineDataFlag_Fish.atlas", true);
    kv.setIntegerForKey("SpineDataIndexNumber_Fish.atlas", 1);
    kv.setBoolForKey("IsAppOpenFirsTime_Spine", true);
    kv.flush();
    eng::trace::clearMemory();

    launch(720, 1280);
    // With true as the default, a missing key would fail here; false must have been written.
    EXPECT_FALSE(kv.getBoolForKey("SpineDataFlag_Fish.atlas", true));
    EXPECT_TRUE(logged("Fish.atlas"));
    EXPECT_EQ(kv.getIntegerForKey("SpineResetData"), 1000);
    // the flag is cleared before the launch settings are written
    const auto writes = events("kv");
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0]["key"], "SpineDataFlag_Fish.atlas");
    EXPECT_EQ(writes[0]["value"], false);
}

TEST_F(AppTest, JournalOfAFirstRunDoesNothing) {
    launch(720, 1280);
    // rfind with position 0 looks only at the start of the key: it gives 0 when the prefix is
    // there and npos when not.
    for (const json& e : events("kv")) EXPECT_NE(e["key"].get<std::string>().rfind("SpineDataFlag_", 0), 0u);
}

TEST_F(AppTest, DamagedJournalEndDoesNotStallLaunch) {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    // Taken at its word, this end would mean almost two billion entries from 1000 on. Launch must
    // bound the walk and still put the end back to 1000.
    kv.setIntegerForKey("SpineResetData", 2000000000);
    kv.flush();
    eng::trace::clearMemory();
    launch(720, 1280);
    size_t flagWrites = 0;
    for (const json& e : events("kv"))
        if (e["key"].get<std::string>().rfind("SpineDataFlag_", 0) == 0) ++flagWrites;
    EXPECT_LE(flagWrites, 101u);
    EXPECT_EQ(kv.getIntegerForKey("SpineResetData"), 1000);
}

TEST_F(AppTest, SecondRendererInitialisationKeepsTheOneApplication) {
    launch(720, 1280);
    GameApplication* first = gameApplication();
    ASSERT_NE(first, nullptr);
    int comeToForeground = 0;
    eng::NotificationCenter::instance().addObserver("event_come_to_foreground", [&] { ++comeToForeground; });
    eng::Scene* running = eng::Director::getInstance().getRunningScene();
    // From here on the trace holds only what the second initialisation does, which the empty
    // checks below depend on.
    eng::trace::clearMemory();

    gameOnRendererInit(720, 1280);
    // A frame runs before the notification is counted, and it must have come exactly once.
    step(1);
    EXPECT_EQ(gameApplication(), first);
    EXPECT_EQ(comeToForeground, 1);
    // no second launch: the scene is the same and the launch settings were not rewritten
    EXPECT_EQ(eng::Director::getInstance().getRunningScene(), running);
    EXPECT_TRUE(events("kv").empty());
    EXPECT_TRUE(events("host").empty());
}

TEST_F(AppTest, BackgroundSilencesAndForegroundRestoresOnlyWhatIsOn) {
    launch(720, 1280);
    struct Case {
        int music, effects, splashLeft;
        bool musicBack, effectsBack;
    } cases[] = {
        {1, 1, 1, true, true},  {1, 1, 0, false, true},  // still on the splash: no music
        {0, 1, 1, false, true}, {1, 0, 1, true, false}, {0, 0, 0, false, false},
    };
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.music << c.effects << c.splashLeft);
        music = c.music;
        effects = c.effects;
        is_splash = c.splashLeft;
        audio.setBackgroundMusicVolume(0.5f);
        audio.setEffectsVolume(0.5f);
        gameApplication()->applicationDidEnterBackground();
        EXPECT_TRUE(eng::Director::getInstance().isPaused());
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
        gameApplication()->applicationWillEnterForeground();
        EXPECT_FALSE(eng::Director::getInstance().isPaused());
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.musicBack ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.effectsBack ? 1.0f : 0.0f);
    }
}

TEST(LibraryLoad, ReportsJni14AndKeepsTheVm) {
    int vm = 0;
    // The value is JNI version 1.4. Just the address of vm is compared, so an int can take the
    // place of a real VM.
    EXPECT_EQ(gameOnLibraryLoad(&vm), 0x00010004);
    EXPECT_EQ(gameJavaVM(), &vm);
    // vm ends with this test, so its address must not stay behind as the kept VM.
    gameOnLibraryLoad(nullptr);
}
