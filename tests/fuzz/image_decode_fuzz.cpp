// Image decoding (PNG and JPEG, chosen by the first bytes): any input decodes or is refused,
// and a decoded picture has exactly width x height pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

// Well-formed pictures near the game's limit take a tenth of a second to decode; a smaller
// budget keeps the runs fast without leaving any code path unreached.
constexpr uint64_t kFuzzMaxPixels = 1024 * 1024;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto decoded = eng::image::decode(bytes, kFuzzMaxPixels);
    if (decoded && (decoded->width <= 0 || decoded->height <= 0 ||
                    decoded->pixels.size() != size_t(decoded->width) * size_t(decoded->height)))
        std::abort();
    return 0;
}
