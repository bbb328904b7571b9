#include "engine/fx/Skeleton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/fx/SkeletonData.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/SkeletonTestFiles.h"

namespace fs = std::filesystem;
using eng::SkeletonAnimation;

namespace {

// Keeps the quads it is asked to draw.
class QuadRecorder : public eng::Renderer {
public:
    int width() const override { return 768; }
    int height() const override { return 1024; }
    void clear(const eng::Color4F&) override {}
    void drawQuad(const eng::Quad& q) override { quads.push_back(q); }
    eng::Texture* target() const override { return nullptr; }
    void applyCircleMask(eng::Vec2, float) override {}
    std::vector<eng::Quad> quads;
};

class SkeletonNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gd_skelnode_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "Fish.atlas") << gdtest::kFishAtlas;
        std::ofstream(dir / "Fish.json") << gdtest::kFishJson;
        // The body's region (0,0 100x50): red in its top half, blue in its bottom half.
        std::vector<uint32_t> pixels(256 * 128, 0xFF336699u);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) pixels[size_t(y) * 256 + size_t(x)] = y < 25 ? 0xFFFF0000u : 0xFF0000FFu;
        auto png = eng::image::encodePNG(256, 128, pixels.data());
        std::ofstream(dir / "Fish.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        eng::FileUtils::instance().setAssetPaths({dir.string()});
        eng::setLogToStderr(false);
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
        data = eng::loadSkeletonData("Fish.json", "Fish.atlas", 1);
        ASSERT_TRUE(data);
        fish = eng::RefPtr<SkeletonAnimation>(SkeletonAnimation::createWithData(data));
    }
    void TearDown() override {
        fish = nullptr;
        eng::AutoreleasePool::instance().drain();
        eng::TextureCache::instance().removeAllTextures();
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
        eng::setLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string current(int track) const { return fish->getCurrentAnimation(track); }

    fs::path dir;
    std::shared_ptr<eng::SkeletonData> data;
    eng::RefPtr<SkeletonAnimation> fish;
};

TEST_F(SkeletonNodeTest, AddAnimationQueuesBehindTheTracksCurrentEntry) {
    ASSERT_TRUE(fish->setAnimation(0, "Idle", true));
    ASSERT_TRUE(fish->addAnimation(1, "Swim", false));         // empty track: starts now
    ASSERT_TRUE(fish->addAnimation(1, "Turn", false, 0.25f));  // after Swim (1 s) + 0.25 s
    EXPECT_FALSE(fish->addAnimation(1, "Fly", false));
    EXPECT_EQ(current(1), "Swim");
    EXPECT_EQ(fish->queuedCount(1), 1u);

    fish->update(0.5f);
    EXPECT_EQ(current(1), "Swim");
    fish->update(0.6f);  // 1.1 s: Swim is over, Turn still waits for its delay
    EXPECT_EQ(current(1), "Swim");
    fish->update(0.2f);  // 1.3 s
    EXPECT_EQ(current(1), "Turn");
    EXPECT_EQ(fish->queuedCount(1), 0u);
    fish->update(0.5f);  // Turn (0.5 s, not looping) ended with nothing after it
    EXPECT_EQ(current(1), "");
    EXPECT_EQ(current(0), "Idle") << "a looping entry plays on";

    // Behind a looping entry, the next one starts at the end of the loop in progress.
    // Idle is 1.8 s into its first 2 s loop.
    ASSERT_TRUE(fish->addAnimation(0, "Swim", false));
    fish->update(0.1f);
    EXPECT_EQ(current(0), "Idle");
    fish->update(0.15f);
    EXPECT_EQ(current(0), "Swim");

    // setAnimation replaces the whole queue; a delay on an empty track waits before it plays.
    fish->addAnimation(0, "Turn", false);
    ASSERT_TRUE(fish->setAnimation(0, "Idle", true));
    EXPECT_EQ(fish->queuedCount(0), 0u);
    fish->addAnimation(2, "Turn", false, 0.5f);
    EXPECT_EQ(current(2), "");
    fish->update(0.6f);
    EXPECT_EQ(current(2), "Turn");
    fish->clearTracks();
    EXPECT_EQ(current(0), "");
}

TEST_F(SkeletonNodeTest, HigherTracksApplyOverLowerOnes) {
    fish->setAnimation(0, "Idle", true);
    fish->update(1.0f);  // Idle at 1 s: the body is 10 higher
    auto body = fish->boneWorldTransform("body");
    EXPECT_FLOAT_EQ(body.tx, 10);
    EXPECT_FLOAT_EQ(body.ty, 30);

    fish->setAnimation(1, "Swim", false);
    fish->update(0.5f);  // Idle at 1.5 s (body +5), Swim at 0.5 s (body scale x 1.5, tail 15 degrees)
    body = fish->boneWorldTransform("body");
    EXPECT_FLOAT_EQ(body.ty, 25);
    EXPECT_FLOAT_EQ(body.a, 1.5f);
    auto tail = fish->boneWorldTransform("tail");
    EXPECT_FLOAT_EQ(tail.tx, 10 - 1.5f * 50);
    EXPECT_FLOAT_EQ(tail.ty, 25);
    // Counter-clockwise: the tail's x axis turns up.
    eng::Vec2 tip = tail.apply(eng::Vec2(10, 0));
    EXPECT_NEAR(tip.x - tail.tx, 1.5f * 10 * std::cos(15 * M_PI / 180), 1e-4);
    EXPECT_NEAR(tip.y - tail.ty, 10 * std::sin(15 * M_PI / 180), 1e-4);

    // A track above that keys the tail too wins over Swim.
    fish->setAnimation(3, "Turn", true);
    fish->update(0.1f);
    tail = fish->boneWorldTransform("tail");
    tip = tail.apply(eng::Vec2(10, 0));
    EXPECT_NEAR(tip.x - tail.tx, 0, 1e-4);
    EXPECT_GT(tip.y - tail.ty, 9.9);
}

TEST_F(SkeletonNodeTest, DrawsEachSlotsRegionInDrawOrder) {
    QuadRecorder recorder;
    fish->setOpacity(200);
    fish->draw(recorder, eng::AffineTransform::translation(100, 200), 128);
    ASSERT_EQ(recorder.quads.size(), 2u);
    const eng::Quad& tailQuad = recorder.quads[0];  // "tail" comes first among the slots
    const eng::Quad& bodyQuad = recorder.quads[1];
    ASSERT_NE(bodyQuad.texture, nullptr);
    EXPECT_FALSE(bodyQuad.texture->isPlaceholder());
    EXPECT_EQ(bodyQuad.texRect, eng::Rect(0, 0, 100, 50));
    EXPECT_EQ(tailQuad.texRect, eng::Rect(100, 0, 40, 40));
    EXPECT_EQ(bodyQuad.opacity, 128);
    // The body's region is centred on its bone: (10, 20) in the node, (110, 220) on screen.
    eng::Vec2 centre = bodyQuad.transform.apply(eng::Vec2(50, 25));
    EXPECT_FLOAT_EQ(centre.x, 110);
    EXPECT_FLOAT_EQ(centre.y, 220);
    eng::Vec2 corner = bodyQuad.transform.apply(eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(corner.x, 60);
    EXPECT_FLOAT_EQ(corner.y, 195);
    // The tail's attachment sits 20 left of the tail bone (-50 from the body).
    centre = tailQuad.transform.apply(eng::Vec2(20, 20));
    EXPECT_FLOAT_EQ(centre.x, 100 + 10 - 50 - 20);
    EXPECT_FLOAT_EQ(centre.y, 220);
}

TEST_F(SkeletonNodeTest, RegionsLandUprightOnTheCanvas) {
    eng::RefPtr<eng::Texture> canvas(eng::Texture::createWithPixels(200, 200, std::vector<uint32_t>(200 * 200, 0)));
    auto renderer = eng::createPixmanRenderer(canvas.get());
    fish->draw(*renderer, eng::AffineTransform::translation(90, 80), 255);
    // The body's centre is at (100, 100) in design units (y up); pixel rows count from the top.
    auto at = [&](float x, float y) { return canvas->pixelAt(int(x), 200 - 1 - int(y)); };
    EXPECT_EQ(at(100, 110), 0xFFFF0000u) << "the region's top half is drawn above the bone";
    EXPECT_EQ(at(100, 90), 0xFF0000FFu);
    EXPECT_EQ(at(100, 130), 0u) << "nothing beyond the body's 50 units of height";
    EXPECT_EQ(at(100 - 50 - 20, 100), 0xFF336699u) << "the tail, left of the body";
}

TEST_F(SkeletonNodeTest, SharedDataOutlivesTheNodesThatUseIt) {
    std::weak_ptr<eng::SkeletonData> watch = data;
    {
        eng::RefPtr<SkeletonAnimation> other(SkeletonAnimation::createWithData(data));
        EXPECT_EQ(other->getData(), data.get());
        fish = nullptr;
        other = nullptr;
        eng::AutoreleasePool::instance().drain();
    }
    EXPECT_FALSE(watch.expired()) << "the cache still owns it";
    EXPECT_EQ(data->bones.size(), 3u);
}

TEST_F(SkeletonNodeTest, MissingFilesGiveANodeWithoutData) {
    eng::trace::clearMemory();
    eng::RefPtr<SkeletonAnimation> lost(SkeletonAnimation::createWithFile("Gone.json", "Gone.atlas"));
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->hasData());
    EXPECT_FALSE(lost->setAnimation(0, "Idle", true));
    EXPECT_FALSE(lost->addAnimation(0, "Idle", true));
    lost->update(0.1f);
    QuadRecorder recorder;
    lost->draw(recorder, eng::AffineTransform::identity(), 255);
    EXPECT_TRUE(recorder.quads.empty());
    bool logged = false;
    for (const auto& l : eng::trace::memoryLines())
        if (l.find("Error reading atlas file.") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}

}  // namespace
