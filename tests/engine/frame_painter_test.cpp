// Damage tracking: what the director reports and redraws after each kind of change.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/render/Viewport.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using namespace eng;

namespace {

Texture* solid(int w, int h, uint32_t argb) {
    return Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb));
}

bool covers(const FrameDamage& d, int x, int y) {
    for (const PixelRect& r : d.rects)
        if (x >= r.x && x < r.right() && y >= r.y && y < r.bottom()) return true;
    return false;
}

class FramePainterTest : public gdtest::HarnessTest {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{20, 40, 60, 255}));
        sprite = Sprite::createWithTexture(solid(40, 40, 0xFFFF0000u));
        sprite->setPosition(100, 924);  // centre 100 px from the left and the top
        scene->addChild(sprite);
        h.run(scene);
        h.step(1, true);  // the first frame is drawn whole
    }
    const FrameDamage& draw() { return Director::getInstance().drawFrame(); }
    uint32_t pixel(int x, int y) { return Director::getInstance().getFramebuffer()->pixelAt(x, y); }
    Sprite* sprite = nullptr;
};

TEST_F(FramePainterTest, AnUnchangedFrameDrawsAndReportsNothing) {
    Texture* fb = Director::getInstance().getFramebuffer();
    const uint64_t before = fb->generation();
    const FrameDamage& d = draw();
    EXPECT_FALSE(d.changed);
    EXPECT_TRUE(d.rects.empty());
    EXPECT_EQ(fb->generation(), before);
    // Setting a value to what it already is changes nothing either.
    sprite->setPosition(sprite->getPosition());
    sprite->setOpacity(255);
    EXPECT_FALSE(draw().changed);
}

TEST_F(FramePainterTest, AMovedSpriteRedrawsItsOldAndNewPlaceOnly) {
    sprite->setPosition(600, 124);  // to 600 px from the left, 900 from the top
    const FrameDamage& d = draw();
    EXPECT_TRUE(d.changed);
    EXPECT_TRUE(covers(d, 100, 100));
    EXPECT_TRUE(covers(d, 600, 900));
    EXPECT_FALSE(covers(d, 400, 500));
    EXPECT_EQ(pixel(100, 100), 0xFF14283Cu);  // the background is back
    EXPECT_EQ(pixel(600, 900), 0xFFFF0000u);
}

TEST_F(FramePainterTest, ChangesThatDrawDifferentlyAreRedrawn) {
    struct Change {
        const char* what;
        std::function<void(Sprite*)> apply;
        uint32_t expected;  // at the sprite's centre afterwards
    };
    const Change changes[] = {
        {"hidden", [](Sprite* s) { s->setVisible(false); }, 0xFF14283Cu},
        {"shown again", [](Sprite* s) { s->setVisible(true); }, 0xFFFF0000u},
        {"tinted",
         [](Sprite* s) {
             s->setColor(Color3B{0, 255, 0});
         },
         0xFF000000u},
        {"new picture", [](Sprite* s) { s->setTexture(solid(40, 40, 0xFF0000FFu)); }, 0xFF000000u},
        {"removed", [](Sprite* s) { s->removeFromParent(); }, 0xFF14283Cu},
    };
    for (const Change& c : changes) {
        c.apply(sprite);
        const FrameDamage& d = draw();
        EXPECT_TRUE(d.changed) << c.what;
        EXPECT_TRUE(covers(d, 100, 100)) << c.what;
        EXPECT_FALSE(covers(d, 400, 500)) << c.what;
        EXPECT_EQ(pixel(100, 100), c.expected) << c.what;
    }
}

TEST_F(FramePainterTest, PaintingIntoAShownCanvasRedrawsTheCanvas) {
    RenderTexture* canvas = RenderTexture::create(64, 64);
    canvas->setPosition(500, 300);  // covers x 468..532, y from the top 692..756
    Director::getInstance().getRunningScene()->addChild(canvas);
    draw();
    EXPECT_FALSE(draw().changed);
    canvas->begin();
    canvas->clear(1, 1, 1, 1);
    canvas->end();
    const FrameDamage& d = draw();
    EXPECT_TRUE(covers(d, 500, 724));
    EXPECT_FALSE(covers(d, 100, 100));
    EXPECT_EQ(pixel(500, 724), 0xFFFFFFFFu);
}

// A large picture that is half transparent everywhere is blended over what is under it, never
// taken for an opaque one that replaces it (or hides it from the clear), whether the frame is
// drawn whole or only where something changed under it.
TEST_F(FramePainterTest, ALargeTranslucentPictureBlendsInAWholeAndADamagedRedraw) {
    Scene* scene = Scene::create();  // no backdrop: the frame's black clear is under everything
    Sprite* red = Sprite::createWithTexture(solid(40, 40, 0xFFFF0000u));
    red->setPosition(300, 624);  // centre 300 px from the left, 400 from the top
    scene->addChild(red);
    Sprite* veil = Sprite::createWithTexture(solid(400, 400, 0x80008000u));  // green at half
    veil->setPosition(384, 512);  // covers x 184..584, y 312..712 from the top
    scene->addChild(veil);
    h.run(scene);
    const uint32_t overBlack = 0xFF008000u, overRed = 0xFF7F8000u;
    auto near = [](uint32_t got, uint32_t want) {
        for (int s : {24, 16, 8, 0})
            if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 1) return false;
        return true;
    };
    Director& d = Director::getInstance();
    for (int whole = 0; whole < 2; ++whole) {  // twice: the second over a frame already drawn
        d.invalidateFrame();
        draw();
        EXPECT_PRED2(near, pixel(400, 500), overBlack) << "whole redraw " << whole;
        EXPECT_PRED2(near, pixel(300, 400), overRed) << "whole redraw " << whole;
    }
    // The red square moves under the veil: where it was and where it is are redrawn.
    red->setPosition(480, 424);  // centre 480 px from the left, 600 from the top
    const FrameDamage& damage = draw();
    ASSERT_TRUE(covers(damage, 300, 400));
    EXPECT_FALSE(covers(damage, 700, 900));
    EXPECT_PRED2(near, pixel(300, 400), overBlack);
    EXPECT_PRED2(near, pixel(480, 600), overRed);
    EXPECT_PRED2(near, pixel(400, 500), overBlack);
}

// The edges of what moves: pictures at places and scales that are no whole number of pixels,
// moving by fractions of one, turned, translucent and opaque (a large opaque one hides what is
// under it), on a letterboxed frame; each frame redrawn where it changed equals it drawn whole.
TEST_F(FramePainterTest, PicturesMovingByFractionsOfAPixelRedrawLikeAWholeFrame) {
    Director& d = Director::getInstance();
    d.setResolutionPolicy(ResolutionPolicy::ShowAll);
    d.setFrameSize(1000, 1100);
    std::vector<uint32_t> px(160 * 150);
    for (int i = 0; i < 160 * 150; ++i) px[size_t(i)] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    RefPtr<Texture> art(Texture::createWithPixels(160, 150, std::move(px)));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{20, 40, 60, 255}));
    Sprite* wall = Sprite::createWithTexture(art.get());  // opaque and large: it hides what is under it
    wall->setScale(1.13f, 0.91f);
    scene->addChild(wall);
    struct Mover {
        Sprite* sprite;
        Vec2 from, step;
    };
    std::vector<Mover> movers;
    auto add = [&](Texture* t, Vec2 from, Vec2 step, float rotation, uint8_t opacity, int z) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setRotation(rotation);
        s->setOpacity(opacity);
        scene->addChild(s, z);
        movers.push_back({s, from, step});
    };
    // Each kind of piece moving each way, across the wall's edges and the tiles' edges.
    for (int k = 0; k < 8; ++k) {
        const Vec2 step(k & 1 ? 0.61f + 0.1f * float(k) : -0.57f - 0.1f * float(k), k & 2 ? 0.43f : -0.71f);
        const Vec2 from(260.3f + 37.1f * float(k), 380.6f + 29.3f * float(k));
        switch (k % 4) {
        case 0: add(solid(30, 30, 0x80804020u), from, step, 0, 255, 1); break;   // translucent
        case 1: add(solid(21, 17, 0xFF20C040u), from, step, 0, 255, 1); break;   // opaque, small
        case 2: add(solid(40, 12, 0xFFFFFF00u), from, step, 17, 255, 1); break;  // turned
        case 3: add(solid(25, 25, 0xFFFF00FFu), from, step, 0, 160, -1); break;  // faded, under the wall
        }
    }
    // Parts of a picture that are no whole number of texels, enlarged, one flipped: the renderer
    // rounds each to whole texels, so it reaches most of a texel (2.4 px here) past its
    // rectangle.
    for (int k = 0; k < 3; ++k) {
        Sprite* part = Sprite::createWithTexture(art.get());
        part->setTextureRect(Rect(10.4f, 20.4f, 20.2f, 14.2f));
        part->setFlippedX(k == 1);
        part->setScale(2.8f);
        scene->addChild(part, 2);
        movers.push_back({part,
                          {200.2f + 90.0f * float(k), 300.7f + 40.0f * float(k)},
                          {k == 2 ? -0.31f : 0.53f, k == 0 ? -0.41f : 0.47f}});
    }
    h.run(scene);
    RefPtr<Texture> whole(solid(1000, 1100, 0));
    std::unique_ptr<Renderer> r = createPixmanRenderer(whole.get());
    for (int frame = 0; frame < 240; ++frame) {
        const float there = float(frame < 120 ? frame : 240 - frame);  // right, then back
        wall->setPosition(380.2f + 0.37f * there, 480.7f - 0.23f * float(frame));
        for (Mover& m : movers) m.sprite->setPosition(m.from + m.step * float(frame));
        const FrameDamage& damage = draw();
        long long area = 0;
        for (const PixelRect& dr : damage.rects) area += dr.area();
        if (frame > 0) {
            EXPECT_LT(area, 1000 * 1100 / 4) << "frame " << frame;  // redrawn in pieces
        }
        const Viewport v = d.getViewport();
        r->setClip(nullptr);
        r->clear(Color4F{0, 0, 0, 1});
        const PixelRect design = v.designArea();
        r->setClip(&design);
        scene->visit(*r, v.designToTarget(), 255);
        const uint32_t* got = d.getFramebuffer()->data();
        long differ = 0;
        for (size_t i = 0; i < size_t(1000) * 1100; ++i) differ += got[i] != whole->data()[i];
        ASSERT_EQ(differ, 0) << "frame " << frame;
    }
}

TEST_F(FramePainterTest, AStrokeOnAShownCanvasRedrawsOnlyAroundTheStroke) {
    // A canvas of 256 x 256 shown at twice its size (512 x 512 px of the frame), mirrored one
    // way and then the other: each stamp redraws about its own 8 x 8 texels, placed mirrored,
    // and the result equals a full redraw.
    for (const bool flip : {false, true}) {
        RenderTexture* canvas = RenderTexture::create(256, 256);
        canvas->setPosition(384, 512);  // covers x 128..640, y from the top 256..768
        canvas->setScale(2);
        canvas->getSprite()->setFlippedX(flip);
        canvas->getSprite()->setFlippedY(flip);
        Director::getInstance().getRunningScene()->addChild(canvas);
        draw();
        Sprite* brush = Sprite::createWithTexture(solid(8, 8, 0xFF00FF00u));
        brush->retain();
        // Texel (40..48, 40..48) from the canvas's top-left: frame x 208..224, y 336..352, or
        // mirrored x 544..560, y 672..688.
        brush->setPosition(44, 256 - 44);
        canvas->begin();
        brush->visit();
        canvas->end();
        const FrameDamage& d = draw();
        long long area = 0;
        for (const PixelRect& r : d.rects) area += r.area();
        const int x = flip ? 552 : 216, y = flip ? 680 : 344;
        EXPECT_TRUE(covers(d, x, y)) << flip;
        EXPECT_EQ(pixel(x, y), 0xFF00FF00u) << flip;
        EXPECT_FALSE(covers(d, flip ? 216 : 552, flip ? 344 : 680)) << flip;
        EXPECT_LE(area, 64 * 64) << flip;  // a tile or four, not the canvas's 512 x 512
        // Unchanged since: nothing to draw.
        EXPECT_FALSE(draw().changed) << flip;
        brush->release();
        canvas->removeFromParent();
        draw();
    }
}

TEST_F(FramePainterTest, ALargeFrameRedrawnInBandsEqualsOneDrawnWhole) {
    // At 2048 x 2732 a whole redraw goes band by band (256 rows each here). A picture that
    // reaches a band by a few rows, turned, scaled, faded or added, must come out exactly as
    // drawn whole, so each is placed across a band's edge, the turned ones by a sliver.
    Director& d = Director::getInstance();
    d.setFrameSize(2048, 2732);
    std::vector<uint32_t> px(120 * 90);
    for (int i = 0; i < 120 * 90; ++i) {
        const unsigned a = 120 + i % 136, c = (i * 37) % (a + 1);
        px[size_t(i)] = a << 24 | c << 16 | (a - c) << 8 | (i / 120) % (a + 1);
    }
    RefPtr<Texture> art(Texture::createWithPixels(120, 90, std::move(px)));
    Scene* scene = d.getRunningScene();
    struct Placement {
        float x, y, rotation, scaleX, scaleY;
        uint8_t opacity;
        bool add;
    };
    // Design units (768 x 1024); one unit is 2.67 px, a band 96 units.
    const Placement placements[] = {{300, 870, 30, 0.9f, 0.9f, 255, false},
                                    {520, 838, 0, 2.3f, 1.9f, 255, false},
                                    {160, 533, -65, 1.6f, 1.2f, 170, false},
                                    {600, 450, 12, 1.1f, 0.8f, 255, true},
                                    {380, 160, 0, 1.0f, 1.0f, 200, false}};
    for (const Placement& p : placements) {
        Sprite* s = Sprite::createWithTexture(art.get());
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setScale(p.scaleX, p.scaleY);
        s->setOpacity(p.opacity);
        if (p.add) s->setBlendFunc(BlendFunc::ADDITIVE);
        scene->addChild(s);
    }
    for (int frame = 0; frame < 3; ++frame) {  // drawn directly, then from scaled copies
        d.invalidateFrame();
        const FrameDamage& damage = d.drawFrame();
        ASSERT_EQ(damage.rects.size(), 1u);
        EXPECT_EQ(damage.rects[0], (PixelRect{0, 0, 2048, 2732}));

        RefPtr<Texture> whole(solid(2048, 2732, 0));
        std::unique_ptr<Renderer> r = createPixmanRenderer(whole.get());
        r->clear(Color4F{0, 0, 0, 1});
        scene->visit(*r, d.getViewport().designToTarget(), 255);
        const uint32_t* got = d.getFramebuffer()->data();
        long differ = 0;
        for (size_t i = 0; i < size_t(2048) * 2732; ++i) differ += got[i] != whole->data()[i];
        EXPECT_EQ(differ, 0) << "frame " << frame;
    }
}

// A new scene keeps the scaled copies it draws, even when its first frame draws nothing (it
// looks like the last one), and lets the last scene's go once a whole frame has shown it.
TEST_F(FramePainterTest, ANewSceneKeepsTheScaledCopiesItDrawsAndDropsTheRest) {
    detail::ScaledPictures& cache = detail::ScaledPictures::instance();
    RefPtr<Texture> shared(solid(60, 60, 0xFF00FF00u)), gone(solid(50, 50, 0xFF0000FFu));
    auto sceneWith = [&](bool both) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{20, 40, 60, 255}));
        Sprite* a = Sprite::createWithTexture(shared.get());
        a->setPosition(300, 500);
        a->setScale(1.5f);
        scene->addChild(a);
        if (both) {
            Sprite* b = Sprite::createWithTexture(gone.get());
            b->setPosition(600, 300);
            b->setScale(2.5f);
            scene->addChild(b);
        }
        return scene;
    };
    h.run(sceneWith(true));
    h.step(1, true);
    for (int i = 0; i < 2; ++i) {  // drawn twice: scaled once into copies
        Director::getInstance().invalidateFrame();
        h.step(1, true);
    }
    ASSERT_EQ(cache.pictures(), 2u);
    h.run(sceneWith(false));
    h.step(1, true);  // the new scene's first frame redraws only where the second picture was
    EXPECT_EQ(cache.pictures(), 2u) << "a frame not drawn whole keeps every copy";
    Director::getInstance().invalidateFrame();
    h.step(1, true);
    EXPECT_EQ(cache.pictures(), 1u) << "the whole frame keeps only the copy it drew";
}

// The scene coming in behind a transition has its pictures scaled while the transition still
// shows the one going out, so its first frame scales nothing; it looks as drawn straight.
TEST_F(FramePainterTest, TheIncomingSceneIsScaledBeforeItShows) {
    detail::ScaledPictures& cache = detail::ScaledPictures::instance();
    ASSERT_EQ(cache.pictures(), 0u);  // the first scene has no scaled picture
    Scene* in = Scene::create();
    Sprite* big = Sprite::createWithTexture(solid(200, 150, 0xFF2080C0u));
    big->setPosition(384, 512);
    big->setScale(1.75f);
    in->addChild(big);
    auto* fade = TransitionRoundFade::create(1.0f, in);
    Director::getInstance().replaceScene(fade);
    h.step(1, true);
    ASSERT_EQ(Director::getInstance().getRunningScene(), fade);
    EXPECT_FALSE(fade->showsIncoming());
    EXPECT_EQ(cache.pictures(), 1u) << "scaled ahead";
    while (!fade->showsIncoming()) h.step(1, true);
    EXPECT_EQ(cache.pictures(), 1u);
    h.stepSeconds(1.0);
    h.step(1, true);
    ASSERT_EQ(Director::getInstance().getRunningScene(), in);
    EXPECT_EQ(pixel(384, 512), 0xFF2080C0u);
    EXPECT_EQ(pixel(384 - 170, 512), 0xFF2080C0u);  // 1.75 x 200 = 350 wide
    EXPECT_EQ(pixel(384 - 180, 512), 0xFF000000u);  // outside it the frame is black
    EXPECT_EQ(cache.pictures(), 1u);
}

// A round fade draws the scene only around its circle, then blackens the rest: each frame is
// the scene drawn whole and masked, to the pixel, the circle's edge included.
TEST_F(FramePainterTest, ARoundFadeFrameEqualsTheSceneDrawnWholeThenMasked) {
    std::vector<uint32_t> px(size_t(120) * 90);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    Scene* in = Scene::create();
    in->addChild(LayerColor::create(Color4B{200, 180, 40, 255}));
    Sprite* picture = Sprite::createWithTexture(Texture::createWithPixels(120, 90, std::move(px)));
    picture->setPosition(384, 512);
    picture->setScale(7.3f);  // wider than the screen: the circle's edge crosses it
    picture->setRotation(12);
    in->addChild(picture);
    auto* fade = TransitionRoundFade::create(1.0f, in);
    Director::getInstance().replaceScene(fade);
    RefPtr<Texture> whole(solid(768, 1024, 0));
    std::unique_ptr<Renderer> direct = createPixmanRenderer(whole.get());
    for (int frame = 0; frame < 58; ++frame) {
        h.step(1, true);
        if (frame % 4 != 1) continue;
        direct->clear(Color4F{0, 0, 0, 1});
        fade->visit(*direct, Director::getInstance().getViewport().designToTarget(), 255);
        Texture* fb = Director::getInstance().getFramebuffer();
        int differ = 0;
        for (int i = 0; i < 768 * 1024; ++i) differ += fb->data()[i] != whole->data()[i];
        EXPECT_EQ(differ, 0) << "frame " << frame;
    }
}

}  // namespace
