// What the desktop program needs from the modules that own each piece; main() and the headless
// runner call these. Window.cpp, Screenshot.cpp and DesktopHost.cpp define them (the autoplay's
// own are in autoplay/AutoplayRun.h).
#pragma once
#include <string>

#include "autoplay/AutoplayRun.h"

// The window (SDL2): opens a 3:4 window (or a fullscreen one) that fits the screen, at most the
// frame's size, plays until it is closed, returns the exit code. The game is already launched
// (renderer initialised) when this is called. With `autoplay` (started already) the window is
// the frame's size and plays the autoplay through its own events, ending when it is done.
int runWindow(int frameWidth, int frameHeight, bool fullscreen, bool autoplay);
// False, with what to tell the player in `why`, when no display is named to open a window on.
bool windowDisplayNamed(std::string& why);

// Writes the current frame (Director::getFramebuffer, drawn this frame) as a PNG file.
// Returns false, with a line on stderr, when it cannot.
bool writeScreenshot(const std::string& path);

// The desktop host (folders and sound from the options), installed before the game loads; its
// bridge, installed once it has loaded; and its request to end the program after the current
// frame.
struct Options;
void installDesktopHost(const Options& options);
void installDesktopBridge();
void requestQuit();
bool quitRequested();
