// Every level's tray: each slot's icon, at rest in its slot, is drawn wholly inside the frame,
// and the slots of a row stand evenly spaced across it, at every frame size the suite plays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"
#include "treatments/back/phase_2.h"
#include "treatments/face/Face_Spa.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/hands/phase_5_handSpa.h"
#include "treatments/legs/Phase_1_legView.h"
#include "treatments/underarm/UnderArm.h"

using eng::Vec2;

namespace {

struct Tray {
    std::string level;
    std::function<eng::Scene*()> scene;
    int tools;
    // the rows whose slots show together (the feet's tools come and go one by one: no rows)
    std::vector<std::vector<int>> rows;
    // where icon `t` of the scene's layer rests in its slot, in its parent's space
    std::function<Vec2(eng::Node*, int)> rest;
    std::function<eng::Sprite*(eng::Node*, int)> icon;
};

template <typename L>
Tray tray(std::string level, std::vector<std::vector<int>> rows, std::function<Vec2(L*, int)> rest) {
    return Tray{std::move(level),
                [] { return L::scene(); },
                L::kTools,
                std::move(rows),
                [rest](eng::Node* n, int t) { return rest(static_cast<L*>(n), t); },
                [](eng::Node* n, int t) { return static_cast<L*>(n)->icon(t); }};
}

std::vector<Tray> trays() {
    return {
        tray<Phase_1_legView>("legs", {{1, 2, 3, 4}, {5, 6, 7, 8}},
                              [](Phase_1_legView* l, int t) { return l->slot(t); }),
        tray<phase_2>("back", {{1, 2, 3, 4, 5}, {6, 7, 8}}, [](phase_2* l, int t) { return l->slot(t); }),
        tray<Face_Spa>("face", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}, [](Face_Spa* l, int t) { return l->iconHome(t); }),
        tray<UnderArm>("underarm", {{1, 2, 3, 4}, {5, 6, 7}}, [](UnderArm* l, int t) { return l->iconHome(t); }),
        tray<Leg_Spa>("feet", {}, [](Leg_Spa* l, int t) { return l->slotPoint(t); }),
        // the second shelf rests 44 below its slot points
        tray<phase_5_handSpa>("hands", {{1, 2, 3, 4}, {5, 6, 7, 8}},
                              [](phase_5_handSpa* l, int t) { return l->slotPoint(t) - Vec2(0, t >= 5 ? 44 : 0); }),
    };
}

class TrayTest : public gdtest::HarnessTest {};

TEST_F(TrayTest, EverySlotIsWhollyOnScreenAndEachRowEvenlySpaced) {
    const struct { float w, h; } frames[] = {{768, 1024}, {1000, 1100}, {1536, 2048}};
    for (const auto& frame : frames) {
        for (const Tray& t : trays()) {
            SCOPED_TRACE(t.level + " at " + std::to_string(int(frame.w)) + "x" + std::to_string(int(frame.h)));
            resetGlobals();
            My_ScreenSize = eng::Size(768, 1024);
            eng::Director::getInstance().setFrameSize(frame.w, frame.h);
            h.run(t.scene());
            eng::Node* layer = eng::Director::getInstance().getRunningScene()->getChildren().front();
            const eng::Size win = eng::Director::getInstance().getWinSize();
            for (int k = 1; k <= t.tools; ++k) {
                eng::Sprite* icon = t.icon(layer, k);
                ASSERT_NE(icon, nullptr) << k;
                icon->stopAllActions();
                icon->setVisible(true);
                if (icon->getScaleX() == 0) icon->setScale(t.icon(layer, 1)->getScaleX());  // a shelf not yet shown
                icon->setPosition(t.rest(layer, k));
                const auto drawn = autoplay::drawnBounds(icon);
                ASSERT_TRUE(drawn.has_value()) << "slot " << k << " draws nothing";
                // in window units: the design space stretched onto the frame
                const float sx = frame.w / win.width, sy = frame.h / win.height;
                EXPECT_GE(drawn->getMinX() * sx, 0) << "slot " << k << " cut at the left edge";
                EXPECT_LE(drawn->getMaxX() * sx, frame.w) << "slot " << k << " cut at the right edge";
                EXPECT_GE(drawn->getMinY() * sy, 0) << "slot " << k << " cut at the bottom";
                EXPECT_LE(drawn->getMaxY() * sy, frame.h) << "slot " << k << " cut at the top";
            }
            for (const auto& row : t.rows) {
                std::vector<float> x;
                for (int k : row) {
                    eng::Sprite* icon = t.icon(layer, k);
                    x.push_back(icon->getParent()->convertToWorldSpace(t.rest(layer, k)).x);
                }
                const float gap = (x.back() - x.front()) / float(x.size() - 1);
                for (size_t i = 1; i < x.size(); ++i)
                    EXPECT_NEAR(x[i] - x[i - 1], gap, 1.0f) << "between slots " << row[i - 1] << " and " << row[i];
                // as far from the edges as the icons are from each other, halved
                EXPECT_NEAR(x.front(), win.width - x.back(), 1.0f) << "the row is centred";
            }
        }
    }
}

}  // namespace
