// Fingertips, not pixels: the finger window of every small target a tool must reach (every finger
// position at which the tool's working part, as the scene computes it from the finger, meets the
// target, as the scene tests it), measured by trying finger positions a unit apart over each
// target of each level. A window under 48 x 48 units, or a target whose picture has no visible
// pixels, fails; the table of windows is printed. The measure itself is checked on a tip shrunk
// to a point over the targets as drawn, which it must find too small.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "app/Screens.h"
#include "support/Harness.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/face/Face_Spa.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/hands/phase_5_handSpa.h"

using eng::Rect;
using eng::Size;
using eng::Vec2;

namespace {

struct Target {
    Rect box;                  // as the scene tests it, in its layer's space
    const eng::Sprite* drawn;  // what the child sees for it
};

struct Group {
    int level;
    const char* name;
    // the tool's working part for a finger at p, and the targets, both in the layer's space
    std::function<Rect(eng::Layer*, Vec2)> reach;
    std::function<std::vector<Target>(eng::Layer*)> targets;
};

template <class S, int N>
std::vector<Target> sprites(eng::Layer* l, eng::Sprite* (S::*get)(int) const) {
    std::vector<Target> out;
    auto* s = dynamic_cast<S*>(l);
    for (int i = 0; s && i < N; ++i)
        if (eng::Sprite* sp = (s->*get)(i)) out.push_back({sp->getBoundingBox(), sp});
    return out;
}

template <class S, int N>
std::function<std::vector<Target>(eng::Layer*)> spritesOf(eng::Sprite* (S::*get)(int) const) {
    return [get](eng::Layer* l) { return sprites<S, N>(l, get); };
}

template <class S>
std::function<Rect(eng::Layer*, Vec2)> reachOf(int tool) {
    return [tool](eng::Layer* l, Vec2 p) { return dynamic_cast<S*>(l)->toolReach(tool, p); };
}

const std::vector<Group>& groups() {
    static const std::vector<Group> all = {
        {3, "face towel on the drops", reachOf<Face_Spa>(2), spritesOf<Face_Spa, Face_Spa::kDrops>(&Face_Spa::drop)},
        {3, "face presser on the pimples", reachOf<Face_Spa>(3), spritesOf<Face_Spa, 4>(&Face_Spa::pimple)},
        {3, "face cream on the marks", reachOf<Face_Spa>(4), spritesOf<Face_Spa, 4>(&Face_Spa::pimpleMark)},
        {3, "face nose strip on its spot", reachOf<Face_Spa>(6),
         [](eng::Layer* l) {
             return std::vector<Target>{{Rect(381, 417, 10, 10), dynamic_cast<Face_Spa*>(l)->noseStrip()}};
         }},
        {3, "face mask brush on the markers", reachOf<Face_Spa>(7),
         spritesOf<Face_Spa, Face_Spa::kMarkers>(&Face_Spa::marker)},
        {4, "feet cutter on the long nails", reachOf<Leg_Spa>(3), spritesOf<Leg_Spa, 4>(&Leg_Spa::longNail)},
        {4, "feet remover on the painted nails", reachOf<Leg_Spa>(4),
         [](eng::Layer* l) {
             auto v = sprites<Leg_Spa, 3>(l, &Leg_Spa::rightNail);
             auto w = sprites<Leg_Spa, 3>(l, &Leg_Spa::leftNail);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }},
        {4, "feet tweezer on the specks", reachOf<Leg_Spa>(5), spritesOf<Leg_Spa, 4>(&Leg_Spa::speck)},
        {5, "hands tweezer on the dead skin", reachOf<phase_5_handSpa>(6),
         spritesOf<phase_5_handSpa, 4>(&phase_5_handSpa::deadSkin)},
        {5, "hands brush on the nails", reachOf<phase_5_handSpa>(7),
         [](eng::Layer* l) {
             auto v = sprites<phase_5_handSpa, 5>(l, &phase_5_handSpa::leftNail);
             auto w = sprites<phase_5_handSpa, 5>(l, &phase_5_handSpa::rightNail);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }},
    };
    return all;
}

// The finger window of one target: the box of finger positions (a unit apart) at which `meets`
// holds for the tool's part there.
Size fingerWindow(const Target& t, const std::function<Rect(Vec2)>& part,
                  const std::function<bool(const Rect&, const Rect&)>& meets) {
    // aim the search at the finger position that puts the part's centre on the target's
    const Rect atZero = part(Vec2());
    const Vec2 aim(t.box.getMidX() - atZero.getMidX(), t.box.getMidY() - atZero.getMidY());
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float dy = -150; dy <= 150; dy += 1)
        for (float dx = -150; dx <= 150; dx += 1) {
            const Vec2 p = aim + Vec2(dx, dy);
            if (!meets(part(p), t.box)) continue;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    return x1 < x0 ? Size() : Size(x1 - x0 + 1, y1 - y0 + 1);
}

class FingerWindowTest : public gdtest::HarnessTest {
protected:
    eng::Layer* open(int level) {
        resetGlobals();
        My_ScreenSize = Size(768, 1024);
        Which_level = level;
        h.run(createTreatmentScene(level));
        h.step();
        return dynamic_cast<eng::Layer*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
    }
};

TEST_F(FingerWindowTest, EveryTargetOffersAFingertipAndCanBeSeen) {
    auto hits = [](const Rect& part, const Rect& target) { return treatment::sweptHit(part, Vec2(), target); };
    std::printf("%-36s %8s %14s %16s\n", "target group", "targets", "drawn (min)", "window (min)");
    for (const Group& g : groups()) {
        eng::Layer* layer = open(g.level);
        ASSERT_NE(layer, nullptr) << g.name;
        const std::vector<Target> targets = g.targets(layer);
        ASSERT_FALSE(targets.empty()) << g.name;
        Size smallestWindow(1e9f, 1e9f), smallestDrawn(1e9f, 1e9f);
        for (size_t i = 0; i < targets.size(); ++i) {
            const Target& t = targets[i];
            const Size w = fingerWindow(
                t, [&](Vec2 p) { return g.reach(layer, p); }, hits);
            EXPECT_GE(w.width, treatment::kFingerWindow) << g.name << " " << i;
            EXPECT_GE(w.height, treatment::kFingerWindow) << g.name << " " << i;
            smallestWindow = Size(std::min(smallestWindow.width, w.width), std::min(smallestWindow.height, w.height));
            smallestDrawn = Size(std::min(smallestDrawn.width, t.box.size.width),
                                 std::min(smallestDrawn.height, t.box.size.height));
            // its picture has pixels a child can see (the picture's own, whenever its step shows it)
            eng::Sprite* probe = const_cast<eng::Sprite*>(t.drawn);
            const bool wasVisible = probe->isVisible();
            const uint8_t wasOpacity = probe->getOpacity();
            probe->setVisible(true);
            probe->setOpacity(255);
            EXPECT_TRUE(autoplay::drawnBounds(probe).has_value()) << g.name << " " << i << ": nothing to see";
            probe->setVisible(wasVisible);
            probe->setOpacity(wasOpacity);
        }
        std::printf("%-36s %8zu %6.0f x %-6.0f %7.0f x %-6.0f\n", g.name, targets.size(), smallestDrawn.width,
                    smallestDrawn.height, smallestWindow.width, smallestWindow.height);
    }
}

// The measure sees the tool: a tip shrunk to a point over the targets as drawn (no reach about
// them) gives windows under a fingertip, which the check above would fail.
TEST_F(FingerWindowTest, TheMeasureFailsAShrunkTip) {
    auto drawnOnly = [](const Rect& part, const Rect& target) { return part.intersectsRect(target); };
    int tooSmall = 0;
    for (const Group& g : groups()) {
        eng::Layer* layer = open(g.level);
        ASSERT_NE(layer, nullptr);
        for (const Target& t : g.targets(layer)) {
            auto point = [&](Vec2 p) {
                const Rect r = g.reach(layer, p);
                return Rect(r.getMidX(), r.getMidY(), 0.01f, 0.01f);
            };
            const Size w = fingerWindow(t, point, drawnOnly);
            tooSmall += w.width < treatment::kFingerWindow || w.height < treatment::kFingerWindow;
        }
    }
    EXPECT_GT(tooSmall, 20);
}

}  // namespace
