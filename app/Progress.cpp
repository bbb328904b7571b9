#include "app/Progress.h"

#include <string>

#include "engine/platform/KeyValueStore.h"

namespace progress {
namespace {

std::string levelKey(int level) { return "Progress_Level_" + std::to_string(level); }
constexpr const char* kCelebrated = "Progress_Celebrated";

}  // namespace

bool isFinished(int level) {
    if (level < 1 || level > kLevels) return false;
    return eng::KeyValueStore::getInstance().getBoolForKey(levelKey(level), false);
}

void markFinished(int level) {
    if (level < 1 || level > kLevels || isFinished(level)) return;
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    kv.setBoolForKey(levelKey(level), true);
    kv.flush();
}

int finishedCount() {
    int n = 0;
    for (int level = 1; level <= kLevels; ++level) n += isFinished(level) ? 1 : 0;
    return n;
}

bool celebrationDue() {
    return finishedCount() == kLevels && !eng::KeyValueStore::getInstance().getBoolForKey(kCelebrated, false);
}

void markCelebrated() {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    kv.setBoolForKey(kCelebrated, true);
    kv.flush();
}

}  // namespace progress
