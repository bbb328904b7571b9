// The skeleton-data cache: each json + atlas pair is parsed once per process and shared by
// every node built from it. The bookkeeping (which atlas is cached, at which index, and a
// journal of registered atlases) lives in the key-value store; launch clears the flags the
// previous run left behind.
#include "app/SkeletonCache.h"

#include <array>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

constexpr int kTableSize = 100;  // indices 1..100
constexpr int kJournalFirst = 1000;
// A run registers at most kTableSize atlases, so a journal never reaches past this; a larger
// stored value is damage and must not stall the launch.
constexpr int kJournalLast = kJournalFirst + kTableSize;

struct Table {
    bool filled = false;
    std::array<std::shared_ptr<eng::SkeletonData>, kTableSize + 1> entries;
};

Table& table() {
    static Table t;
    return t;
}

std::string flagKey(const std::string& atlas) { return "SpineDataFlag_" + atlas; }
std::string indexKey(const std::string& atlas) { return "SpineDataIndexNumber_" + atlas; }

}  // namespace

eng::SkeletonAnimation* createSkeletonWithCache(const std::string& jsonFile, const std::string& atlasFile,
                                                float scale) {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    Table& t = table();
    if (!kv.getBoolForKey("IsAppOpenFirsTime_Spine") || !t.filled) {
        t.entries.fill(nullptr);
        t.filled = true;
        kv.setIntegerForKey("SpineIndex", 1);
        kv.flush();
        kv.setBoolForKey("IsAppOpenFirsTime_Spine", true);
        kv.flush();
        kv.setIntegerForKey("SpineResetData", kJournalFirst);
        kv.flush();
    }

    if (kv.getBoolForKey(flagKey(atlasFile))) {
        const int index = kv.getIntegerForKey(indexKey(atlasFile));
        if (index >= 1 && index <= kTableSize && t.entries[static_cast<size_t>(index)]) {
            eng::log("%s Created From Cache Animations ", jsonFile.c_str());
            return eng::SkeletonAnimation::createWithData(t.entries[static_cast<size_t>(index)]);
        }
        // A flag without data in this process (left by an interrupted run): parse again.
    }

    std::shared_ptr<eng::SkeletonData> data = eng::loadSkeletonData(jsonFile, atlasFile, scale);
    eng::log("%s Created From File ", jsonFile.c_str());
    if (!data) {
        // The loader has said why; the node is built without data and nothing is registered,
        // so the cache never hands out an empty entry as if it were the skeleton.
        return eng::SkeletonAnimation::createWithData(nullptr);
    }
    const int index = kv.getIntegerForKey("SpineIndex", 1);
    if (index < 1 || index > kTableSize) {
        eng::log("Skeleton cache full: %s is not kept", atlasFile.c_str());
        return eng::SkeletonAnimation::createWithData(data);
    }
    t.entries[static_cast<size_t>(index)] = data;
    kv.setBoolForKey(flagKey(atlasFile), true);
    kv.flush();
    kv.setIntegerForKey(indexKey(atlasFile), index);
    kv.flush();
    kv.setIntegerForKey("SpineIndex", index + 1);
    kv.flush();
    const int journal = kv.getIntegerForKey("SpineResetData", kJournalFirst);
    kv.setStringForKey(std::to_string(journal), atlasFile);
    kv.flush();
    kv.setIntegerForKey("SpineResetData", journal + 1);
    kv.flush();
    return eng::SkeletonAnimation::createWithData(data);
}

void resetSkeletonCacheJournal() {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    int last = kv.getIntegerForKey("SpineResetData");
    if (last > kJournalLast) {
        eng::logWarning("Skeleton journal ends at %d, past its last entry %d: reading up to %d", last, kJournalLast,
                        kJournalLast);
        last = kJournalLast;
    }
    for (int n = kJournalFirst; n <= last; ++n) {
        const std::string atlas = kv.getStringForKey(std::to_string(n));
        eng::log("%s", atlas.c_str());
        kv.setBoolForKey(flagKey(atlas), false);
        kv.flush();
    }
}

void clearSkeletonCacheForTests() {
    table().entries.fill(nullptr);
    table().filled = false;
}
