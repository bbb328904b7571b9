// The splash, title, level map and story card: what a player's taps and the Back key do, and
// what the host, the analytics service and the speakers see.
#include "scenes/NavFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Globals.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Transition.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "pieces/ParticleSetup.h"
#include "scenes/Level_Screen.h"
#include "scenes/Main_Screen.h"
#include "pieces/SettingPanel.h"
#include "scenes/SplashActivity.h"
#include "scenes/Story_view.h"
#include "app/Screens.h"

using namespace navtest;

namespace {

// Works from the bounding box, so the anchor point doesn't matter. The result is in the parent's
// coordinates, which is why tapNode converts it before tapping.
eng::Vec2 centre(eng::Node* node) {
    eng::Rect box = node->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

// Tests compare textures by pointer, which works because the cache gives the same object for the
// same file name.
eng::Texture* picture(const std::string& file) { return eng::TextureCache::instance().addImage(file); }

}  // namespace

// Gives each test default globals and a 768 x 1024 portrait screen, so a level or switch set by
// one test can't leak into the next.
class NavigationTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
    }
    // The position is read at the moment of the call, so a node that is still sliding is tapped
    // where it is now. The node must already have a parent.
    void tapNode(eng::Node* node) {
        eng::Vec2 p = node->getParent()->convertToWorldSpace(centre(node));
        tap(p.x, p.y);
    }
};

// ---- splash

TEST_F(NavigationTest, SplashOpensTheTitleOnlyWhenTheTouchEndsOnPlay) {
    start(SplashActivity::scene());
    EXPECT_EQ(count("host", "call", "hideMore"), 1u);
    auto* splash = layer<SplashActivity>();
    ASSERT_NE(splash, nullptr);
    const eng::Vec2 play = centre(splash->getPlay());
    EXPECT_NEAR(splash->getPlay()->getPositionX(), 398, 0.01);
    EXPECT_NEAR(splash->getPlay()->getPositionY(), 236, 0.01);

    // Starts on play, ends elsewhere: stays.
    down(play.x, play.y);
    up(700, 900);
    EXPECT_EQ(runningName(), "SplashActivity");
    EXPECT_EQ(is_splash, 0);

    // Starts elsewhere, slides onto play and lifts there: opens the title at once.
    down(700, 900);
    move(play.x, play.y);
    up(play.x, play.y);
    // One frame is enough: the splash swaps scenes directly, without a timed transition.
    harness->step(1);
    EXPECT_EQ(runningName(), "Main_Screen");
    EXPECT_EQ(is_splash, 1);
    EXPECT_EQ(count("effect", "file", "Other button.mp3"), 1u);
    EXPECT_EQ(count("log", "text", "method called"), 1u);
    EXPECT_EQ(count("music", "file", "main screen.mp3"), 0u);  // the title starts it later
}

TEST_F(NavigationTest, SplashLayoutFollowsTheWindowShape) {
    struct Row {
        float w, h;
        bool laidOut;
        float playX, playY, scaleX, scaleY;
    };
    const Row table[] = {{768, 1024, true, 398, 236, 1, 1},
                         {1024, 768, true, 538, 203, 1, 1},
                         {2048, 1536, true, 1076, 406, 2, 2},
                         {800, 800, false, 0, 0, 0, 0}};
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        harness->reset();
        eng::Director::getInstance().setDesignResolutionSize(row.w, row.h);
        start(SplashActivity::scene());
        auto* splash = layer<SplashActivity>();
        ASSERT_NE(splash, nullptr);
        if (!row.laidOut) {
            EXPECT_EQ(splash->getPlay(), nullptr);
            EXPECT_EQ(splash->getSplash(), nullptr);
            tap(row.w / 2, row.h / 2);  // nothing to hit, nothing breaks
            EXPECT_EQ(runningName(), "SplashActivity");
            continue;
        }
        eng::Sprite* play = splash->getPlay();
        ASSERT_NE(play, nullptr);
        EXPECT_FLOAT_EQ(play->getPositionX(), row.playX);
        EXPECT_FLOAT_EQ(play->getPositionY(), row.playY);
        EXPECT_FLOAT_EQ(play->getScaleX(), row.scaleX);
        EXPECT_FLOAT_EQ(play->getScaleY(), row.scaleY);
        EXPECT_EQ(splash->getSplash()->getPosition(), eng::Vec2(row.w / 2, row.h / 2));
    }
}

TEST_F(NavigationTest, SplashBackKeyOnlyCallsTheHost) {
    start(SplashActivity::scene());
    back();
    EXPECT_EQ(count("host", "call", "getInstance"), 1u);
    EXPECT_EQ(runningName(), "SplashActivity");
}

// ---- title screen

TEST_F(NavigationTest, TitleScreenIgnoresTapsInItsFirstThreeSeconds) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    ASSERT_NE(title, nullptr);
    wait(2.0);  // the play button has slid in by now
    tapNode(title->getPlayButton());
    tapNode(title->getMusicButton());
    wait(1.7);
    EXPECT_EQ(runningName(), "Main_Screen");
    EXPECT_EQ(music, 1);
    EXPECT_EQ(count("effect", "file", "particle 1.mp3"), 0u);
    // Its timetable: music at 1.5 s, the title vocal at 2 s; no promotion unless a grown-up asks.
    EXPECT_EQ(count("host", "call", "mainScreenTrue"), 0u);
    EXPECT_EQ(count("host", "call", "showMore"), 0u);
    auto tune = events("music", "file", "main screen.mp3");
    ASSERT_EQ(tune.size(), 1u);
    EXPECT_NEAR(tune[0]["t"].get<double>(), 1.5, 0.05);
    EXPECT_EQ(count("effect", "file", "GLIMMERDALE .mp3"), 1u);
}

TEST_F(NavigationTest, TitleTappedTwiceWithinThreeSecondsSpeaksOnce) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(5.2);  // the title takes taps from 5 s
    ASSERT_EQ(title->getTitle()->getOpacity(), Main_Screen::kTitleReady);
    // The title has already spoken by itself at 2 s, so the taps are counted from here and not
    // from zero.
    const size_t before = count("effect", "file", "GLIMMERDALE .mp3");
    tapNode(title->getTitle());
    // Opacity doubles as the state flag: kTitleReady accepts a tap, kTitleBusy refuses it until
    // the title is ready again.
    EXPECT_EQ(title->getTitle()->getOpacity(), Main_Screen::kTitleBusy);
    wait(1.0);
    tapNode(title->getTitle());
    EXPECT_EQ(count("effect", "file", "GLIMMERDALE .mp3"), before + 1);
    wait(2.2);  // 3 s after the first tap it may speak again
    // This tap comes 1.0 + 2.2 = 3.2 s after the first. It is accepted, so the refused tap at 1.0
    // s did not restart the three seconds; otherwise the title would stay busy until 4.0 s.
    tapNode(title->getTitle());
    EXPECT_EQ(count("effect", "file", "GLIMMERDALE .mp3"), before + 2);
}

TEST_F(NavigationTest, SwitchesChangeTheGlobalsVolumesAndPictures) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    tapNode(title->getMusicButton());
    EXPECT_EQ(music, 0);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance().getBackgroundMusicVolume(), 0.0f);
    // The picture changes along with the global and the volume, so a switch shows its state as
    // well as applying it.
    EXPECT_EQ(title->getMusicButton()->getTexture(), picture("Setting_3_2.png"));
    tapNode(title->getSoundButton());
    EXPECT_EQ(effects, 0);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance().getEffectsVolume(), 0.0f);

    // The level screen then starts no music.
    wait(0.3);
    tapNode(title->getPlayButton());
    wait(2.0);
    EXPECT_EQ(runningName(), "Level_Screen");
    // The map reads the music global when it would start its tune, so a choice made on the title
    // holds in the next scene.
    EXPECT_EQ(count("music", "file", "level screen.mp3"), 0u);

    // Back on: volume up at once, but no new track until a scene starts one.
    resetGlobals();
    My_ScreenSize = eng::Size(768, 1024);
    // Has to follow resetGlobals, which would overwrite it, and come before the scene is built, so
    // that the title opens with music already off.
    music = 0;
    start(Main_Screen::scene());
    title = layer<Main_Screen>();
    wait(3.2);
    // Taken after 3.2 s, past the title's own music start at 1.5 s, so a later track could come
    // only from the switch.
    const size_t tracks = events("music").size();
    tapNode(title->getMusicButton());
    EXPECT_EQ(music, 1);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(events("music").size(), tracks);
}

TEST_F(NavigationTest, PlaySparklesThenOpensTheLevelMap) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    // Read before the tap, because the burst must appear at the place the button had when it was
    // pressed.
    const eng::Vec2 at = title->getPlayButton()->getPosition();
    tapNode(title->getPlayButton());
    EXPECT_EQ(count("host", "call", "hideMore"), 1u);
    // With the keypad off, a Back press during the delay can't start a second scene change on top
    // of the one already on its way.
    EXPECT_FALSE(title->isKeypadEnabled());
    EXPECT_EQ(count("effect", "file", "particle 1.mp3"), 1u);
    // The burst layer is reached through a global pointer. It must be set while the sparkle runs
    // and null once the title is gone, or later code would follow a dangling pointer.
    ASSERT_NE(parOBJ, nullptr);
    EXPECT_NEAR(parOBJ->getBurstPosition().x, at.x, 0.01);
    EXPECT_NEAR(parOBJ->getBurstPosition().y, at.y, 0.01);
    wait(0.1 + 1.5 + 0.05);
    EXPECT_EQ(runningName(), "Level_Screen");
    EXPECT_EQ(parOBJ, nullptr);  // the title's burst layer went with it
}

TEST_F(NavigationTest, SharingTwiceBeforeTheHostAnswersSharesOnce) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    tapNode(title->getShareButton());
    answerGate();
    EXPECT_TRUE(isSharing);
    tapNode(title->getShareButton());
    EXPECT_EQ(gate(), nullptr);  // a share in progress asks nothing more
    EXPECT_EQ(count("save", "file", "Image_Save.png"), 1u);
    auto shares = events("host", "call", "SaveImageAndroidJNI");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["arg"], "Image_Save.png");
    // The buttons are back on screen after the picture is taken.
    EXPECT_TRUE(title->getPlayButton()->isVisible());
    EXPECT_TRUE(title->getShareButton()->isVisible());

    hostCallback_saveShareCallback();
    EXPECT_FALSE(isSharing);
    tapNode(title->getShareButton());
    answerGate();
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 2u);
}

TEST_F(NavigationTest, SharedPictureIsTheScreenWithoutItsButtons) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    eng::Sprite* buttons[5] = {title->getPlayButton(), title->getMusicButton(), title->getSoundButton(),
                               title->getShareButton(), title->getParentsButton()};
    auto frame = [&](bool shown) {
        for (eng::Sprite* b : buttons) b->setVisible(shown);
        eng::Director::getInstance().drawFrame();
        eng::Texture* fb = eng::Director::getInstance().getFramebuffer();
        EXPECT_NE(fb, nullptr);
        return std::vector<uint32_t>(fb->data(), fb->data() + fb->getPixelsWide() * fb->getPixelsHigh());
    };
    const std::vector<uint32_t> hidden = frame(false), shown = frame(true);
    tapNode(title->getShareButton());
    answerGate();  // the picture is taken after the gate has gone
    auto saved = eng::image::decodeFile(harness->writablePath() + "Image_Save.png");
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->width, 768);
    ASSERT_EQ(saved->height, 1024);

    auto distance = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return d;
    };
    // Colour difference summed over a small grid around a point (design units).
    auto patch = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, eng::Vec2 c) {
        int sum = 0;
        for (int dy = -12; dy <= 12; dy += 6)
            for (int dx = -12; dx <= 12; dx += 6) {
                const size_t at = size_t(1024 - int(c.y) + dy) * 768 + size_t(int(c.x) + dx);
                sum += distance(a[at], b[at]);
            }
        return sum / 25;
    };
    int telling = 0;  // buttons whose picture differs from what lies under them
    for (eng::Sprite* b : buttons) {
        const eng::Vec2 c = centre(b);
        SCOPED_TRACE(testing::Message() << "button at " << c.x << "," << c.y);
        EXPECT_LT(patch(saved->pixels, hidden, c), 40);
        if (patch(hidden, shown, c) > 120) {
            ++telling;
            EXPECT_GT(patch(saved->pixels, shown, c), 80);
        }
    }
    EXPECT_GT(telling, 0);
}

// ---- the grown-ups' gate

TEST_F(NavigationTest, ShareReachesTheHostOnlyAfterTheRightSum) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    tapNode(title->getShareButton());
    ParentGate* g = gate();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(title->getGate(), g);
    EXPECT_GE(g->first(), 11);
    EXPECT_LE(g->second(), 49);
    EXPECT_NE(g->question().find(std::to_string(g->first()) + " + " + std::to_string(g->second())), std::string::npos);
    // Taps beside the keys reach nothing: not the switches under the dimmed screen either.
    tapNode(title->getMusicButton());
    tapNode(title->getSoundButton());
    wait(0.5);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(effects, 1);
    EXPECT_TRUE(g->typed().empty());
    EXPECT_EQ(count("save", "file", "Image_Save.png"), 0u);
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 0u);

    const int answer = g->answer();
    typeOnGate(answer / 10);
    EXPECT_EQ(g->typed(), std::to_string(answer / 10));
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 0u);  // one digit is not an answer
    typeOnGate(answer % 10);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(title->getGate(), nullptr);
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 1u);
    EXPECT_EQ(count("log", "text", "Parent gate: passed before share"), 1u);
}

TEST_F(NavigationTest, AWrongSumClosesTheGateAndTheNextAsksAnother) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    tapNode(title->getShareButton());
    ParentGate* g = gate();
    ASSERT_NE(g, nullptr);
    const int wrong = g->answer() == 99 ? 98 : g->answer() + 1;
    const std::string asked = g->question();
    typeOnGate(wrong);
    wait(0.1);
    EXPECT_NE(gate(), nullptr);  // the card shakes first
    typeOnGate(g->answer());     // keys are dead once the answer was wrong
    wait(0.5);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 0u);
    EXPECT_EQ(count("save", "file", "Image_Save.png"), 0u);
    EXPECT_EQ(count("log", "text", "Parent gate: failed before share"), 1u);
    EXPECT_FALSE(isSharing);

    // Guessing on: every try is a new sum.
    std::vector<std::string> asks{asked};
    for (int i = 0; i < 3; ++i) {
        tapNode(title->getShareButton());
        ASSERT_NE(gate(), nullptr);
        asks.push_back(gate()->question());
        typeOnGate(gate()->answer() == 99 ? 98 : gate()->answer() + 1);
        wait(0.6);
    }
    std::sort(asks.begin(), asks.end());
    EXPECT_GT(std::unique(asks.begin(), asks.end()) - asks.begin(), 1);
    EXPECT_EQ(count("host", "call", "SaveImageAndroidJNI"), 0u);
}

TEST_F(NavigationTest, LeavingTheGateByCloseOrBackCallsNothingAndKeepsTheGame) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    tapNode(title->getShareButton());
    ASSERT_NE(gate(), nullptr);
    {
        eng::Vec2 p = gate()->convertToWorldSpace(gate()->closePosition());
        tap(p.x, p.y);
    }
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count("log", "text", "Parent gate: left before share"), 1u);

    tapNode(title->getParentsButton());
    ASSERT_NE(gate(), nullptr);
    back();  // closes the gate; the title must not hand Back to the host as well
    wait(0.1);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count("host", "call", "getInstance"), 0u);
    EXPECT_EQ(count("log", "text", "Parent gate: left before more games"), 1u);
    for (const char* call : {"SaveImageAndroidJNI", "showMore", "mainScreenTrue"})
        EXPECT_EQ(count("host", "call", call), 0u);
    EXPECT_EQ(runningName(), "Main_Screen");
}

TEST_F(NavigationTest, MoreGamesAndThePromotionComeOnlyThroughTheGate) {
    start(Main_Screen::scene());
    auto* title = layer<Main_Screen>();
    wait(3.2);
    tapNode(title->getParentsButton());
    answerGate();
    EXPECT_EQ(count("host", "call", "showMore"), 1u);
    EXPECT_EQ(count("host", "call", "mainScreenTrue"), 1u);
    // For the rest of the run the map shows the host's button as it always did.
    wait(0.1);
    tapNode(title->getPlayButton());
    wait(1.7 + 1.6);
    EXPECT_EQ(runningName(), "Level_Screen");
    EXPECT_EQ(count("host", "call", "showMore"), 2u);
}

TEST_F(NavigationTest, TitleBackKeyOnlyCallsTheHost) {
    start(Main_Screen::scene());
    wait(0.5);
    back();
    EXPECT_EQ(count("host", "call", "getInstance"), 1u);
    // Gives a scene change time to show itself, so the name check below is not made too early.
    wait(0.5);
    EXPECT_EQ(runningName(), "Main_Screen");
}

// ---- level map

TEST_F(NavigationTest, LevelMapIgnoresEarlyAndEmptyTapsAndSignFourOpensTheFeetStory) {
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(count("host", "call", "mainScreenFalse"), 1u);
    ASSERT_EQ(events("http").size(), 1u);
    EXPECT_NE(events("http")[0].value("url", "").find("GLMD_level_screen"), std::string::npos);

    tapNode(map->getLevelSign(4));  // within 0.3 s: ignored
    wait(0.4);
    EXPECT_EQ(Which_level, 0);
    // At 0.4 s taps are already accepted, so this one is ignored for its place and not for its
    // time.
    tap(740, 560);  // no sign there
    wait(0.6);
    EXPECT_EQ(runningName(), "Level_Screen");
    EXPECT_EQ(Which_level, 0);

    // The tap lands at 0.4 + 0.6 = 1.0 s, before the promotion and ad are due, so the choice can
    // still call them off.
    tapNode(map->getLevelSign(4));
    const double tapped = now();
    EXPECT_EQ(Which_level, 4);
    EXPECT_EQ(count("log", "text", "4"), 1u);
    EXPECT_EQ(count("effect", "file", "particle 1.mp3"), 1u);
    // The two waits bracket the change: the story is not yet running 1.9 s after the tap and is
    // running at 2.05 s.
    wait(1.9);
    EXPECT_NE(runningName(), "Story_view");
    wait(0.15);
    EXPECT_EQ(runningName(), "Story_view");
    auto opened = events("scene", "name", "Story_view");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NEAR(opened[0]["t"].get<double>() - tapped, 2.0, 0.05);
    // Music at 0.3 s; the promotion and the full-screen ad due at 1.5 s were called off by the choice.
    EXPECT_EQ(count("music", "file", "level screen.mp3"), 1u);
    EXPECT_EQ(count("host", "call", "showInterstitialAd"), 0u);
}

// A child picks the house, then taps the sign beside it: that sign must open that house's level.
TEST_F(NavigationTest, EverySignStandsBesideItsOwnHouse) {
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    // Shortest distance between two boxes, zero when they touch or overlap. Boxes 3 apart across
    // and 4 apart in height give hypot(3, 4) = 5.
    auto gap = [](const eng::Rect& a, const eng::Rect& b) {
        const float dx = std::max({0.0f, b.getMinX() - a.getMaxX(), a.getMinX() - b.getMaxX()});
        const float dy = std::max({0.0f, b.getMinY() - a.getMaxY(), a.getMinY() - b.getMaxY()});
        return std::hypot(dx, dy);
    };
    for (int sign = 1; sign <= 6; ++sign) {
        SCOPED_TRACE(sign);
        const eng::Rect signBox = map->getLevelSign(sign)->getBoundingBox();
        int nearest = 0;
        float nearestGap = 1e9f;
        for (int house = 1; house <= 6; ++house) {
            const eng::Rect houseBox = map->getHouse(house)->getBoundingBox();
            // A house over a sign would also give a gap of zero and win the nearest search for the
            // wrong reason.
            EXPECT_FALSE(houseBox.intersectsRect(signBox)) << "house " << house << " covers the sign";
            // The strict comparison keeps the lower-numbered house on a tie.
            if (gap(signBox, houseBox) < nearestGap) {
                nearestGap = gap(signBox, houseBox);
                nearest = house;
            }
        }
        EXPECT_EQ(nearest, sign);
        // Being nearest is not enough: a sign far from all houses would still have a nearest one,
        // so the gap is capped too.
        EXPECT_LT(nearestGap, 60.0f);
    }
}

TEST_F(NavigationTest, ChoosingALevelCancelsTheMapsPendingPromotionAndAd) {
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    wait(0.5);
    // Chosen at 0.5 s. The wait that follows passes both the 1.5 s due time and the change to the
    // story at about 2.5 s, so a timer left running would have fired.
    tapNode(map->getLevelSign(2));
    wait(3.0);
    EXPECT_EQ(runningName(), "Story_view");
    EXPECT_EQ(count("host", "call", "showMore"), 0u);
    EXPECT_EQ(count("host", "call", "showInterstitialAd"), 0u);
}

TEST_F(NavigationTest, LevelMapBackTwiceWithinThreeSecondsLeavesOnce) {
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    wait(1.0);
    back();  // the key is off for the first 3 s
    wait(0.3);
    EXPECT_EQ(runningName(), "Level_Screen");
    wait(2.0);
    // The clock is now at 1.0 + 0.3 + 2.0 = 3.3 s, so the key is on. The first press turns it off
    // again, which is why the second has no effect.
    back();
    EXPECT_FALSE(map->isKeypadEnabled());
    back();
    wait(0.3);
    EXPECT_EQ(runningName(), "Main_Screen");
    EXPECT_EQ(count("scene", "name", "Main_Screen"), 1u);
}

TEST_F(NavigationTest, BackAfterAChoiceDoesNotStartASecondSceneChange) {
    // A sign tapped just before the Back key comes on: the story still opens, alone.
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    wait(2.85);
    // Chosen at 2.85 s, with Back pressed at 3.05 s, just after the key would normally come on.
    // The choice must keep that pending switch-on from letting Back through.
    tapNode(map->getLevelSign(6));
    wait(0.2);
    back();
    wait(2.0);
    EXPECT_EQ(runningName(), "Story_view");
    EXPECT_EQ(count("scene", "name", "Main_Screen"), 0u);

    // Next on the card just before its Back key comes on: the treatment opens, alone.
    harness->reset();
    // The card reads the level while it is built, so this must be set before Story_view::scene().
    Which_level = 2;
    start(Story_view::scene());
    auto* story = layer<Story_view>();
    wait(2.6);
    tapNode(story->getNextButton());
    wait(0.4);
    back();
    // The treatment is due 1.0 + 1.5 = 2.5 s after Next, at 5.1 s. This wait ends at 5.5 s, late
    // enough to see a rival change as well.
    wait(2.5);
    EXPECT_EQ(runningName(), "phase_2");
    EXPECT_EQ(count("scene", "name", "Level_Screen"), 0u);
}

TEST_F(NavigationTest, LevelMapHomeSignLeadsBackToTheTitle) {
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    wait(2.5);  // the home sign has slid in
    tapNode(map->getHomeSign());
    // Touches are off from the first tap, so a second can't queue another scene change during the
    // fade.
    EXPECT_FALSE(map->isTouchEnabled());
    EXPECT_EQ(count("effect", "file", "Other button.mp3"), 1u);
    wait(1.55);
    EXPECT_EQ(runningName(), "Main_Screen");
}

TEST_F(NavigationTest, BannerRatioReportedOnTheMapCarriesIntoTheStory) {
    // As launch leaves things: banner at the bottom, ratio 1, the scene-change hook installed.
    eng::KeyValueStore::getInstance().setBoolForKey("Ad_Gravity_Bottom", true);
    eng::KeyValueStore::getInstance().setFloatForKey("Scale_Ratio", 1.0f);
    // Must be installed before the first scene starts, so that it is in place for the changes that
    // follow.
    installBannerScaling();
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    wait(0.5);
    hostCallback_ScaleMyView("89");
    wait(0.6);
    EXPECT_NEAR(running()->getScaleY(), 0.9f, 0.01f);
    tapNode(map->getLevelSign(2));
    wait(2.1);
    ASSERT_EQ(runningName(), "Story_view");
    // The story is a new scene with its own scale, so the ratio has to be applied again and not
    // merely left on the map.
    EXPECT_NEAR(running()->getScaleY(), 0.9f, 0.01f);
}

// ---- story card

TEST_F(NavigationTest, StoryBackIsOffForThreeSecondsThenReturnsToTheMap) {
    Which_level = 1;
    start(Story_view::scene());
    wait(2.5);
    back();
    wait(0.5);
    EXPECT_EQ(runningName(), "Story_view");
    wait(0.1);
    // Pressed at 2.5 + 0.5 + 0.1 = 3.1 s, past the three seconds. The press at 2.5 s was dropped,
    // not remembered, or the map would have opened by 3.0 s.
    back();
    wait(0.25);
    EXPECT_EQ(runningName(), "Level_Screen");
}

TEST_F(NavigationTest, StoryCloseReturnsToTheMapAndOnlyOneButtonActs) {
    Which_level = 3;
    start(Story_view::scene());
    auto* story = layer<Story_view>();
    // Both taps come with no wait between them. Close wins because it is first; a single button
    // sound shows that Next did nothing.
    tapNode(story->getCloseButton());
    tapNode(story->getNextButton());
    wait(1.6);
    EXPECT_EQ(runningName(), "Level_Screen");
    EXPECT_EQ(count("effect", "file", "Other button.mp3"), 1u);
}

TEST_F(NavigationTest, StoryNextOpensEachLevelsTreatmentWithItsFade) {
    struct Row {
        int level;
        const char* scene;
        double fade;
    };
    const Row table[] = {{1, "Phase_1_legView", 1.5}, {2, "phase_2", 1.5},         {3, "Face_Spa", 1.5},
                         {4, "Leg_Spa", 1.5},         {5, "phase_5_handSpa", 1.0}, {6, "UnderArm", 1.5}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.scene);
        harness->reset();
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        Which_level = row.level;
        start(Story_view::scene());
        auto* story = layer<Story_view>();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->getStoryPicture()->getTexture(), picture("story_popup" + std::to_string(row.level) + ".png"));
        tapNode(story->getNextButton());
        EXPECT_FALSE(story->isTouchEnabled());
        const double tapped = now();
        wait(1.0 + row.fade + 0.05);
        EXPECT_EQ(runningName(), row.scene);
        auto opened = events("scene", "name", row.scene);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NEAR(opened[0]["t"].get<double>() - tapped, 1.0 + row.fade, 0.05);
    }
}

TEST_F(NavigationTest, LevelOutsideTheTableFallsBackToTheMap) {
    // The values just below and just above the valid levels 1 to 6.
    for (int level : {0, 7}) {
        eng::Scene* scene = createTreatmentScene(level);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getTraceName(), "Level_Screen") << level;
    }
}

TEST_F(NavigationTest, StoryOnATallPhoneSqueezesThePictureAndThePulse) {
    // These globals are read while the card is laid out, so they must be set before the scene is
    // created.
    isIphone5 = true;
    set_Scale_Y = 0.82f;
    Which_level = 2;
    start(Story_view::scene());
    auto* story = layer<Story_view>();
    EXPECT_NEAR(story->getStoryPicture()->getScaleY(), 0.85f, 1e-4);
    EXPECT_NEAR(story->getStoryPicture()->getPositionY(), 553.969604f, 1e-3);
    EXPECT_NEAR(story->getCharacter()->getPositionY(), 190.47319f, 1e-3);
    // The smallest the button gets during its first pulse (1.0 s wait, 0.3 s down, 0.3 s up).
    // It keeps its own shape (0.8 as high as wide) all the while, and when pressed.
    float smallest = 10, worstShape = 0;
    // Steps frame by frame because a plain wait would show the end of the pulse and miss its
    // lowest point.
    auto watch = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            harness->step(1);
            const eng::Sprite* next = story->getNextButton();
            smallest = std::min(smallest, next->getScaleX());
            worstShape = std::max(worstShape, std::abs(next->getScaleY() / next->getScaleX() - 0.8f));
        }
    };
    watch(90);
    // The pulse shrinks to 0.9 of the button's resting width scale of 0.82, which is 0.738.
    EXPECT_NEAR(smallest, 0.9f * 0.82f, 0.005f);
    tapNode(story->getNextButton());
    watch(12);
    // Covers both watches, the pulse and the press, since worstShape keeps its largest value
    // across them.
    EXPECT_LT(worstShape, 1e-3f);
}
