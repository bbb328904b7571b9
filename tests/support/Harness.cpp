#include "support/Harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/VoiceLines.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/core/Notification.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture.h"

#ifndef GD_TEST_ASSETS
#define GD_TEST_ASSETS "assets"
#endif

namespace gdtest {

Harness::Harness() { reset(); }

Harness::~Harness() {
    eng::Director::reset();
    // Drained once the director is down, so that objects its teardown left in the pool go before
    // the texture cache is emptied.
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::instance().removeAllTextures();
    removeWritable();
}

void Harness::removeWritable() {
    // The settings store lives in the writable folder: close it before the folder goes.
    eng::KeyValueStore::getInstance().close();
    // Empty before the first folder is made and after a failed mkdtemp: nothing to delete.
    if (m_writable.empty()) return;
    // With an error_code a failed removal is reported, not thrown; this also runs in the
    // destructor, where an escaping exception would end the process.
    std::error_code ec;
    std::filesystem::remove_all(m_writable, ec);
    m_writable.clear();
}

void Harness::reset() {
    eng::Director::reset();
    eng::AutoreleasePool::instance().drain();
    // Pictures load afresh for each test (a test may write a file another reads).
    eng::TextureCache::instance().removeAllTextures();
    eng::Director& d = eng::Director::getInstance();
    d.setFrameSize(768, 1024);
    d.setDesignResolutionSize(768, 1024);
    d.setOpenGLView();
    eng::NotificationCenter::instance().clear();
    eng::random::seed(0);
    eng::setLogToStderr(false);
    eng::trace::close();
    eng::trace::captureToMemory(true);
    eng::trace::clearMemory();
    eng::AudioEngine::install(eng::AudioEngine::createRecordingBackend());
    registerVoiceLines();  // as the game does at launch

    removeWritable();
    std::string base = (std::filesystem::temp_directory_path() / "gd_test_XXXXXX").string();
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) m_writable = std::string(buf.data()) + "/";
    eng::FileUtils& fu = eng::FileUtils::instance();
    fu.setAssetPaths({GD_TEST_ASSETS});
    if (!m_writable.empty()) fu.setWritablePath(m_writable);
}

std::string Harness::assetsPath() const { return GD_TEST_ASSETS; }

void Harness::run(eng::Scene* scene) { eng::Director::getInstance().runWithScene(scene); }

void Harness::step(int frames, bool draw) {
    eng::Director& d = eng::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        d.step(kFrame, draw);
        // Audio follows the director's virtual time, not the wall clock.
        eng::AudioEngine::getInstance().update(d.getTotalTime());
    }
}

void Harness::stepBy(double seconds, bool draw) {
    eng::Director& d = eng::Director::getInstance();
    d.step(float(seconds), draw);
    eng::AudioEngine::getInstance().update(d.getTotalTime());
}

// Rounds to the nearest frame: 2.3 s gives 138 frames, 0.008 s gives none.
void Harness::stepSeconds(double seconds) { step(static_cast<int>(std::lround(seconds * 60.0))); }

double Harness::now() const { return eng::Director::getInstance().getTotalTime(); }

void Harness::touchDown(eng::Vec2 p, int id) {
    eng::Director::getInstance().queueTouchGL(eng::Touch::Phase::Began, id, p);
}
void Harness::touchMove(eng::Vec2 p, int id) {
    eng::Director::getInstance().queueTouchGL(eng::Touch::Phase::Moved, id, p);
}
void Harness::touchUp(eng::Vec2 p, int id) {
    eng::Director::getInstance().queueTouchGL(eng::Touch::Phase::Ended, id, p);
}

void Harness::tap(eng::Vec2 p, int id) {
    touchDown(p, id);
    step();
    touchUp(p, id);
    step();
}

void Harness::drag(eng::Vec2 from, eng::Vec2 to, int moves, int id) {
    touchDown(from, id);
    step();
    // Starts at 1, so the last move lands on `to`; ten moves take twelve frames with the down and
    // the up. Zero moves skip the division.
    for (int i = 1; i <= moves; ++i) {
        float f = float(i) / float(moves);
        touchMove(from + (to - from) * f, id);
        step();
    }
    touchUp(to, id);
    step();
}

void Harness::back() { eng::Director::getInstance().queueBackKey(); }

void Harness::accelerate(double x, double y, double z) {
    eng::Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = now();
    eng::Director::getInstance().queueAcceleration(a);
}

const std::vector<std::string>& Harness::traceLines() const { return eng::trace::memoryLines(); }

std::vector<nlohmann::json> Harness::events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : eng::trace::memoryLines()) {
        // Exceptions are off: a malformed line comes back discarded and is skipped.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("ev", "") == kind) out.push_back(std::move(j));
    }
    return out;
}

nlohmann::json Harness::last(const std::string& kind) const {
    auto all = events(kind);
    return all.empty() ? nlohmann::json() : all.back();
}

void Harness::clearTrace() { eng::trace::clearMemory(); }

}  // namespace gdtest
