// The navigation panel of the treatments: its buttons in each of the six treatments, and its
// behaviour carried by a plain treatment-shaped scene.
#include "scenes/NavFixture.h"

#include "app/Globals.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Menu.h"
#include "pieces/SettingPanel.h"
#include "scenes/support/TreatmentStandIn.h"
#include "treatments/back/phase_2.h"
#include "treatments/face/Face_Spa.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/hands/phase_5_handSpa.h"
#include "treatments/legs/Phase_1_legView.h"
#include "treatments/underarm/UnderArm.h"

using namespace navtest;

namespace {

// A treatment-like layer that counts the touches that reach it.
class TouchCounter : public eng::Layer {
public:
    static TouchCounter* create() {
        auto* l = new TouchCounter();
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    void onTouchesBegan(const eng::TouchSet&) override { ++began; }
    int began = 0;
};

eng::Vec2 worldCentre(eng::Node* node) {
    eng::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

}  // namespace

class SettingPanelTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
    }
    // A stand-in treatment of `level` as the running scene.
    TreatmentStandIn* openLevel(int level, const char* name) {
        Which_level = level;
        start(TreatmentStandIn::scene(level, name));
        auto* t = layer<TreatmentStandIn>();
        EXPECT_NE(t, nullptr);
        return t;
    }
    void tapItem(SettingPanel* panel, int tag) {
        eng::MenuItem* item = panel->getItem(tag);
        ASSERT_NE(item, nullptr);
        eng::Vec2 p = worldCentre(item);
        tap(p.x, p.y);
    }
};

namespace {

// The six treatments as the story card opens them, each with its panel's depth and neighbours.
struct Treatment {
    int level;
    const char* name;
    eng::Scene* (*scene)();
    int panelZ;
    bool previous, next;
};
const Treatment kTreatments[] = {
    {1, "Phase_1_legView", [] { return Phase_1_legView::scene(); }, 100000, false, true},
    {2, "phase_2", [] { return phase_2::scene(); }, 100000, true, true},
    {3, "Face_Spa", [] { return Face_Spa::scene(); }, 100, true, true},
    {4, "Leg_Spa", [] { return Leg_Spa::scene(); }, 100, true, true},
    {5, "phase_5_handSpa", [] { return phase_5_handSpa::scene(); }, 100000, true, true},
    {6, "UnderArm", [] { return UnderArm::scene(); }, 100, true, false},
};

}  // namespace

TEST_F(SettingPanelTest, OnlyHomeAndTheAskedForNeighboursAreOnScreen) {
    for (const Treatment& row : kTreatments) {
        SCOPED_TRACE(row.name);
        harness->reset();
        Which_level = row.level;
        start(row.scene());
        auto* t = layer<treatment::TreatmentLayer>();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(runningName(), row.name);
        SettingPanel* panel = t->settingPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLocalZOrder(), row.panelZ);
        EXPECT_EQ(panel->getItem(SettingPanel::kPreviousTag) != nullptr, row.previous);
        EXPECT_EQ(panel->getItem(SettingPanel::kNextTag) != nullptr, row.next);
        eng::MenuItem* home = panel->getItem(SettingPanel::kHomeTag);
        EXPECT_TRUE(home->isEnabled());
        EXPECT_EQ(home->getPosition(), eng::Vec2(700, 969));
        for (int tag : {1000, 1002, 1003, 1004}) {
            EXPECT_EQ(panel->getItem(tag)->getPosition(), SettingPanel::kParked) << tag;
            EXPECT_EQ(panel->getItem(tag)->isEnabled(), tag == 1000) << tag;
        }
        if (row.next) {
            eng::MenuItem* next = panel->getItem(SettingPanel::kNextTag);
            EXPECT_FLOAT_EQ(next->getPositionX(), 700);
            EXPECT_LT(next->getPositionY(), 969 - 10);  // hangs below home
        }
        if (row.previous) {
            EXPECT_EQ(panel->getItem(SettingPanel::kPreviousTag)->getPosition(), eng::Vec2(60, 969));
        }
    }
}

TEST_F(SettingPanelTest, NextInTheBackTreatmentOpensTheFaceStory) {
    TreatmentStandIn* t = openLevel(2, "phase_2");
    tapItem(t->getSettingPanel(), SettingPanel::kNextTag);
    EXPECT_EQ(Which_level, 3);
    EXPECT_FALSE(t->isTouchEnabled());
    EXPECT_FALSE(t->getSettingPanel()->getMenu()->isEnabled());
    EXPECT_EQ(count("effect", "file", "Other button.mp3"), 1u);
    const double tapped = now();
    wait(0.5 + 1.5 + 0.05);
    ASSERT_EQ(runningName(), "Story_view");
    EXPECT_NEAR(events("scene", "name", "Story_view")[0]["t"].get<double>() - tapped, 2.0, 0.05);
}

TEST_F(SettingPanelTest, PreviousNeverLeavesTheLevelRange) {
    // Walking down from the hands with previous, then up again with next.
    TreatmentStandIn* t = openLevel(5, "phase_5_handSpa");
    tapItem(t->getSettingPanel(), SettingPanel::kPreviousTag);
    EXPECT_EQ(Which_level, 4);

    // A panel given a previous button on the first level still keeps the level at 1.
    harness->reset();
    t = openLevel(1, "Phase_1_legView");
    SettingPanel* panel = t->getSettingPanel();
    panel->setSettingPanel(true, true, 3);
    tapItem(panel, SettingPanel::kPreviousTag);
    EXPECT_EQ(Which_level, 1);
    wait(2.1);
    EXPECT_EQ(runningName(), "Story_view");
}

TEST_F(SettingPanelTest, HomeFreezesTheTreatmentAndASecondTapDoesNothing) {
    TreatmentStandIn* t = openLevel(3, "Face_Spa");
    t->scheduleOnce([](float) { FAIL() << "treatment timer ran after home"; }, 0.5f, "probe");
    SettingPanel* panel = t->getSettingPanel();
    tapItem(panel, SettingPanel::kHomeTag);
    EXPECT_EQ(count("log", "text", "Open Level Screen"), 1u);
    EXPECT_FALSE(t->isTouchEnabled());
    EXPECT_FALSE(panel->getMenu()->isEnabled());
    EXPECT_FALSE(panel->getItem(SettingPanel::kHomeTag)->isEnabled());
    EXPECT_GE(events("stop_all_effects").size(), 1u);
    wait(0.3);
    tapItem(panel, SettingPanel::kHomeTag);
    wait(1.3);
    EXPECT_EQ(runningName(), "Level_Screen");
    EXPECT_EQ(count("scene", "name", "Level_Screen"), 1u);
    EXPECT_EQ(count("log", "text", "Open Level Screen"), 1u);
}

TEST_F(SettingPanelTest, HiddenPanelLetsTheTapReachTheTreatment) {
    Which_level = 2;
    eng::Scene* scene = eng::Scene::create();
    TouchCounter* treatment = TouchCounter::create();
    scene->addChild(treatment);
    SettingPanel* panel = SettingPanel::create();
    treatment->addChild(panel, 100);
    panel->setSettingPanel(true, true, 3);
    start(scene);

    const eng::Vec2 home = worldCentre(panel->getItem(SettingPanel::kHomeTag));
    tap(home.x, home.y);  // the menu claims it
    EXPECT_EQ(treatment->began, 0);
    // Sent home: build a fresh one for the hidden case.
    harness->reset();
    scene = eng::Scene::create();
    treatment = TouchCounter::create();
    scene->addChild(treatment);
    panel = SettingPanel::create();
    treatment->addChild(panel, 100);
    panel->setSettingPanel(true, true, 3);
    panel->HideSettingPanel();
    EXPECT_FALSE(panel->isPanelShown());
    start(scene);
    tap(home.x, home.y);
    EXPECT_EQ(treatment->began, 1);
    wait(2.0);
    EXPECT_EQ(count("log", "text", "Open Level Screen"), 0u);
    panel->ShowSettingPanel();
    EXPECT_TRUE(panel->isPanelShown());
}

TEST_F(SettingPanelTest, BackKeyInEveryTreatmentReturnsToTheMap) {
    for (const Treatment& row : kTreatments) {
        SCOPED_TRACE(row.name);
        harness->reset();
        Which_level = row.level;
        start(row.scene());
        wait(3.1);  // every treatment takes the Back key within 3 s of opening
        ASSERT_EQ(runningName(), row.name);
        back();
        wait(0.25);
        EXPECT_EQ(runningName(), "Level_Screen");
    }
}

namespace {

// The rows of `file` that hold visible pixels, as [first, last] counted from the picture's top.
std::pair<int, int> opaqueRows(const std::string& file) {
    auto decoded = eng::image::decodeFile(eng::FileUtils::instance().fullPathForFilename(file));
    if (!decoded) return {-1, -1};
    int first = -1, last = -1;
    for (int y = 0; y < decoded->height; ++y)
        for (int x = 0; x < decoded->width; ++x)
            if ((decoded->pixels[size_t(y * decoded->width + x)] >> 24) > 32) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

}  // namespace

// Home and next stand one above the other in the corner: a child must see two buttons.
TEST_F(SettingPanelTest, HomeAndNextAreDrawnApart) {
    Which_level = 2;
    start(phase_2::scene());  // the real back treatment, squeezed as it is
    auto* back = layer<phase_2>();
    ASSERT_NE(back, nullptr);
    SettingPanel* panel = back->settingPanel();
    eng::MenuItem* home = panel->getItem(SettingPanel::kHomeTag);
    eng::MenuItem* next = panel->getItem(SettingPanel::kNextTag);
    ASSERT_TRUE(home && next);
    auto [homeTop, homeBottom] = opaqueRows("Setting_2_1.png");
    auto [nextTop, nextBottom] = opaqueRows("setting_next.png");
    ASSERT_GE(homeTop, 0);
    ASSERT_GE(nextTop, 0);
    // World y of a picture row: the item's box top minus the row, in the item's own scale.
    auto rowY = [](eng::MenuItem* item, int row) {
        eng::Rect box = item->getBoundingBox();
        const float scale = box.size.height / item->getContentSize().height;
        return item->getParent()->convertToWorldSpace({box.getMidX(), box.getMaxY() - float(row) * scale}).y;
    };
    const float gap = rowY(home, homeBottom) - rowY(next, nextTop);
    EXPECT_GE(gap, 12.0f) << "home's lowest drawn row and next's highest nearly touch";
}
