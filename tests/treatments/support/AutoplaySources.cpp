// The scene tests drive the treatments to the state they check with the same player-like
// autoplay the desktop program uses.
#include "autoplay/Autoplay.cpp"
#include "autoplay/AutoplayFace.cpp"
#include "autoplay/AutoplayBack.cpp"
#include "autoplay/AutoplayUnderArm.cpp"
#include "autoplay/AutoplayLegs.cpp"
#include "autoplay/AutoplayHands.cpp"
#include "autoplay/AutoplayFeet.cpp"
#include "autoplay/AutoplayDrawnArea.cpp"
