#include "app/AppFixture.h"

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture.h"

void AppTest::SetUp() {
    m_dir = h.writablePath();
    ASSERT_FALSE(m_dir.empty());
    ASSERT_TRUE(eng::KeyValueStore::getInstance().open(m_dir + "settings.sqlite"));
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
    // Pictures these tests write live in a folder that goes away with the test.
    eng::TextureCache::instance().removeAllTextures();
}

void AppTest::step(int frames) { h.step(frames); }

void AppTest::launch(float w, float h_) {
    if (!gameApplication()) {
        gameOnRendererInit(static_cast<int>(w), static_cast<int>(h_));
    } else {
        // The one application of this process launches again on a fresh director.
        eng::Director::reset();
        eng::Director::getInstance().setFrameSize(w, h_);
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

std::vector<nlohmann::json> AppTest::events(const std::string& kind) const { return h.events(kind); }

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
