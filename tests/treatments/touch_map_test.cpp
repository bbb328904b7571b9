// What the child touches is what reacts, over the whole game: every level is played through by
// the autoplay, and on the way every reacting area that is live (each pickable icon, each grab
// area, each button, the held tool's working area) is held, in screen space, against the
// visible pixels of what is drawn for it. A reacting area that lies mostly outside its picture,
// or two touch areas live at once that overlap, fail the level; the figures are printed.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "pieces/SettingPanel.h"
#include "app/Screens.h"
#include "support/Harness.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/support/TouchMap.h"

using eng::Rect;
using eng::Vec2;
using touchmap::Reach;

namespace {

// Share of `area` inside `drawn` (a zero-sized area: 1 when it lies inside).
float shareInside(const Rect& area, const Rect& drawn) {
    const float w = area.size.width, h = area.size.height;
    const float ix = std::min(area.getMaxX(), drawn.getMaxX()) - std::max(area.getMinX(), drawn.getMinX());
    const float iy = std::min(area.getMaxY(), drawn.getMaxY()) - std::max(area.getMinY(), drawn.getMinY());
    if (w <= 0 || h <= 0) return drawn.containsPoint(Vec2(area.getMidX(), area.getMidY())) ? 1.0f : 0.0f;
    if (ix <= 0 || iy <= 0) return 0.0f;
    return (ix * iy) / (w * h);
}

// `r` cut to `bounds` (a point or a rectangle outside keeps its place and loses its size).
Rect clip(const Rect& r, const Rect& bounds) {
    const float x0 = std::max(r.getMinX(), bounds.getMinX()), y0 = std::max(r.getMinY(), bounds.getMinY());
    const float x1 = std::min(r.getMaxX(), bounds.getMaxX()), y1 = std::min(r.getMaxY(), bounds.getMaxY());
    if (x1 < x0 || y1 < y0) return Rect(r.origin, eng::Size());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

float overlapArea(const Rect& a, const Rect& b) {
    const float ix = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float iy = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return (ix > 0 && iy > 0) ? ix * iy : 0.0f;
}

// Where a node is put, in world space (its anchor point: a pulse does not move it).
Vec2 placeOf(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

struct Figure {
    float worst = 2.0f;  // smallest share inside the picture seen
    long frames = 0;     // frames it was live and measured
    Rect area, drawn;    // at the worst frame
};

// Plays one level from its scene to completion, measuring every few frames.
class TouchMapTest : public gdtest::HarnessTest {
protected:
    struct Result {
        std::map<std::string, Figure> figures;
        std::set<std::string> overlaps;
        bool completed = false;
    };

    // Plays `level` to completion (or until `enough` holds for what was measured).
    Result play(int level, const std::function<void(eng::Layer*)>& tamper = {},
                const std::function<bool(const Result&)>& enough = {}) {
        Result r;
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        Which_level = level;
        h.run(createTreatmentScene(level));
        eng::Layer* layer =
            dynamic_cast<eng::Layer*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
        if (!layer) return r;
        if (tamper) tamper(layer);
        autoplay::Plan plan;
        autoplay::levelScript(level)(plan);
        for (int frame = 0; frame < 60 * 240; ++frame) {
            measure(layer, r);
            plan.tick();
            h.step(1);
            if (completed() && !r.completed) {
                r.completed = true;
                frame = std::max(frame, 60 * 240 - 60 * 3);  // three seconds more: Done and Paint come up
            }
            if (enough && enough(r)) break;
        }
        report(level, r);
        return r;
    }

    bool completed() const {
        for (auto& e : h.events("milestone"))
            if (e.value("what", "") == "complete") return true;
        return false;
    }

    void measure(eng::Layer* layer, Result& r) {
        std::vector<Reach> live;
        touchmap::collect(layer, live);
        // A held tool works on moves, following the finger: it is measured when it has moved
        // with the finger since the last look (not on the pick, before it follows, nor while the
        // scene animates it or it waits at home with the finger still down).
        const Vec2 finger = layer->convertToWorldSpace(dynamic_cast<treatment::TreatmentLayer*>(layer)->touchPoint());
        std::map<std::string, std::pair<Vec2, Vec2>> seenAt;  // finger, tool's place
        for (Reach& reach : live) {
            if (reach.touch || !reach.drawn) continue;
            const Vec2 place = placeOf(reach.drawn);
            auto it = m_toolFinger.find(reach.what);
            const bool follows = it != m_toolFinger.end() && it->second.first != finger &&
                                 ((place - it->second.second) - (finger - it->second.first)).length() < 1.0f;
            seenAt[reach.what] = {finger, place};
            if (!follows) reach.drawn = nullptr;
        }
        m_toolFinger = seenAt;
        // A button or icon on its way in (an entry effect) is not aimed at: it is measured at rest.
        std::map<std::string, Vec2> placedAt;
        for (Reach& reach : live) {
            if (!reach.touch || !reach.drawn) continue;
            const Vec2 at = placeOf(reach.drawn);
            auto it = m_touchPlace.find(reach.what);
            if (it == m_touchPlace.end() || (it->second - at).length() > 0.5f) reach.drawn = nullptr;
            placedAt[reach.what] = at;
        }
        m_touchPlace = placedAt;
        std::vector<std::pair<std::string, Rect>> touchAreas;
        const Rect screen(0, 0, 768, 1024);
        for (const Reach& reach : live) {
            if (overlapArea(reach.area, screen) <= 0 && !screen.containsPoint(reach.area.origin)) continue;  // parked
            if (!reach.drawn) continue;
            auto drawn = autoplay::drawnBounds(reach.drawn, reach.part);
            // nothing drawn for it on screen at this moment (a tool parked during its animation): not live
            if (!drawn || overlapArea(*drawn, screen) <= 0) continue;
            // only what lies on the screen can be touched or seen
            const Rect area = clip(reach.area, screen);
            Rect seen = *drawn;
            if (reach.falls)
                seen =
                    Rect(seen.getMinX(), seen.getMinY() - reach.falls, seen.size.width, seen.size.height + reach.falls);
            if (auto water = autoplay::flightBounds(reach.water)) seen = seen.unionWithRect(*water);
            seen = clip(seen, screen);
            Figure& f = r.figures[reach.what];
            const float share = shareInside(area, seen);
            ++f.frames;
            if (share < f.worst) f.worst = share, f.area = area, f.drawn = seen;
            if (reach.touch) touchAreas.emplace_back(reach.outcome.empty() ? reach.what : reach.outcome, area);
        }
        for (size_t i = 0; i < touchAreas.size(); ++i)
            for (size_t j = i + 1; j < touchAreas.size(); ++j)
                if (touchAreas[i].first != touchAreas[j].first &&
                    overlapArea(touchAreas[i].second, touchAreas[j].second) > 1.0f)
                    r.overlaps.insert(touchAreas[i].first + " / " + touchAreas[j].first);
    }

    std::map<std::string, std::pair<Vec2, Vec2>> m_toolFinger;  // held tools: finger and tool at the last look
    std::map<std::string, Vec2> m_touchPlace;                   // touch areas, where their picture was at the last look

    static void report(int level, const Result& r) {
        std::printf("level %d: %zu reacting areas\n", level, r.figures.size());
        for (auto& [what, f] : r.figures)
            std::printf(
                "  %-34s worst %3.0f%% inside  (%ld frames)  area %.0f,%.0f %.0fx%.0f  drawn %.0f,%.0f %.0fx%.0f\n",
                what.c_str(), 100 * f.worst, f.frames, f.area.origin.x, f.area.origin.y, f.area.size.width,
                f.area.size.height, f.drawn.origin.x, f.drawn.origin.y, f.drawn.size.width, f.drawn.size.height);
        for (auto& o : r.overlaps) std::printf("  overlap: %s\n", o.c_str());
    }

    static void expectSound(const Result& r) {
        EXPECT_TRUE(r.completed) << "the autoplay did not finish the level";
        for (auto& [what, f] : r.figures)
            EXPECT_GE(f.worst, 0.5f) << what << " reacts mostly outside what is drawn for it";
        for (auto& o : r.overlaps) ADD_FAILURE() << "live reacting areas overlap: " << o;
    }
};

}  // namespace

TEST_F(TouchMapTest, EveryReactingAreaLiesOnWhatIsDrawnForIt) {
    if (!eng::FileUtils::instance().isFileExist("ph4_bgi-pad.png"))
        FAIL() << "the pictures are missing: the asset build makes every picture";
    for (int level : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        h.reset();
        expectSound(play(level));
    }
}

TEST_F(TouchMapTest, AToolPictureMovedAwayFromWhereItWorksIsCaught) {
    if (!eng::FileUtils::instance().isFileExist("ph4_bgi-pad.png"))
        FAIL() << "the pictures are missing: the asset build makes every picture";
    // the pedicure towel drawn 300 units left of where it dries
    const Result r = play(
        4,
        [](eng::Layer* layer) {
            eng::Sprite* towel = dynamic_cast<Leg_Spa*>(layer)->useSprite(6);
            towel->setAnchorPoint(towel->getAnchorPoint() + Vec2(300 / towel->getContentSize().width, 0));
        },
        [](const Result& seen) {
            return seen.figures.count("feet tool 6") && seen.figures.at("feet tool 6").frames >= 10;
        });
    ASSERT_TRUE(r.figures.count("feet tool 6"));
    EXPECT_LT(r.figures.at("feet tool 6").worst, 0.5f);
    EXPECT_GE(r.figures.at("feet tool 5").worst, 0.5f) << "only the moved picture is caught";
}
