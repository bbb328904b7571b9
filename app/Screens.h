// The screens a room below the navigation leaves for: which treatment scene each level opens
// (and how long its round fade takes), the level screen and the story card. The level
// registry in game/ builds them, so the pieces, the studio and the treatments never include
// the scenes above them.
#pragma once
namespace eng {
class Scene;
}

// The treatment scene of `level`; a level outside 1..6 opens the level screen instead, so the
// player is never left on a frozen story card.
eng::Scene* createTreatmentScene(int level);
// Round-fade time into the treatment: 1.0 s for the hands, 1.5 s for the others.
float treatmentTransitionTime(int level);
// The level screen (the map of the six levels), or null when it cannot be built.
eng::Scene* createLevelScreen();
// The story card of the current level, or null when it cannot be built.
eng::Scene* createStoryScene();
