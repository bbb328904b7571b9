// The scene tests drive the treatments to the state they check with the same player-like
// autoplay the desktop program uses.
#include "host/desktop/Autoplay.cpp"
#include "host/desktop/AutoplayFace.cpp"
#include "host/desktop/AutoplayBack.cpp"
#include "host/desktop/AutoplayUnderArm.cpp"
#include "host/desktop/AutoplayLegs.cpp"
#include "host/desktop/AutoplayHands.cpp"
#include "host/desktop/AutoplayFeet.cpp"
#include "host/desktop/AutoplayDrawnArea.cpp"
