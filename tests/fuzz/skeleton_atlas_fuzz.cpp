// Skeleton atlas text: rejected cleanly or read; what is read writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/fx/SkeletonData.h"

// Aborts on a broken promise: a refused text must give the one fixed message and no regions, and a
// read one must keep its regions inside the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::SkeletonAtlas atlas;
    std::string error;
    if (!eng::parseSkeletonAtlas(text, atlas, error)) {
        if (error != "Error reading atlas file." || !atlas.regions.empty()) std::abort();
        return 0;
    }
    for (const auto& r : atlas.regions)
        if (r.x < 0 || r.y < 0 || r.x + r.width > atlas.width || r.y + r.height > atlas.height) std::abort();
    std::string written = eng::skeletonAtlasToText(atlas);
    eng::SkeletonAtlas again;
    // Compares the two written texts, not the input, so spacing lost on the first read is no
    // failure.
    if (!eng::parseSkeletonAtlas(written, again, error) || eng::skeletonAtlasToText(again) != written) std::abort();
    return 0;
}
