// The window's icon (what the task bar and the window switcher show): the menu entry's icon at
// 64 px, read where the program is installed (share/icons/hicolor beside its games folder) or
// from the build folder it was built in.
#pragma once
#include <SDL.h>

// Sets the icon when its file is found and decodes; without it the window simply has none.
void setWindowIcon(SDL_Window* window);
