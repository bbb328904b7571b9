// Leaving a treatment, by home, previous, next or the Back key: the scene falls silent and still
// at once (a voice line waiting on a panel icon must not speak over the fade), and the first way
// out wins (a Back pressed while next waits does not also open a second screen).
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "pieces/SettingPanel.h"
#include "support/Harness.h"
#include "treatments/legs/Phase_1_legView.h"

namespace {

enum class Way { Home, Next, Back };

class LeavingTest : public gdtest::HarnessTest, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override {
        ASSERT_TRUE(eng::FileUtils::instance().isFileExist("i-pad-bg.png")) << "the leg pictures are not generated";
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        Which_level = 1;
        h.run(Phase_1_legView::scene());
        legs = dynamic_cast<Phase_1_legView*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(legs, nullptr);
        h.stepSeconds(0.5);
        h.clearTrace();
    }
    void leave(Way way) {
        if (way == Way::Back) {
            h.back();
            h.step(1);
            return;
        }
        const int tag = way == Way::Home ? SettingPanel::kHomeTag : SettingPanel::kNextTag;
        h.tap(autoplay::worldCentre(legs->settingPanel()->getItem(tag)));
        h.step(1);
    }
    size_t effects(const std::string& file) const {
        size_t n = 0;
        for (auto& e : h.events("effect"))
            if (e.value("file", "") == file) ++n;
        return n;
    }
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (auto& e : h.events("scene")) out.push_back(e.value("name", ""));
        return out;
    }
    Phase_1_legView* legs = nullptr;
};

// The soap's "APPLY SOAP" line waits 2 s on its panel icon; the player leaves before it.
TEST_P(LeavingTest, WaitingVoiceLineStaysSilentDuringTheFade) {
    leave(GetParam());
    h.stepSeconds(3.0);
    EXPECT_EQ(effects("APPLY SOAP .mp3"), 0u);
    EXPECT_EQ(scenes().size(), 1u);
}

std::string wayName(const ::testing::TestParamInfo<Way>& info) {
    switch (info.param) {
    case Way::Home: return "Home";
    case Way::Next: return "Next";
    case Way::Back: return "Back";
    }
    return "";
}
INSTANTIATE_TEST_SUITE_P(EveryWayOut, LeavingTest, ::testing::Values(Way::Home, Way::Next, Way::Back), wayName);

TEST_F(LeavingTest, BackDuringTheNextDelayDoesNotOpenASecondScreen) {
    leave(Way::Next);
    h.stepSeconds(0.2);  // inside the half second before the story opens
    h.back();
    h.stepSeconds(3.0);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Story_view"});
    EXPECT_EQ(Which_level, 2);
    EXPECT_EQ(h.count("http"), 1u);  // the story's one screen view
}

// Done and Back arriving in the same frame (a finger on Done as the Back key goes): the first
// starts the one way out, the second finds the scene already leaving. Both orders.
TEST_F(LeavingTest, DoneAndBackInOneFrameChangeTheSceneOnce) {
    for (bool doneFirst : {true, false}) {
        SCOPED_TRACE(doneFirst ? "Done, then Back" : "Back, then Done");
        h.reset();
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        Which_level = 1;
        h.run(Phase_1_legView::scene());
        legs = dynamic_cast<Phase_1_legView*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(legs, nullptr);
        h.stepSeconds(3.0);
        legs->doneButton()->setVisible(true);  // as at the end of the treatment
        h.clearTrace();
        const eng::Vec2 done = autoplay::worldCentre(legs->doneButton());
        if (!doneFirst) h.back();
        h.touchDown(done);
        h.touchUp(done);
        if (doneFirst) h.back();
        h.step(1);
        h.stepSeconds(3.0);
        EXPECT_EQ(scenes(), std::vector<std::string>{"Level_Screen"});
        EXPECT_EQ(h.count("http"), 1u);  // the level screen's one screen view
    }
}

}  // namespace
