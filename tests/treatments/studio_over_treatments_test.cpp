// The painting studio over each finished treatment, played through the screen as a child would:
// strokes land under the finger in every level (with and without a banner), and the photo
// shown afterwards lies exactly where the live scene was, the second time as the first.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

#include "app/Globals.h"
#include "app/demoClass.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "app/Screens.h"
#include "studio/Design_Portrait.h"
#include "support/Harness.h"
#include "treatments/common/TreatmentScene.h"

using eng::Vec2;

namespace {

struct Case {
    int level;
    const char* banner;  // a banner report from the host before the studio opens, or null
};

// The whole screen as drawn, one grey value per pixel, rows from the top.
class Screen {
public:
    Screen() {
        eng::RefPtr<eng::RenderTexture> target = eng::RenderTexture::create(768, 1024);
        target->begin();
        eng::Director::getInstance().getRunningScene()->visit();
        target->end();
        const std::vector<uint8_t> rgba = target->readPixelsRGBA();
        m_rgba = rgba;
    }
    // Straight RGB at design point p (origin bottom-left).
    std::array<int, 3> rgb(Vec2 p) const {
        const size_t i = (size_t(1023 - int(p.y)) * 768 + size_t(p.x)) * 4;
        return {m_rgba[i], m_rgba[i + 1], m_rgba[i + 2]};
    }
    // Mean difference per channel against `other` moved up by `shift` rows, over the band of the
    // screen between the studio's top menu and the Paint button, where nothing but the
    // picture is.
    double difference(const Screen& other, int shift) const {
        double total = 0;
        long n = 0;
        for (int y = 320; y < 860; y += 2) {
            for (int x = 0; x < 768; x += 2) {
                const auto a = rgb(Vec2(float(x), float(y)));
                const auto b = other.rgb(Vec2(float(x), float(y + shift)));
                for (int c = 0; c < 3; ++c) total += std::abs(a[size_t(c)] - b[size_t(c)]);
                n += 3;
            }
        }
        return total / double(n);
    }

private:
    std::vector<uint8_t> m_rgba;
};

void PrintTo(const Case& c, std::ostream* os) { *os << "level " << c.level << (c.banner ? " with a banner" : ""); }

bool isStrokeRed(const std::array<int, 3>& c) { return c[0] > 150 && c[1] < 90 && c[2] < 90; }

class StudioOverTreatment : public gdtest::HarnessTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        if (!eng::FileUtils::instance().isFileExist("Portrait_background.png"))
            FAIL() << "the pictures are missing: the asset build makes every picture";
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        Which_level = GetParam().level;
        h.run(createTreatmentScene(Which_level));
        layer = dynamic_cast<treatment::TreatmentLayer*>(
            eng::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(layer, nullptr);
        autoplay::Plan plan;
        autoplay::levelScript(Which_level)(plan);
        for (int i = 0; i < 60 * 240 && !finished(); ++i) {
            plan.tick();
            h.step(1);
        }
        ASSERT_TRUE(finished());
        h.stepSeconds(4);  // the closing bursts fade
    }
    void TearDown() override { ispaintpopupopen = false; }

    bool finished() const {
        return layer->isCompleted() && layer->isTouchEnabled() && layer->paintButton()->isVisible();
    }
    Design_Portrait* studio() const {
        for (eng::Node* child : layer->getChildren())
            if (auto* s = dynamic_cast<Design_Portrait*>(child)) return s;
        return nullptr;
    }
    // Paint, then the time the studio takes to open.
    Design_Portrait* openStudio() {
        h.tap(autoplay::worldCentre(layer->paintButton()));
        h.stepSeconds(0.6);
        return studio();
    }
    // Back, then until the photo is shown.
    void closeStudio(Design_Portrait* s) {
        h.tap(autoplay::worldCentre(s->getBackButton()));
        h.stepSeconds(0.5);
    }

    treatment::TreatmentLayer* layer = nullptr;
};

TEST_P(StudioOverTreatment, StrokesLandUnderTheFingerAndThePhotoLiesWhereTheSceneWas) {
    if (const char* banner = GetParam().banner) {
        eng::KeyValueStore::getInstance().setBoolForKey("Ad_Gravity_Bottom", true);
        hostCallback_ScaleMyView(banner);
        h.stepSeconds(0.6);
        ASSERT_LT(layer->getScene()->getScaleY(), 1.0f);
    }
    Design_Portrait* s = openStudio();
    ASSERT_NE(s, nullptr);
    // A red pencil, chosen on the paint panel.
    h.tap(autoplay::worldCentre(s->getTopButton(Design_Portrait::kTopPaintTag)));
    h.stepSeconds(1.2);
    h.tap(autoplay::worldCentre(s->getColourButton(Design_Portrait::kPencilColourBase + 4)));
    h.stepSeconds(1.2);
    ASSERT_TRUE(s->isPanelClosed(s->getPaintPanel()));

    // From the top of the head to low on the body, clear of the buttons.
    const float heights[] = {990, 620, 340};
    const Screen before;
    for (float y : heights) h.drag(Vec2(200, y), Vec2(560, y), 12);
    const Screen live;
    for (float y : heights) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(isStrokeRed(live.rgb(Vec2(380, y))));
        for (float off : {-28.0f, 28.0f}) {
            const Vec2 beside(380, y + off);
            EXPECT_FALSE(isStrokeRed(live.rgb(beside)) && !isStrokeRed(before.rgb(beside))) << off;
        }
    }

    closeStudio(s);
    ASSERT_EQ(studio(), nullptr);
    const Screen photo;
    const double still = photo.difference(live, 0);
    EXPECT_LT(still, 4.0);
    for (int shift : {-8, -3, 3, 8}) EXPECT_GT(photo.difference(live, shift), still + 1.0) << shift;

    // Again, without painting: the new photo lies exactly over the old one.
    closeStudio(openStudio());
    const Screen again;
    EXPECT_LT(again.difference(photo, 0), 4.0);
    for (int shift : {-8, -3, 3, 8})
        EXPECT_GT(again.difference(photo, shift), again.difference(photo, 0) + 1.0) << shift;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StudioOverTreatment,
                         ::testing::Values(Case{1, nullptr}, Case{2, nullptr}, Case{3, nullptr}, Case{4, nullptr},
                                           Case{5, nullptr}, Case{6, nullptr}, Case{2, "89"}, Case{3, "89"}),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             return "level" + std::to_string(test.param.level) + (test.param.banner ? "_banner" : "");
                         });

}  // namespace
