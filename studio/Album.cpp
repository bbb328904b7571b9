#include "studio/Album.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace album {
namespace {

constexpr const char* kCountKey = "Album_Count";
std::string nameOf(int n) { return "Album_" + std::to_string(n) + ".png"; }

}  // namespace

std::string keepCopyOf(const std::string& file) {
    eng::FileUtils& files = eng::FileUtils::instance();
    std::vector<uint8_t> bytes;
    if (!files.getData(files.writablePathFor(file), bytes) || bytes.empty()) {
        eng::logError("Album: %s could not be read, so it is not in the album", file.c_str());
        return {};
    }
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    const int n = std::max(0, kv.getIntegerForKey(kCountKey, 0)) + 1;
    const std::string name = nameOf(n);
    if (!files.writeToWritableFolder(name, bytes)) {
        eng::logError("Album: %s could not be written", name.c_str());
        return {};
    }
    kv.setIntegerForKey(kCountKey, n);
    kv.flush();
    return name;
}

std::vector<std::string> pictures() {
    eng::FileUtils& files = eng::FileUtils::instance();
    const int count = eng::KeyValueStore::getInstance().getIntegerForKey(kCountKey, 0);
    std::vector<std::string> out;
    for (int n = 1; n <= count && n <= 100000; ++n) {
        const std::string name = nameOf(n);
        if (files.isFileExist(files.writablePathFor(name))) out.push_back(name);
    }
    return out;
}

}  // namespace album
