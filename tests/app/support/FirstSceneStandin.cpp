// The app tests launch into scenes of their own; this only lets the test program link while
// the splash is not part of the game library (the real one wins when it is).
#include "app/GameApplication.h"
#include "engine/scene/Scene.h"

__attribute__((weak)) eng::Scene* createFirstScene() { return eng::Scene::create(); }
