// The host contract's calls that set up and run the engine (engine/platform/Host.h): they
// reach the sound backend and the director, which stand above the platform files.
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/render/Texture.h"

namespace eng {

void installHost(Host& host) {
    keepHost(host);
    FileUtils& files = FileUtils::instance();
    files.setAssetPaths(host.assetFolders());
    files.setWritablePath(host.writableFolder());
    std::unique_ptr<AudioEngine> audio = host.createAudio();
    AudioEngine::install(audio ? std::move(audio) : AudioEngine::createRecordingBackend());
}

const Texture* runHostFrame(float dt, bool draw) {
    Director& director = Director::getInstance();
    director.step(dt, draw);
    AudioEngine::getInstance().update(director.getTotalTime());
    return draw ? director.getFramebuffer() : nullptr;
}

}  // namespace eng
