/*
 * Gives every app test a fresh start on state the whole process shares: the settings store, the
 * globals, the skeleton cache, the host bridge, the first-scene factory and the director. A test
 * then gets a scene on screen through launch, which goes through the application, or
 * runPlainScene, which bypasses it; both end with one frame. What the game logged is read back
 * from the harness's recorded events.
 */
#include "app/AppFixture.h"

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

void AppTest::SetUp() {
    m_dir = h.writablePath();
    // A fatal failure here leaves SetUp at once, and gtest then skips the test body, so no
    // settings file is opened relative to the current directory.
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

void AppTest::writeSkeleton(const std::string& name) {
    eng::FileUtils& files = eng::FileUtils::instance();
    // 0xFF00FF00 has full alpha and green, so it reads the same with red and blue swapped.
    std::vector<uint32_t> pixels(16 * 16, 0xFF00FF00u);
    ASSERT_TRUE(files.writeToWritableFolder(name + ".png", eng::image::encodePNG(16, 16, pixels.data())));
    const std::string atlas = name + ".png\nsize: 16,16\nbody\n  xy: 0,0\n  size: 16,16\n";
    ASSERT_TRUE(files.writeToWritableFolder(name + ".atlas", {atlas.begin(), atlas.end()}));
    // The slot, its attachment and the region are all called "body", which is the atlas entry
    // above; "swim" turns the root by 10 degrees in one second.
    const std::string json =
        R"({"skeleton":{"width":16,"height":16},"bones":[{"name":"root"}],)"
        R"("slots":[{"name":"body","bone":"root","attachment":"body"}],)"
        R"("skins":{"default":{"body":{"body":{"region":"body"}}}},)"
        R"("animations":{"swim":{"duration":1,"bones":{"root":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":10}]}}}}})";
    ASSERT_TRUE(files.writeToWritableFolder(name + ".json", {json.begin(), json.end()}));
}

void AppTest::step(int frames) { h.step(frames); }

void AppTest::launch(float w, float h_) {
    if (!gameApplication()) {
        gameOnRendererInit(static_cast<int>(w), static_cast<int>(h_));
    } else {
        // The one application of this process launches again on a fresh director.
        eng::Director::reset();
        // The size goes to the new director, so this has to come after the reset and before the
        // launch that lays out its scene.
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
    // An event without a text still yields an empty line, so lines and log events match one to
    // one.
    for (const auto& e : events("log")) out.push_back(e.value("text", ""));
    return out;
}

bool AppTest::logged(const std::string& text) const {
    // The whole line has to match; a part of it does not count.
    for (const std::string& line : logLines())
        if (line == text) return true;
    return false;
}
