// Which treatment scene each level opens, and how long its round fade takes.
#pragma once
namespace eng {
class Scene;
}

// The treatment scene of `level`; a level outside 1..6 opens the level screen instead, so the
// player is never left on a frozen story card.
eng::Scene* createTreatmentScene(int level);
// Round-fade time into the treatment: 1.0 s for the hands, 1.5 s for the others.
float treatmentTransitionTime(int level);
