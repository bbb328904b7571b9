// Skeleton json: any input is rejected cleanly or read; what is read, written and read again,
// gives the same json.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/fx/SkeletonData.h"

namespace {

const eng::SkeletonAtlas& atlas() {
    static eng::SkeletonAtlas a = [] {
        eng::SkeletonAtlas out;
        std::string error;
        eng::parseSkeletonAtlas(
            "Fish.png\nsize: 64,64\nbody\n  xy: 0,0\n  size: 32,32\ntail\n  xy: 32,0\n  size: 8,8\n", out, error);
        return out;
    }();
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto parsed = eng::parseSkeletonJson(text, atlas(), 1.0f, error);
    if (!parsed) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string first = eng::skeletonDataToJson(*parsed).dump();
    auto again = eng::parseSkeletonJson(first, atlas(), 1.0f, error);
    if (!again || eng::skeletonDataToJson(*again).dump() != first) std::abort();
    // Sampling every timeline at a few times must stay finite.
    for (const auto& [name, anim] : again->animations)
        for (const auto& t : anim.bones)
            for (const auto* keys : {&t.rotate, &t.translate, &t.scale})
                for (float time : {-1.0f, 0.0f, 0.5f, anim.duration, anim.duration * 2}) {
                    float a = 0, b = 0;
                    eng::sampleSkeletonKeys(*keys, time, a, b);
                    if (a != a || b != b) std::abort();
                }
    return 0;
}
