// The host contract: what installing a host sets up, when a host hears of committed storage,
// and the one frame every host runs.
#include "engine/platform/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

// A minimal host that counts storage commits, so a test can tell exactly which calls reached it.
class CountingHost final : public eng::Host {
public:
    explicit CountingHost(std::string writable) : m_writable(std::move(writable)) {}
    std::vector<std::string> assetFolders() const override { return {GD_TEST_ASSETS}; }
    std::string writableFolder() const override { return m_writable; }
    // Offering no audio engine makes the install fall back on its own, which the first test checks
    // by playing an effect.
    std::unique_ptr<eng::AudioEngine> createAudio() override { return nullptr; }
    void storageCommitted() override { ++commits; }
    int commits = 0;

private:
    std::string m_writable;
};

// The key-value store is a single shared instance, so it is closed after each test rather than
// left open on that test's file.
class HostTest : public gdtest::HarnessTest {
protected:
    void TearDown() override { eng::KeyValueStore::getInstance().close(); }
    std::string folder() const { return h.writablePath() + "host/"; }
};

TEST_F(HostTest, InstallingSetsTheFoldersAndASoundBackend) {
    // Both gaps are deliberate: the install must add the slash and create the directory, as the
    // checks below expect.
    CountingHost host(folder() + "deeper");  // no trailing slash, not there yet
    eng::installHost(host);
    EXPECT_EQ(eng::currentHost(), &host);
    const eng::FileUtils& files = eng::FileUtils::instance();
    EXPECT_TRUE(files.isFileExist("Tap Button.mp3"));  // found in the host's asset folder
    EXPECT_EQ(files.getWritablePath(), folder() + "deeper/");
    EXPECT_TRUE(fs::is_directory(folder() + "deeper"));
    // No sound device: the recording backend still hands out ids.
    EXPECT_NE(eng::AudioEngine::getInstance().playEffect("Tap Button.mp3"), 0u);
}

TEST_F(HostTest, TheHostHearsOfEachCommitAndOfNothingElse) {
    CountingHost host(folder());
    eng::installHost(host);
    eng::FileUtils& files = eng::FileUtils::instance();
    ASSERT_TRUE(files.writeToWritableFolder("paint_Save.png", {1, 2, 3}));
    EXPECT_EQ(host.commits, 1);
    // A refused name writes nothing, so the count must stay at 1.
    EXPECT_FALSE(files.writeToWritableFolder("../outside.png", {1}));
    EXPECT_EQ(host.commits, 1);

    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    ASSERT_TRUE(kv.open(folder() + "settings.sqlite"));
    // The change is only pending here; the flush below commits it and raises the count from 1 to
    // 2.
    kv.setIntegerForKey("MyMultiLanguageID", 3);
    EXPECT_EQ(host.commits, 1);  // not yet committed
    kv.flush();
    EXPECT_EQ(host.commits, 2);
    kv.flush();  // nothing pending
    EXPECT_EQ(host.commits, 2);
}

TEST_F(HostTest, AHostThatIsGoneIsNotCalled) {
    {
        CountingHost host(folder());
        eng::installHost(host);
    }
    // The host died at the end of the block without being uninstalled by hand, so its destruction
    // must have cleared the pointer. The write below would otherwise call into a dead object.
    EXPECT_EQ(eng::currentHost(), nullptr);
    EXPECT_TRUE(eng::FileUtils::instance().writeToWritableFolder("paint_Save1.png", {7}));
}

TEST_F(HostTest, AFrameAdvancesTheClockAndGivesTheFrameOnlyWhenDrawn) {
    eng::Director& director = eng::Director::getInstance();
    director.runWithScene(eng::Scene::create());
    const double before = director.getTotalTime();
    // Without drawing there is no texture to hand out, yet the time still has to pass.
    EXPECT_EQ(eng::runHostFrame(gdtest::kFrame, false), nullptr);
    const eng::Texture* frame = eng::runHostFrame(gdtest::kFrame, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, director.getFramebuffer());
    EXPECT_GT(frame->getPixelsWide(), 0);
    // Two frames are expected because the undrawn one counts as well.
    EXPECT_NEAR(director.getTotalTime() - before, 2.0 * gdtest::kFrame, 1e-6);
}

}  // namespace
