// The desktop's host contract: folders and sound from the options. Its answer to the game's host calls: promotions and the full-screen ad are log lines,
// the share sheet says where the picture was written and reports back as a phone would, and
// the Back key's host call on the splash or main screen asks for a second press and ends the
// program on it (requestQuit, which the window and the headless runner honour). installDesktopHost, installDesktopBridge,
// requestQuit and quitRequested are declared with the other desktop hooks.
#pragma once
#include "host/desktop/Hooks.h"

void clearQuitRequestForTests();
