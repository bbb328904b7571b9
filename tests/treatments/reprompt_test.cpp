// A child who stops is helped, in every level: a scene left alone after its opening line hears
// its line again after about 7 s of quiet, again every 12 s or so, at most three times, with an
// arrow over the tool to pick; a touch starts the count again; nothing is said over another line.
#include <cmath>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "app/Screens.h"
#include "support/Harness.h"
#include "treatments/common/HintAnimation.h"
#include "treatments/common/Reprompt.h"
#include "treatments/common/TreatmentScene.h"

using treatment::Reprompt;

namespace {

class RepromptTest : public gdtest::HarnessTest, public ::testing::WithParamInterface<int> {
protected:
    treatment::TreatmentLayer* open(int level) {
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        Which_level = level;
        h.run(createTreatmentScene(level));
        auto* layer = dynamic_cast<treatment::TreatmentLayer*>(
            eng::Director::getInstance().getRunningScene()->getChildren().front());
        return layer;
    }
    // Plays on without a touch until the scene waits for the child with nothing to hear.
    void waitForQuiet(treatment::TreatmentLayer* layer) {
        for (int f = 0; f < 60 * 30; ++f) {
            if (layer->isTouchEnabled() && !eng::AudioEngine::isVoiceSounding()) return;
            h.step();
        }
        FAIL() << "the scene never waits for the child";
    }
    std::vector<nlohmann::json> prompts() const {
        std::vector<nlohmann::json> out;
        for (auto& e : h.events("milestone"))
            if (e.value("what", "") == "reprompt") out.push_back(e);
        return out;
    }
};

TEST_P(RepromptTest, LeftAloneTheSceneSaysItsLineAgainThreeTimesAndPoints) {
    auto* layer = open(GetParam());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->reprompt(), nullptr);
    waitForQuiet(layer);
    const double quietFrom = h.now();
    h.stepSeconds(Reprompt::kFirstPrompt - 0.5);
    EXPECT_TRUE(prompts().empty()) << "too early";
    h.stepSeconds(90);
    const auto got = prompts();
    ASSERT_EQ(got.size(), size_t(Reprompt::kPromptsPerStep));
    // (a scene may still name its first step a moment later, which starts the quiet again)
    EXPECT_GE(got[0]["t"].get<double>() - quietFrom, Reprompt::kFirstPrompt - 1.0 / 30);
    EXPECT_LE(got[0]["t"].get<double>() - quietFrom, Reprompt::kFirstPrompt + 3);
    for (size_t i = 0; i < got.size(); ++i) {
        const std::string line = got[i].value("line", "");
        EXPECT_TRUE(eng::AudioEngine::isVoiceLine(line)) << line;
        EXPECT_EQ(got[i].value("scene", ""), layer->info().layerName);
        // the line itself is heard at the prompt's moment (nothing else was speaking)
        bool heard = false;
        for (auto& e : h.events("effect"))
            heard |= e.value("file", "") == line && std::fabs(e["t"].get<double>() - got[i]["t"].get<double>()) < 1e-6;
        EXPECT_TRUE(heard) << line << " at " << got[i]["t"];
        EXPECT_TRUE(got[i].contains("x")) << "an arrow points at the tool to pick";
        if (i > 0) {
            EXPECT_GE(got[i]["t"].get<double>() - got[i - 1]["t"].get<double>(), Reprompt::kNextPrompt);
        }
        // a prompt never speaks over another line: its line starts at once
        for (auto& w : h.events("voice_wait"))
            EXPECT_GT(std::fabs(w["t"].get<double>() - got[i]["t"].get<double>()), 1e-6) << line << " had to wait";
    }
}

TEST_P(RepromptTest, ATouchStartsTheQuietAgain) {
    auto* layer = open(GetParam());
    ASSERT_NE(layer, nullptr);
    waitForQuiet(layer);
    h.stepSeconds(5);
    // a touch on an empty corner of the sky: nothing to pick there
    const eng::Vec2 corner(384, 1000);
    h.touchDown(corner);
    h.step();
    h.touchUp(corner);
    h.step();
    h.stepSeconds(5);
    EXPECT_TRUE(prompts().empty());
    h.stepSeconds(2.5);
    EXPECT_EQ(prompts().size(), 1u);
    // the arrow blinks over the tool that can be picked
    HintAnimation* arrow = layer->reprompt()->arrow();
    ASSERT_NE(arrow, nullptr);
    const eng::Vec2 at = arrow->getArrow()->getParent()->convertToWorldSpace(arrow->getArrow()->getPosition());
    const auto p = prompts().front();
    EXPECT_NEAR(at.x, p["x"].get<float>(), 2.0f);
    EXPECT_GT(at.y, p["y"].get<float>());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RepromptTest, ::testing::Range(1, 7));

}  // namespace
