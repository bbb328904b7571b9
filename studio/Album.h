// The child's album: every picture the studio saves is also kept in the writable folder under a
// name of its own ("Album_1.png", "Album_2.png", ...; JPEG data, as the photos), never replaced,
// so the gallery can show them all, oldest first. The number of the latest is kept in the
// settings store ("Album_Count"); a picture whose file has gone is skipped.
#pragma once
#include <string>
#include <vector>

namespace album {

// Copies the writable folder's `file` into the album. Returns the album name, or empty when
// the file cannot be read or the copy cannot be written (nothing half-written is left).
std::string keepCopyOf(const std::string& file);
// The album's pictures that exist, oldest first.
std::vector<std::string> pictures();

}  // namespace album
