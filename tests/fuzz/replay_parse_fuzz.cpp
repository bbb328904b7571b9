// Replay files: any text parses or is refused with a one-line "replay:LINE: ..." message, and
// what parses is in time order and inside the run's limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/desktop/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ReplayEvent> events;
    std::string error;
    const double limit = 60.0;
    if (parseReplay(text, events, error, limit)) {
        double last = 0;
        for (const ReplayEvent& e : events) {
            if (e.time < last || e.time > limit) std::abort();
            last = e.time;
        }
    } else {
        if (!events.empty() || error.rfind("replay:", 0) != 0) std::abort();
        for (char c : error)
            if (c == '\0' || c == '\n' || c == '\r') std::abort();
    }
    return 0;
}
