// The design mapped onto frames of any pixel size: stretched (the device surface) or
// letterboxed at 3:4 (the desktop), drawn at the frame's own pixels, touches mapped back.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/render/Viewport.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using namespace eng;

namespace {

constexpr Size kDesign{768, 1024};

struct ViewportCase {
    int w, h;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    PixelRect area;  // where the design lands, top-left origin
};

class ViewportMapping : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ViewportMapping, PlacesTheDesignAndMapsPointsBothWays) {
    const ViewportCase& c = GetParam();
    const Viewport v(kDesign, c.w, c.h, c.policy);
    EXPECT_FLOAT_EQ(v.scaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(v.scaleY(), c.scaleY);
    EXPECT_EQ(v.designArea(), c.area);
    // The design's corners land on the corners of its area (within the half pixel rounding).
    const Vec2 topLeft = v.designToView(Vec2(0, kDesign.height)), bottomRight = v.designToView(Vec2(kDesign.width, 0));
    EXPECT_NEAR(topLeft.x, c.area.x, 0.5);
    EXPECT_NEAR(topLeft.y, c.area.y, 0.5);
    EXPECT_NEAR(bottomRight.x, c.area.right(), 0.5);
    EXPECT_NEAR(bottomRight.y, c.area.bottom(), 0.5);
    const Vec2 p = v.viewToDesign(v.designToView(Vec2(100, 900)));
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 900, 1e-3);
    // The target transform agrees with the view mapping (it only flips y).
    const Vec2 t = v.designToTarget().apply(Vec2(100, 900));
    EXPECT_NEAR(t.x, v.designToView(Vec2(100, 900)).x, 1e-3);
    EXPECT_NEAR(float(c.h) - t.y, v.designToView(Vec2(100, 900)).y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ViewportMapping,
    ::testing::Values(ViewportCase{768, 1024, ResolutionPolicy::ShowAll, 1, 1, {0, 0, 768, 1024}},
                      ViewportCase{1536, 2048, ResolutionPolicy::ShowAll, 2, 2, {0, 0, 1536, 2048}},
                      // wider than 3:4: bars left and right, on whole pixels
                      ViewportCase{1001, 1024, ResolutionPolicy::ShowAll, 1, 1, {116, 0, 768, 1024}},
                      // taller than 3:4: bars above and below
                      ViewportCase{768, 1100, ResolutionPolicy::ShowAll, 1, 1, {0, 38, 768, 1024}},
                      ViewportCase{2048, 2732, ResolutionPolicy::ShowAll, 2.66666675f, 2.66666675f, {0, 1, 2048, 2731}},
                      // stretched: no bars, each axis its own scale
                      ViewportCase{1536, 1024, ResolutionPolicy::ExactFit, 2, 1, {0, 0, 1536, 1024}}));

class FrameSizeTest : public gdtest::HarnessTest {
protected:
    // A scene that is red over the whole design rectangle.
    void runRedScene() {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
        h.run(s);
    }
};

TEST_F(FrameSizeTest, FramesAreDrawnAtTheFrameSizeWithBarsOutsideTheDesign) {
    Director& d = Director::getInstance();
    d.setResolutionPolicy(ResolutionPolicy::ShowAll);
    d.setFrameSize(1100, 1024);  // 166 px of bars on each side
    runRedScene();
    const FrameDamage& damage = d.drawFrame();
    Texture* fb = d.getFramebuffer();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->getPixelsWide(), 1100);
    EXPECT_EQ(fb->getPixelsHigh(), 1024);
    EXPECT_EQ(fb->pixelAt(165, 500), 0xFF000000u);
    EXPECT_EQ(fb->pixelAt(166, 500), 0xFFFF0000u);
    EXPECT_EQ(fb->pixelAt(933, 500), 0xFFFF0000u);
    EXPECT_EQ(fb->pixelAt(934, 500), 0xFF000000u);
    // A new framebuffer is reported whole.
    EXPECT_TRUE(damage.changed);
    ASSERT_EQ(damage.rects.size(), 1u);
    EXPECT_EQ(damage.rects[0], (PixelRect{0, 0, 1100, 1024}));
    // A touch on the bar is outside the design; one on the picture lands where it is drawn.
    EXPECT_LT(d.convertToGL(Vec2(100, 500)).x, 0);
    const Vec2 inside = d.convertToGL(Vec2(166 + 384, 1024 - 300));
    EXPECT_NEAR(inside.x, 384, 1e-3);
    EXPECT_NEAR(inside.y, 300, 1e-3);
}

// Pictures parked beyond the design's edges (hint boards waiting to slide in, props wider than
// the screen) are cut off at the design area: the bars stay black, on the first frame and when
// only what moved is redrawn.
TEST_F(FrameSizeTest, NothingOutsideTheDesignIsDrawnOnTheBars) {
    struct Frame {
        int w, h;
    };
    for (const Frame f : {Frame{1536, 900}, Frame{900, 1536}}) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        Director& d = Director::getInstance();
        d.setResolutionPolicy(ResolutionPolicy::ShowAll);
        d.setFrameSize(float(f.w), float(f.h));
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
        // One white picture astride each edge of the design, half in and half out.
        std::vector<Sprite*> parked;
        for (const Vec2 at : {Vec2(0, 512), Vec2(768, 512), Vec2(384, 0), Vec2(384, 1024)}) {
            Sprite* p = Sprite::createWithTexture(
                Texture::createWithPixels(400, 400, std::vector<uint32_t>(400 * 400, 0xFFFFFFFFu)));
            p->setPosition(at);
            s->addChild(p);
            parked.push_back(p);
        }
        h.run(s);
        const PixelRect area = d.getViewport().designArea();
        auto barsAreBlack = [&] {
            Texture* fb = d.getFramebuffer();
            int lit = 0, insideWhite = 0;
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) {
                    const bool inside = x >= area.x && x < area.right() && y >= area.y && y < area.bottom();
                    const uint32_t p = fb->pixelAt(x, y);
                    if (!inside && p != 0xFF000000u) ++lit;
                    if (inside && p == 0xFFFFFFFFu) ++insideWhite;
                }
            EXPECT_GT(insideWhite, 0) << "the pictures are drawn inside the design";
            return lit;
        };
        d.drawFrame();
        EXPECT_EQ(barsAreBlack(), 0) << "first frame";
        for (Sprite* p : parked) p->setPosition(p->getPosition() + Vec2(7, 5));  // redrawn in pieces
        EXPECT_TRUE(d.drawFrame().changed);
        EXPECT_EQ(barsAreBlack(), 0) << "after a move";
        h.reset();
    }
}

TEST_F(FrameSizeTest, ANewFrameSizeGivesANewFramebufferAtTheNextFrame) {
    Director& d = Director::getInstance();
    d.setResolutionPolicy(ResolutionPolicy::ShowAll);
    runRedScene();
    d.drawFrame();
    ASSERT_EQ(d.getFramebuffer()->getPixelsWide(), 768);
    d.setFrameSize(1536, 2048);  // the window was enlarged
    const FrameDamage& damage = d.drawFrame();
    Texture* fb = d.getFramebuffer();
    EXPECT_EQ(fb->getPixelsWide(), 1536);
    EXPECT_EQ(fb->getPixelsHigh(), 2048);
    EXPECT_EQ(fb->pixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(fb->pixelAt(1535, 2047), 0xFFFF0000u);
    ASSERT_EQ(damage.rects.size(), 1u);
    EXPECT_EQ(damage.rects[0], (PixelRect{0, 0, 1536, 2048}));
}

TEST_F(FrameSizeTest, TheRoundFadeCircleIsCentredOnTheLetterboxedPicture) {
    Director& d = Director::getInstance();
    d.setResolutionPolicy(ResolutionPolicy::ShowAll);
    d.setFrameSize(1536, 2048);
    runRedScene();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B{0, 255, 0, 255}));
    d.replaceScene(TransitionRoundFade::create(1.0f, next));
    h.step(45);  // three quarters: radius half the half-diagonal, 640 px at twice the design size
    d.drawFrame();
    Texture* fb = d.getFramebuffer();
    EXPECT_EQ(fb->pixelAt(768, 1024), 0xFF00FF00u);
    EXPECT_EQ(fb->pixelAt(768, 1024 - 600), 0xFF00FF00u);
    EXPECT_EQ(fb->pixelAt(768, 1024 - 680), 0xFF000000u);
}

}  // namespace
