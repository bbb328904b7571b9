// The skeleton-data cache: one parse per atlas per process, its journal in the store, and the
// launch-time reset that makes the next process parse again.
#include <gmock/gmock.h>

#include "AppFixture.h"
#include "app/GameApplication.h"
#include "app/SkeletonCache.h"
#include "engine/platform/KeyValueStore.h"

namespace {

class SkeletonCacheTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeSkeleton("Fish");
    }
    eng::SkeletonAnimation* build(const std::string& name) {
        return createSkeletonWithCache(m_dir + name + ".json", m_dir + name + ".atlas", 1.0f);
    }
    int countLogs(const std::string& suffix) const {
        int n = 0;
        for (const std::string& line : logLines())
            if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }
};

}  // namespace

TEST_F(SkeletonCacheTest, EachAtlasIsParsedOncePerProcess) {
    eng::SkeletonAnimation* first = build("Fish");
    eng::SkeletonAnimation* second = build("Fish");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->hasData());
    // Both nodes share one data object; equal contents would not be enough.
    EXPECT_EQ(first->getData(), second->getData());
    EXPECT_EQ(countLogs(" Created From File "), 1);
    EXPECT_EQ(countLogs(" Created From Cache Animations "), 1);

    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    const std::string atlas = m_dir + "Fish.atlas";
    EXPECT_TRUE(kv.getBoolForKey("SpineDataFlag_" + atlas));
    // Slots count from 1 and SpineIndex is the next free one, so one file leaves it at 2. The
    // journal counts from 1000 in the same way, with its end at 1001.
    EXPECT_EQ(kv.getIntegerForKey("SpineDataIndexNumber_" + atlas), 1);
    EXPECT_EQ(kv.getIntegerForKey("SpineIndex"), 2);
    EXPECT_EQ(kv.getStringForKey("1000"), atlas);
    EXPECT_EQ(kv.getIntegerForKey("SpineResetData"), 1001);
    EXPECT_TRUE(kv.getBoolForKey("IsAppOpenFirsTime_Spine"));
}

TEST_F(SkeletonCacheTest, NextProcessParsesAgainAfterTheLaunchReset) {
    build("Fish");
    // A new process: the table is empty, the store remembers the last run.
    clearSkeletonCacheForTests();
    launch(720, 1280);
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    // Launch must have written false, since a missing flag would read as true here.
    EXPECT_FALSE(kv.getBoolForKey("SpineDataFlag_" + m_dir + "Fish.atlas", true));
    EXPECT_TRUE(logged(m_dir + "Fish.atlas"));
    eng::trace::clearMemory();
    eng::SkeletonAnimation* again = build("Fish");
    EXPECT_TRUE(again->hasData());
    EXPECT_EQ(countLogs(" Created From File "), 1);
}

// The stored flag alone is not enough to use the cache; without data in the table the file is
// parsed again.
TEST_F(SkeletonCacheTest, StaleFlagWithoutDataInThisProcessParsesAgain) {
    build("Fish");
    clearSkeletonCacheForTests();  // a new process that did not launch (flag still true)
    eng::trace::clearMemory();
    eng::SkeletonAnimation* node = build("Fish");
    EXPECT_TRUE(node->hasData());
    EXPECT_EQ(countLogs(" Created From File "), 1);
}

// A failed parse still returns a node, but one without data, and takes no slot, so the next good
// file gets number 1.
TEST_F(SkeletonCacheTest, UnreadableSkeletonIsNotRegistered) {
    eng::SkeletonAnimation* node = build("Nothing");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->hasData());
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    EXPECT_FALSE(kv.getBoolForKey("SpineDataFlag_" + m_dir + "Nothing.atlas"));
    EXPECT_EQ(kv.getIntegerForKey("SpineIndex"), 1);
    // the good one still gets the first slot
    build("Fish");
    EXPECT_EQ(kv.getIntegerForKey("SpineDataIndexNumber_" + m_dir + "Fish.atlas"), 1);
}

TEST_F(SkeletonCacheTest, AtMostAHundredFilesAreKept) {
    build("Fish");
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    // Only the stored counter is moved. "Last" takes slot 100 and pushes it to 101, which is past
    // the limit, so "Extra" is parsed without a flag or a slot.
    kv.setIntegerForKey("SpineIndex", 100);  // as if 99 files were in the table
    writeSkeleton("Last");
    writeSkeleton("Extra");
    eng::trace::clearMemory();
    EXPECT_TRUE(build("Last")->hasData());
    EXPECT_EQ(kv.getIntegerForKey("SpineDataIndexNumber_" + m_dir + "Last.atlas"), 100);
    EXPECT_TRUE(build("Extra")->hasData());  // built, but not kept
    EXPECT_FALSE(kv.getBoolForKey("SpineDataFlag_" + m_dir + "Extra.atlas"));
    EXPECT_EQ(kv.getIntegerForKey("SpineIndex"), 101);
    EXPECT_TRUE(build("Last")->hasData());
    // The one cache hit is the second build of "Last", which shows that the last slot can be read
    // back.
    EXPECT_EQ(countLogs(" Created From Cache Animations "), 1);
}
