// Process-wide game state handed from scene to scene. Touched only on the main thread.
#pragma once
#include "engine/base/Geometry.h"

extern int music;                // background music switch, 1 on
extern int effects;              // sound effects switch, 1 on
extern int is_splash;            // 1 once the player has left the splash screen
extern int LanguageID;           // language index, 13 by default
extern int Which_level;          // 1..6: legs, back, face, feet, hands, underarms
extern int Selected_character;   // character variant, fills the %d of character picture names
extern bool ispaintpopupopen;    // the painting studio is open: treatments ignore touches
extern bool isSharing;           // a share sheet is open
extern bool promotionsAllowed;   // a grown-up passed the gate for more games in this run
extern float ScalePixels;        // banner report + 1 (percent of the height left to the game)
extern bool isIphone5;           // display class of tall phones
extern int I5_Height;            // 44 on tall phones in portrait
extern float set_Scale_Y;        // vertical layout factor of small and tall phones in portrait
extern eng::Size My_ScreenSize;  // design size, (768, 1024) after launch

// Design-space factors; both are 1 with the 768 x 1024 design size.
inline float posX() { return My_ScreenSize.width / (My_ScreenSize.width < My_ScreenSize.height ? 768.0f : 1024.0f); }
inline float posY() { return My_ScreenSize.height / (My_ScreenSize.width > My_ScreenSize.height ? 768.0f : 1024.0f); }
#define POSX (posX())
#define POSY (posY())

// Puts every global back to its launch value (tests).
void resetGlobals();
