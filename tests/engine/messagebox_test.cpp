#include "engine/core/MessageBox.h"

#include "engine/scene/Scene.h"
#include "support/Harness.h"

namespace {

using MessageBoxTest = gdtest::HarnessTest;

// Looks among the direct children only. A null result is how the test sees that no box is open.
eng::Node* overlayIn(eng::Scene* scene) {
    for (eng::Node* child : scene->getChildren())
        if (child->getName() == "MessageBox") return child;
    return nullptr;
}

TEST_F(MessageBoxTest, HeadlessMessageIsALogLine) {
    eng::setMessageBoxPresenter(nullptr);
    eng::MessageBox("AdColony ad Available", "AdColony ad Available");
    eng::MessageBox("Saved to the album", "Photo");
    // The text comes first and the title second. When the two are equal the line holds the text
    // once; otherwise it reads title, colon, text.
    auto logs = h.events("log");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]["text"], "AdColony ad Available");
    EXPECT_EQ(logs[1]["text"], "Photo: Saved to the album");
}

TEST_F(MessageBoxTest, WindowOverlayShowsOverTheSceneAndClosesOnATap) {
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    eng::useMessageBoxOverlay();
    eng::MessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    eng::Node* overlay = overlayIn(scene);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 100000);
    size_t shown = 0;
    // Each comparison adds 0 or 1, so other log lines do not disturb the count. The overlay still
    // logs its message once.
    for (const auto& e : h.events("log")) shown += e["text"] == "AdColony Video Compelte";
    EXPECT_EQ(shown, 1u);
    h.step(3);
    EXPECT_NE(overlayIn(scene), nullptr) << "it stays until tapped; the game runs on";
    h.tap({100, 100});
    // The step gives the tap a frame to take effect before the scene is searched again.
    h.step();
    EXPECT_EQ(overlayIn(scene), nullptr);
    eng::setMessageBoxPresenter(nullptr);
}

// A message said at start-up, before anything is on screen, waits for the first scene.
TEST_F(MessageBoxTest, AMessageBeforeTheFirstSceneShowsWhenItRuns) {
    eng::useMessageBoxOverlay();
    eng::MessageBox("This copy keeps its settings and photos only until it closes.", "Another copy is playing");
    h.step(2);
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    h.step(2);
    EXPECT_NE(overlayIn(scene), nullptr);
    eng::setMessageBoxPresenter(nullptr);
}

}  // namespace
