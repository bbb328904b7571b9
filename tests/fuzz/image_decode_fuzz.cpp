// Image decoding (PNG and JPEG, chosen by the first bytes): any input decodes or is refused,
// and a decoded picture has exactly width x height pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto decoded = eng::image::decode(bytes);
    if (decoded && (decoded->width <= 0 || decoded->height <= 0 ||
                    decoded->pixels.size() != size_t(decoded->width) * size_t(decoded->height)))
        std::abort();
    return 0;
}
