// The map shows what the child finished: a tick on each finished house, kept in the settings
// store across launches (old stores, without these keys, read as nothing finished), one
// celebration when all six are done, and every level still open to play again.
#include "scenes/NavFixture.h"

#include "app/Progress.h"
#include "engine/platform/KeyValueStore.h"
#include "scenes/Level_Screen.h"

using namespace navtest;

class ProgressTest : public NavTest {
protected:
    std::string storePath() const { return harness->writablePath() + "settings.sqlite"; }
    // A new launch of the game on the same folder: the store is closed and opened again.
    void relaunch() {
        eng::KeyValueStore::getInstance().close();
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open(storePath()));
    }
    size_t marks(Level_Screen* map) const {
        size_t n = 0;
        for (int i = 1; i <= 6; ++i) n += map->getDoneMark(i) ? 1 : 0;
        return n;
    }
};

TEST_F(ProgressTest, AFinishedLevelsHouseCarriesATickAcrossLaunches) {
    ASSERT_TRUE(eng::KeyValueStore::getInstance().open(storePath()));
    start(Level_Screen::scene());
    EXPECT_EQ(marks(layer<Level_Screen>()), 0u);

    progress::markFinished(4);
    progress::markFinished(0);  // no such level: nothing stored
    progress::markFinished(7);
    relaunch();
    EXPECT_EQ(progress::finishedCount(), 1);
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(marks(map), 1u);
    ASSERT_NE(map->getDoneMark(4), nullptr);
    // The tick sits on its own house and on no other.
    for (int house = 1; house <= 6; ++house)
        EXPECT_EQ(map->getDoneMark(4)->getBoundingBox().intersectsRect(map->getHouse(house)->getBoundingBox()),
                  house == 4)
            << "house " << house;
}

TEST_F(ProgressTest, AStoreFromBeforeProgressReadsAsNothingFinishedAndKeepsItsSettings) {
    {
        eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
        ASSERT_TRUE(kv.open(storePath()));
        kv.setIntegerForKey("MyMultiLanguageID", 3);
        kv.setBoolForKey("IsLocalAppLanguage", true);
        kv.flush();
    }
    relaunch();
    EXPECT_EQ(progress::finishedCount(), 0);
    EXPECT_FALSE(progress::celebrationDue());
    start(Level_Screen::scene());
    EXPECT_EQ(marks(layer<Level_Screen>()), 0u);
    progress::markFinished(2);
    relaunch();
    EXPECT_TRUE(progress::isFinished(2));
    EXPECT_EQ(eng::KeyValueStore::getInstance().getIntegerForKey("MyMultiLanguageID"), 3);
}

TEST_F(ProgressTest, AllSixFinishedCelebrateOnceAndEveryLevelStillOpens) {
    ASSERT_TRUE(eng::KeyValueStore::getInstance().open(storePath()));
    for (int level = 1; level <= 5; ++level) progress::markFinished(level);
    start(Level_Screen::scene());
    wait(3.0);
    EXPECT_TRUE(events("milestone", "what", "celebration").empty());  // five are not six

    progress::markFinished(6);
    start(Level_Screen::scene());
    auto* map = layer<Level_Screen>();
    EXPECT_EQ(marks(map), 6u);
    wait(1.8);
    EXPECT_TRUE(events("milestone", "what", "celebration").empty());  // the map fades in first
    wait(0.3);
    ASSERT_EQ(events("milestone", "what", "celebration").size(), 1u);
    EXPECT_EQ(count("effect", "file", "WE DID IT ALL SIX TREATMENTS ARE DONE .mp3"), 1u);
    ASSERT_NE(map->getCelebrationStar(), nullptr);
    wait(4.5);
    EXPECT_EQ(map->getCelebrationStar(), nullptr);  // short: gone again after a few seconds

    relaunch();
    start(Level_Screen::scene());
    map = layer<Level_Screen>();
    EXPECT_EQ(marks(map), 6u);
    wait(3.0);
    EXPECT_EQ(events("milestone", "what", "celebration").size(), 1u);  // not again

    // A finished level can be played again: its sign opens its story as always.
    wait(0.5);
    eng::Vec2 at = map->getLevelSign(3)->getPosition();
    tap(at.x, at.y);
    EXPECT_EQ(Which_level, 3);
    wait(2.1);
    EXPECT_EQ(runningName(), "Story_view");
}
