// The desktop answer to the game's host calls: promotions and the full-screen ad are log lines,
// the share sheet says where the picture was written and reports back as a phone would, and
// the Back key's host call on the splash or main screen ends the program.
#pragma once

// Installs the desktop host bridge (main() calls this before the renderer initialisation).
void installDesktopHost();

// Asks the program to end cleanly after the current frame: the window closes, the headless
// runner stops. Thread-safe.
void requestQuit();
bool quitRequested();
void clearQuitRequestForTests();

// Function keys F1..F4 send the host's callbacks: F1 a bottom banner report ("89"), F2 share
// done, F3 video ad available, F4 video shown. Returns false for any other key number.
bool desktopHostFunctionKey(int n);
