// The level registry: the one place that knows every level's treatment scene and the
// navigation screens the rooms below ask for (app/Screens.h).
#include "app/Screens.h"

#include "scenes/Level_Screen.h"
#include "scenes/Story_view.h"
#include "treatments/back/phase_2.h"
#include "treatments/face/Face_Spa.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/hands/phase_5_handSpa.h"
#include "treatments/legs/Phase_1_legView.h"
#include "treatments/underarm/UnderArm.h"

eng::Scene* createTreatmentScene(int level) {
    switch (level) {
    case 1: return Phase_1_legView::scene();
    case 2: return phase_2::scene();
    case 3: return Face_Spa::scene();
    case 4: return Leg_Spa::scene();
    case 5: return phase_5_handSpa::scene();
    case 6: return UnderArm::scene();
    default: return Level_Screen::scene();
    }
}

float treatmentTransitionTime(int level) { return level == 5 ? 1.0f : 1.5f; }

eng::Scene* createLevelScreen() { return Level_Screen::scene(); }

eng::Scene* createStoryScene() { return Story_view::scene(); }
