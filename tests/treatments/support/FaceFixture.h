// A face scene running in the headless harness, and the autoplay to drive it.
#pragma once
#include "treatments/face/Face_Spa.h"
#include "treatments/support/TreatmentFixture.h"

class FaceTest : public gdtest::TreatmentTest<Face_Spa> {
protected:
    FaceTest() : TreatmentTest({3, "ph3_ipad.png", "face", 240}) {}

    // Where a finger picks `tool` (its icon reacts a little above its middle).
    eng::Vec2 iconFinger(int tool) const {
        eng::Rect box = face->icon(tool)->getBoundingBox();
        return world(eng::Vec2(box.getMidX(), box.getMidY() - (Face_Spa::kPanelDrop - 44)));
    }
    bool pickable(int tool) const {
        return face->isTouchEnabled() && face->icon(tool)->getOpacity() == 255 &&
               face->icon(tool)->getPosition() == face->iconHome(tool);
    }

    Face_Spa*& face = scene;
};
