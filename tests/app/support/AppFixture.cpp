#include "app/AppFixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/core/Notification.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

void AppTest::SetUp() {
    eng::Director::reset();
    eng::NotificationCenter::instance().clear();
    eng::setLogToStderr(false);
    eng::trace::captureToMemory(true);
    eng::trace::clearMemory();
    char tmpl[] = "/tmp/gd_app_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = std::string(tmpl) + "/";
    eng::FileUtils::instance().setWritablePath(m_dir);
    eng::FileUtils::instance().setAssetPaths({GD_TEST_ASSETS});
    ASSERT_TRUE(eng::KeyValueStore::getInstance().open(m_dir + "settings.sqlite"));
    eng::AudioEngine::install(eng::AudioEngine::createRecordingBackend());
    resetGlobals();
    clearSkeletonCacheForTests();
    setHostBridge(nullptr);
    setFirstSceneFactoryForTests([] {
        eng::Scene* scene = eng::Scene::create();
        scene->setTraceName("TestScene");
        return scene;
    });
}

void AppTest::TearDown() {
    setFirstSceneFactoryForTests(nullptr);
    setHostBridge(nullptr);
    eng::Director::reset();
    eng::KeyValueStore::getInstance().close();
    eng::trace::clearMemory();
    eng::trace::captureToMemory(false);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void AppTest::step(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance().step(1.0f / 60, false);
}

void AppTest::launch(float w, float h) {
    if (!gameApplication()) {
        gameOnRendererInit(static_cast<int>(w), static_cast<int>(h));
    } else {
        // The one application of this process launches again on a fresh director.
        eng::Director::reset();
        eng::Director::getInstance().setFrameSize(w, h);
        gameApplication()->applicationDidFinishLaunching();
    }
    step(1);
}

eng::Scene* AppTest::runPlainScene(const std::string& name) {
    eng::Scene* scene = eng::Scene::create();
    scene->setTraceName(name);
    eng::Director::getInstance().runWithScene(scene);
    step(1);
    return scene;
}

std::vector<nlohmann::json> AppTest::events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : eng::trace::memoryLines()) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && e.value("ev", "") == kind) out.push_back(e);
    }
    return out;
}

std::vector<std::string> AppTest::logLines() const {
    std::vector<std::string> out;
    for (const auto& e : events("log")) out.push_back(e.value("text", ""));
    return out;
}

bool AppTest::logged(const std::string& text) const {
    for (const std::string& line : logLines())
        if (line == text) return true;
    return false;
}
