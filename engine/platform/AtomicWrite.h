// Every file the game writes (the photos and the share picture in the writable folder, the
// gallery's pictures, headless screenshots) is written the same way, so a save cut short (the
// game killed, the device switched off, a full disk) never leaves half a file under a real name
// and never removes what another running copy is writing:
//   1. a temporary file beside the target, made by mkstemp under a name that says whose it is
//      (".TARGET.glimmerdale-PID-XXXXXX"), locked (flock) for as long as it is being written;
//   2. the bytes, then fsync;
//   3. rename onto the target (replace), or link under the first free name (keepNew, which
//      never replaces anything), then fsync of the folder.
// removeLeftovers() clears what cut-short saves left in a folder: only names of this shape
// (and the two older shapes, ".NAME.tmp" and the gallery's ".Glimmerdale-XXXXXX"), only files
// no running copy holds locked, and only those whose writer is gone or that are older than this
// run. Failures carry their errno and that reason in words.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng::atomicwrite {

struct Result {
    bool ok = false;
    std::string path;    // the file written (for keepNew, the name taken)
    int error = 0;       // errno of the step that failed
    std::string reason;  // that failure in words ("no space left on the device")
};

// Replaces (or creates) the file at `path` with `bytes`.
Result replace(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes `bytes` in `folder` under the first of nameFor(1), nameFor(2), ... nameFor(tries) that
// is free. An existing file is never replaced.
Result keepNew(const std::string& folder, const std::function<std::string(int)>& nameFor, int tries,
               const std::vector<uint8_t>& bytes);

// Removes the leftovers of cut-short saves in `folder` (only those of `target` when it is
// given) and logs each. Returns how many went.
int removeLeftovers(const std::string& folder, const std::string& target = "");

// Whether `name` is one of the temporary names a save uses (or used to use).
bool isTemporaryName(const std::string& name);

// An errno in words, for messages a parent reads: "no space left on the device", ...
std::string reasonFor(int error);

// What stands in the way of using `folder` as a folder, in words: "" when it is one (or does not
// exist yet and can be made), else "is a file, not a folder", "is a link to X, which does not
// exist", ...
std::string folderProblem(const std::string& folder);

// Tests aim a kill at one moment of a save: the hook runs with the temporary file's path when
// it holds half the bytes (Stage::Writing) and when it is whole and synced (Stage::Synced).
enum class Stage { Writing, Synced };
void setStageHookForTests(std::function<void(Stage, const std::string& tempPath)> hook);

}  // namespace eng::atomicwrite
