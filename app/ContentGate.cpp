#include "app/ContentGate.h"

#include <string>
#include <utility>

#include "engine/platform/Host.h"
#include "engine/scene/Node.h"

namespace {
const char* const kWaitKey = "whenContentReady";
}

const char* contentGroupOfLevel(int level) {
    static const char* const groups[] = {"legs", "back", "face", "feet", "hands", "underarms"};
    return level >= 1 && level <= 6 ? groups[level - 1] : nullptr;
}

void prefetchContent(const char* group) {
    if (group) eng::contentReady(group, false);
}

void whenContentReady(eng::Node* owner, const char* group, std::function<void()> step) {
    if (!group || eng::contentReady(group, true)) {
        step();
        return;
    }
    const std::string name = group;
    owner->schedule(eng::Selector{[owner, name, step = std::move(step)](float) {
                                      if (!eng::contentReady(name, true)) return;
                                      const std::function<void()> run = step;  // outlives the timer
                                      owner->unschedule(kWaitKey);
                                      run();
                                  },
                                  kWaitKey},
                    0.1f);
}
