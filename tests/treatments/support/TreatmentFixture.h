// A treatment scene running in the headless harness on the generated pictures, with the
// autoplay's plan to play it on: what every treatment's own tests start from.
#pragma once
#include <functional>
#include <string>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "support/Harness.h"

namespace gdtest {

template <class Layer>
class TreatmentTest : public HarnessTest {
protected:
    struct Level {
        int number;            // Which_level, also the autoplay script
        const char* picture;   // one of its generated pictures
        const char* pictures;  // what they are called in the failure message
        int playSeconds;       // how long playUntil plays at most by default
    };
    explicit TreatmentTest(Level level) : m_level(level) {}

    void SetUp() override {
        // Played on the generated pictures: their sizes decide where the tools hit.
        if (!eng::FileUtils::instance().isFileExist(m_level.picture))
            FAIL() << "the " << m_level.pictures << " pictures are missing: the asset build makes every picture";
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        start();
    }
    void TearDown() override { ispaintpopupopen = false; }

    // Runs the scene afresh, with a new plan.
    void start() {
        h.run(Layer::scene());
        scene = dynamic_cast<Layer*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(scene, nullptr);
        replan();
    }
    // After the test's own touches the autoplay starts over from what the scene shows.
    void replan() {
        plan = autoplay::Plan();
        autoplay::levelScript(m_level.number)(plan);
    }

    // Plays on as the autoplay would until `until` holds; false if it never does.
    bool playUntil(const std::function<bool()>& until) { return playUntil(until, 60 * m_level.playSeconds); }
    bool playUntil(const std::function<bool()>& until, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (until()) return true;
            plan.tick();
            h.step(1);
        }
        return until();
    }
    // Steps without touching until `until` holds.
    bool waitUntil(const std::function<bool()>& until, int maxFrames = 60 * 10) {
        for (int i = 0; i < maxFrames && !until(); ++i) h.step(1);
        return until();
    }

    eng::Vec2 world(eng::Vec2 scenePoint) const { return scene->convertToWorldSpace(scenePoint); }
    eng::Vec2 centre(const eng::Node* n) const { return scene->convertToNodeSpace(autoplay::worldCentre(n)); }
    eng::Vec2 iconAt(int tool) const { return autoplay::worldCentre(scene->icon(tool)); }

    // Sound effects started with `file`.
    size_t effects(const std::string& file) const { return countFile("effect", file); }
    // Voice lines asked for while another sounded (they wait their turn).
    size_t asked(const std::string& file) const { return countFile("voice_wait", file); }

    Layer* scene = nullptr;
    autoplay::Plan plan;

private:
    size_t countFile(const char* kind, const std::string& file) const {
        size_t n = 0;
        for (auto& e : h.events(kind))
            if (e.value("file", "") == file) ++n;
        return n;
    }
    Level m_level;
};

}  // namespace gdtest
