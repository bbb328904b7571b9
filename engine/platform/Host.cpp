#include "engine/platform/Host.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
Host* g_host = nullptr;
}

Host::~Host() {
    if (g_host == this) g_host = nullptr;
}

void installHost(Host& host) {
    g_host = &host;
    FileUtils& files = FileUtils::instance();
    files.setAssetPaths(host.assetFolders());
    files.setWritablePath(host.writableFolder());
    std::unique_ptr<AudioEngine> audio = host.createAudio();
    AudioEngine::install(audio ? std::move(audio) : AudioEngine::createRecordingBackend());
}

Host* currentHost() { return g_host; }

void notifyStorageCommitted() {
    if (g_host) g_host->storageCommitted();
}

bool contentReady(const std::string& group, bool needed) { return g_host ? g_host->contentReady(group, needed) : true; }

const Texture* runHostFrame(float dt, bool draw) {
    Director& director = Director::getInstance();
    director.step(dt, draw);
    AudioEngine::getInstance().update(director.getTotalTime());
    return draw ? director.getFramebuffer() : nullptr;
}

}  // namespace eng
