// The host contract's calls that set up and run the engine (engine/platform/Host.h): they
// reach the sound backend and the director, which stand above the platform files.
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture.h"

namespace eng {

std::unique_ptr<AudioEngine> Host::createAudio() { return nullptr; }

void installHost(Host& host) {
    keepHost(host);
    FileUtils& files = FileUtils::instance();
    files.setAssetPaths(host.assetFolders());
    files.setWritablePath(host.writableFolder());
    std::unique_ptr<AudioEngine> audio = host.createAudio();
    AudioEngine::install(audio ? std::move(audio) : AudioEngine::createRecordingBackend());
}

void shutdownHost() {
    Director::reset();
    TextureCache::instance().removeAllTextures();
    trace::close();
    KeyValueStore::getInstance().close();
}

const Texture* runHostFrame(float dt, bool draw) {
    Director& director = Director::getInstance();
    director.step(dt, draw);
    AudioEngine::getInstance().update(director.getTotalTime());
    return draw ? director.getFramebuffer() : nullptr;
}

void hostTouch(Touch::Phase phase, int id, float x, float y) {
    Director::getInstance().queueTouch(phase, id, Vec2(x, y));
}

void hostBackKey() { Director::getInstance().queueBackKey(); }

void hostAcceleration(double x, double y, double z) {
    Acceleration acc;
    acc.x = x;
    acc.y = y;
    acc.z = z;
    Director::getInstance().queueAcceleration(acc);
}

void hostCallback(std::function<void()> fn) { Director::getInstance().performInMainThread(std::move(fn)); }

void setHostFrameSize(int width, int height) { Director::getInstance().setFrameSize(float(width), float(height)); }

void setFrameFit(FrameFit fit) {
    Director::getInstance().setResolutionPolicy(fit == FrameFit::Letterbox ? ResolutionPolicy::ShowAll
                                                                           : ResolutionPolicy::ExactFit);
}

FramePixels hostFramePixels(const Texture* frame) {
    if (!frame) return {};
    return FramePixels{frame->data(), frame->getPixelsWide(), frame->getPixelsHigh()};
}

const FrameDamage& hostFrameDamage() { return Director::getInstance().getFrameDamage(); }

bool openHostTrace(const std::string& path) {
    Director& director = Director::getInstance();
    trace::setClock([&director] { return director.getTotalTime(); });
    return trace::open(path);
}

void closeHostTrace() { trace::close(); }

void seedHostRandom(uint64_t seed) { random::seed(seed); }

}  // namespace eng
