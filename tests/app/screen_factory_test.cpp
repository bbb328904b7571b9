// Every screen is built in two phases: a layer whose init() fails is given back (released, not
// leaked) and its scene is never made, so a scene change to it leaves the player where they are.
#include <gtest/gtest.h>

#include "app/ScreenFactory.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace {

int g_alive = 0;

class ProbeLayer : public eng::Layer {
public:
    static bool s_initSucceeds;
    static ProbeLayer* create() { return initAutoreleased(new (std::nothrow) ProbeLayer()); }
    bool init() override { return eng::Layer::init() && s_initSucceeds; }
    ~ProbeLayer() override { --g_alive; }

protected:
    ProbeLayer() { ++g_alive; }
};
bool ProbeLayer::s_initSucceeds = true;

TEST(ScreenFactory, FailedInitGivesNullAndFreesTheLayer) {
    ProbeLayer::s_initSucceeds = false;
    EXPECT_EQ(ProbeLayer::create(), nullptr);
    EXPECT_EQ(sceneWithLayer<ProbeLayer>("ProbeLayer"), nullptr);
    EXPECT_EQ(g_alive, 0);
    eng::AutoreleasePool::instance().drain();
}

TEST(ScreenFactory, SceneHoldsTheLayerUnderItsTraceName) {
    ProbeLayer::s_initSucceeds = true;
    eng::Scene* scene = sceneWithLayer<ProbeLayer>("ProbeLayer");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<ProbeLayer*>(scene->getChildren().front()), nullptr);
    EXPECT_EQ(scene->getTraceName(), "ProbeLayer");
    EXPECT_EQ(g_alive, 1);
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(g_alive, 0);
}

}  // namespace
