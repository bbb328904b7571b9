// Where the desktop program finds its content and keeps its files, when no flag says.
#pragma once
#include <string>

// The game's own files (settings, the photos the treatments read back): $XDG_DATA_HOME/glimmerdale/,
// else ~/.local/share/glimmerdale/. Ends with '/'.
std::string defaultWritableFolder();

// The gallery a parent finds the saved pictures in: Glimmerdale in the Pictures folder that
// xdg-user-dir names, else ~/Pictures/Glimmerdale.
std::string defaultGalleryFolder();

// The assets of an installed program (share/games/glimmerdale beside its games folder), else
// those of the build folder it was built in, else "assets" in the current folder.
std::string defaultAssetsFolder();

// Why `folder` cannot hold the game's files ("it is a file, not a folder", "Permission denied"),
// or "" when it can: it is a folder we may write in, or one we may make (its nearest existing
// parent is a folder we may write in). Nothing is made or written to find out.
std::string folderProblem(const std::string& folder);

// A headless run's own writable folder: made fresh under the temporary folder ($TMPDIR, else
// /tmp) and removed with everything in it when this goes, so a test or a look without a display
// never reads or changes the player's settings and photos.
class ScratchFolder final {
public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { remove(); }
    // Makes the folder; false, with `error` saying why, when it cannot.
    bool make(std::string& error);
    const std::string& path() const { return m_path; }  // ends with '/'; empty before make()
    void remove();

private:
    std::string m_path;
};
