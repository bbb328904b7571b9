// The player's gallery: every picture the game saves for the player (the painting studio's
// photos, the share button's picture) is also kept in a folder a parent can find, as a PNG under
// a new dated name ("Glimmerdale 2026-12-24 15-45-11.png", then "... (2).png" within the same
// second), never replacing an earlier one. The game's own copies in the writable folder are
// untouched. No folder set (the default): nothing is kept.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace eng::gallery {

// Made when the first picture is kept; what a save cut short left there is removed now.
void setFolder(const std::string& folder);
const std::string& folder();
bool enabled();

// Keeps `png` (a PNG file's bytes) under a new name taken at `when`. Written through AtomicWrite
// (a temporary file linked into place), so the gallery never holds half a picture. Returns the full path, or
// empty (with a log line) when there is no gallery or it cannot be written.
std::string keep(const std::vector<uint8_t>& png, std::time_t when = std::time(nullptr));

}  // namespace eng::gallery
