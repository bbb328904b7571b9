// Where the desktop program finds its content and keeps its files, when no flag says.
#pragma once
#include <string>

// The game's own files (settings, the photos the treatments read back): $XDG_DATA_HOME/glimmerdale/,
// else ~/.local/share/glimmerdale/. Ends with '/'.
std::string defaultWritableFolder();

// The gallery a parent finds the saved pictures in: Glimmerdale in the Pictures folder that
// xdg-user-dir names, else ~/Pictures/Glimmerdale.
std::string defaultGalleryFolder();

// The assets of an installed program (share/glimmerdale beside its bin folder), else those of
// the build folder it was built in, else "assets" in the current folder.
std::string defaultAssetsFolder();
