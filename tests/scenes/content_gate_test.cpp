// A host still downloading content (the browser page) holds the splash and the story card until
// the next screen's pictures and sounds are in, and lets the game go on the moment they are;
// the card asks for its level's content as soon as it shows.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "scenes/NavFixture.h"
#include "scenes/SplashActivity.h"
#include "scenes/Story_view.h"

namespace {

// A host whose content arrives when the test says so; it keeps every question it was asked.
class DownloadingHost final : public eng::Host {
public:
    std::vector<std::string> assetFolders() const override { return m_assets; }
    std::string writableFolder() const override { return m_writable; }
    std::unique_ptr<eng::AudioEngine> createAudio() override { return nullptr; }
    bool contentReady(const std::string& group, bool needed) override {
        asked.emplace_back(group, needed);
        return ready;
    }

    bool ready = false;
    std::vector<std::pair<std::string, bool>> asked;

private:
    std::vector<std::string> m_assets = eng::FileUtils::instance().getAssetPaths();
    std::string m_writable = eng::FileUtils::instance().getWritablePath();
};

eng::Vec2 centreInWorld(eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

class ContentGateTest : public navtest::NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        owned = std::make_unique<DownloadingHost>();
        host = owned.get();
        eng::installHost(*host);
    }
    void TearDown() override {
        owned.reset();  // unregisters before the harness goes
        NavTest::TearDown();
    }
    void tapAt(eng::Node* node) {
        const eng::Vec2 p = centreInWorld(node);
        tap(p.x, p.y);
    }
    size_t waits(const std::string& group) const {
        size_t n = 0;
        for (const auto& [g, needed] : host->asked) n += g == group && needed;
        return n;
    }

    std::unique_ptr<DownloadingHost> owned;
    DownloadingHost* host = nullptr;
};

TEST_F(ContentGateTest, SplashWaitsForTheTitleScreensThenOpensThemAtOnce) {
    start(SplashActivity::scene());
    auto* splash = layer<SplashActivity>();
    ASSERT_NE(splash, nullptr);
    tapAt(splash->getPlay());
    wait(3.0);
    EXPECT_EQ(runningName(), "SplashActivity");
    EXPECT_GE(waits("title"), 20u) << "the splash keeps asking while it waits";
    host->ready = true;
    const double arrived = now();
    wait(0.2);
    EXPECT_EQ(runningName(), "Main_Screen");
    auto opened = events("scene", "name", "Main_Screen");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_LE(opened[0]["t"].get<double>() - arrived, 0.12);
    // Once in, it is not asked for again: the step ran once.
    const size_t asked = host->asked.size();
    wait(1.0);
    EXPECT_EQ(host->asked.size(), asked);
}

TEST_F(ContentGateTest, StoryAsksForItsLevelAheadAndHoldsNextUntilItIsIn) {
    Which_level = 3;
    start(Story_view::scene());
    auto* story = layer<Story_view>();
    ASSERT_NE(story, nullptr);
    ASSERT_FALSE(host->asked.empty());
    EXPECT_EQ(host->asked.front(), std::make_pair(std::string("face"), false)) << "asked for ahead of need";
    tapAt(story->getNextButton());
    wait(1.0 + 1.5 + 2.0);
    EXPECT_EQ(runningName(), "Story_view") << "no treatment without its pictures";
    EXPECT_GE(waits("face"), 20u);
    host->ready = true;
    const double arrived = now();
    wait(0.12 + 1.5 + 0.05);
    EXPECT_EQ(runningName(), "Face_Spa");
    auto opened = events("scene", "name", "Face_Spa");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NEAR(opened[0]["t"].get<double>() - arrived, 1.5, 0.12);
}

}  // namespace
