// A face scene running in the headless harness, and the autoplay to drive it.
#pragma once
#include <functional>

#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "support/Harness.h"
#include "treatments/face/Face_Spa.h"

class FaceTest : public gdtest::HarnessTest {
protected:
    void SetUp() override {
        // The face is played on the generated pictures: their sizes decide where the tools hit.
        if (!eng::FileUtils::instance().isFileExist("ph3_ipad.png"))
            FAIL() << "the face pictures are missing: the asset build makes every picture";
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);
        h.run(Face_Spa::scene());
        face = dynamic_cast<Face_Spa*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(face, nullptr);
        autoplay::levelScript(3)(plan);
    }
    void TearDown() override { ispaintpopupopen = false; }

    // Plays on as the autoplay would until `until` holds; false if it never does.
    bool playUntil(const std::function<bool()>& until, int maxFrames = 60 * 240) {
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
    eng::Vec2 world(eng::Vec2 scenePoint) const { return face->convertToWorldSpace(scenePoint); }
    // Where a finger picks `tool` (its icon reacts a little above its middle).
    eng::Vec2 iconFinger(int tool) const {
        eng::Rect box = face->icon(tool)->getBoundingBox();
        return world(eng::Vec2(box.getMidX(), box.getMidY() - (Face_Spa::kPanelDrop - 44)));
    }
    eng::Vec2 centre(const eng::Node* n) const { return face->convertToNodeSpace(autoplay::worldCentre(n)); }
    bool pickable(int tool) const {
        return face->isTouchEnabled() && face->icon(tool)->getOpacity() == 255 &&
               face->icon(tool)->getPosition() == face->iconHome(tool);
    }
    size_t effects(const std::string& file) const {
        size_t n = 0;
        for (auto& e : h.events("effect"))
            if (e.value("file", "") == file) ++n;
        return n;
    }

    Face_Spa* face = nullptr;
    autoplay::Plan plan;
};
