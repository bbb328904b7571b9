// What the desktop program needs from the modules that own each piece; main() and the headless
// runner call these. Window.cpp, Screenshot.cpp, Autoplay.cpp and DesktopHost.cpp define them.
#pragma once
#include <string>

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

// Autoplay: plays from the splash through `level` ("1".."6", or "all") the way a player would.
// Returns false for a level it does not know.
bool startAutoplay(const std::string& level);
// Called before every headless frame while autoplaying.
enum class AutoplayState { Playing, Done, Failed };
AutoplayState autoplayTick();
// Where an autoplay that has not finished is, for the line that says where it stopped.
std::string autoplayWhere();

// The desktop host (folders and sound from the options), installed before the game loads; its
// bridge, installed once it has loaded; and its request to end the program after the current
// frame.
struct Options;
void installDesktopHost(const Options& options);
void installDesktopBridge();
void requestQuit();
bool quitRequested();
