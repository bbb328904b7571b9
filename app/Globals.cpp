#include "app/Globals.h"

int music = 1;
int effects = 1;
int is_splash = 0;
int LanguageID = 13;
int Which_level = 0;
int Selected_character = 1;
bool ispaintpopupopen = false;
bool isSharing = false;
bool promotionsAllowed = false;
float ScalePixels = 100.0f;
bool isIphone5 = false;
int I5_Height = 0;
float set_Scale_Y = 1.0f;
// Zero until launch sets the design size; posX and posY return 0 until then.
eng::Size My_ScreenSize{0, 0};

void resetGlobals() {
    music = 1;
    effects = 1;
    is_splash = 0;
    LanguageID = 13;
    Which_level = 0;
    Selected_character = 1;
    ispaintpopupopen = false;
    isSharing = false;
    promotionsAllowed = false;
    ScalePixels = 100.0f;
    isIphone5 = false;
    I5_Height = 0;
    set_Scale_Y = 1.0f;
    My_ScreenSize = eng::Size(0, 0);
}
