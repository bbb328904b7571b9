// The mp3 frame walker that times effects in headless runs: any bytes give a finite,
// non-negative length.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double seconds = eng::audio_detail::mp3Duration(data, size);
    if (!std::isfinite(seconds) || seconds < 0) std::abort();
    return 0;
}
