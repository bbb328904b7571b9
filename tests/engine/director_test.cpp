// The director: input dispatch (layers front to back, menus claiming), the Back key and the
// accelerometer, scene changes at the end of a frame, the round-fade transition and the hook.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// Recorders, scenes and buttons share this one log, so a test can compare the order of events
// across objects with a single vector. SetUp clears it, and tests with several stages clear it
// again between them.
std::vector<std::string> g_log;

// A layer that writes what reaches it into g_log as its name and a word. Touch positions are kept
// apart from the log, so order and place are checked separately.
class Recorder : public Layer {
public:
    // The layer comes back autoreleased, so a test must add it to a parent to keep it.
    static Recorder* create(const std::string& name, bool touches = true) {
        auto* r = new Recorder();
        r->init();
        r->setName(name);
        r->setTouchEnabled(touches);
        r->autorelease();
        return r;
    }
    void onTouchesBegan(const TouchSet& t) override { note("began", t); }
    void onTouchesMoved(const TouchSet& t) override { note("moved", t); }
    void onTouchesEnded(const TouchSet& t) override { note("ended", t); }
    void keyBackClicked() override { g_log.push_back(getName() + " back"); }
    void onAcceleration(const Acceleration& a) override {
        // The tenfold value is cut to an int so that the text compares exactly: 0.5 is logged as
        // 5.
        g_log.push_back(getName() + " accel " + std::to_string(int(a.x * 10)));
    }
    Vec2 lastLocation, lastPrevious;
    std::vector<Vec2> locations, viewLocations;

private:
    // Looks at the first touch of the set alone, so the set must not be empty. The same index in
    // locations and viewLocations is the same event, until one of them is cleared without the
    // other.
    void note(const char* what, const TouchSet& t) {
        g_log.push_back(getName() + " " + what);
        lastLocation = t[0]->getLocation();
        lastPrevious = t[0]->getPreviousLocation();
        locations.push_back(lastLocation);
        viewLocations.push_back(t[0]->getLocationInView());
    }
};

// Raised in create() and lowered in the destructor, but not reset by SetUp. The expected counts
// therefore rely on the scenes of earlier tests being gone.
int g_scenesAlive = 0;
class CountedScene : public Scene {
public:
    static CountedScene* create(const std::string& name) {
        auto* s = new CountedScene();
        s->init();
        s->setTraceName(name);
        s->autorelease();
        ++g_scenesAlive;
        g_log.push_back("built " + name);
        return s;
    }
    // Notes which scene the director reports at the moment of destruction, which tells a test
    // whether a scene went before or after its successor took over.
    ~CountedScene() override {
        --g_scenesAlive;
        g_log.push_back("destroyed " + getTraceName());
        Scene* running = Director::getInstance().getRunningScene();
        destroyedWhileRunning.push_back(running ? running->getTraceName() : "nothing");
    }
    // Static, so its entries outlive the scenes and also the test; a test that reads it has to
    // clear it first.
    static inline std::vector<std::string> destroyedWhileRunning;
};

MenuItem* button(const std::string& name, Vec2 at) {
    MenuItem* item = MenuItem::create([name](Ref*) { g_log.push_back(name + " fired"); });
    item->setContentSize(Size(100, 100));
    item->setPosition(at);
    return item;
}

}  // namespace

class DirectorTest : public gdtest::HarnessTest {
protected:
    void SetUp() override { g_log.clear(); }
};

// Front to back means higher z first and a child before its parent: front (5), then nested, which
// sits on back, then back (0). The layer "off" has the highest z, 9, and must still be absent from
// the log.
TEST_F(DirectorTest, EveryTouchEnabledLayerGetsTheTouchFrontToBack) {
    Scene* scene = Scene::create();
    Recorder* back = Recorder::create("back");
    Recorder* front = Recorder::create("front");
    Recorder* off = Recorder::create("off", false);
    Recorder* nested = Recorder::create("nested");
    scene->addChild(back, 0);
    scene->addChild(front, 5);
    scene->addChild(off, 9);
    back->addChild(nested, 1);
    h.run(scene);
    h.touchDown(Vec2(10, 20));
    // Down and move are both queued before the one step that delivers them, so the log also shows
    // the began reaching all three layers before the move reaches the first.
    h.touchMove(Vec2(15, 25));
    h.step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"front began", "nested began", "back began", "front moved",
                                               "nested moved", "back moved"}));
    EXPECT_EQ(front->lastLocation, Vec2(15, 25));
    EXPECT_EQ(front->lastPrevious, Vec2(10, 20));
    // Invisible layers still hear touches; layers with touches off never do.
    g_log.clear();
    front->setVisible(false);
    h.touchUp(Vec2(15, 25));
    h.step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"front ended", "nested ended", "back ended"}));
}

TEST_F(DirectorTest, TouchesFromAnySourceAreHeldToTheFrameOrDropped) {
    Scene* scene = Scene::create();
    Recorder* r = Recorder::create("r");
    scene->addChild(r);
    h.run(scene);
    Director& d = Director::getInstance();
    using P = Touch::Phase;
    const float inf = INFINITY, nan = NAN;

    // In design units, as a replay or the autoplay gives them.
    d.queueTouchGL(P::Began, 1, Vec2(768, 0));  // on the frame's very corner
    d.queueTouchGL(P::Moved, 1, Vec2(2e9f, -2e9f));
    d.queueTouchGL(P::Moved, 1, Vec2(nan, 10));    // dropped
    d.queueTouchGL(P::Moved, 1, Vec2(10, nan));    // dropped: either coordinate
    d.queueTouchGL(P::Moved, 1, Vec2(-inf, 500));  // dropped
    d.queueTouchGL(P::Moved, 1, Vec2(500, inf));   // dropped
    d.queueTouchGL(P::Moved, 1, Vec2(-50, 500));
    d.queueTouchGL(P::Ended, 1, Vec2(nan, nan));  // still ends the touch, where it was
    h.step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r began", "r moved", "r moved", "r ended"}));
    EXPECT_EQ(r->locations, (std::vector<Vec2>{Vec2(768, 0), Vec2(768, 0), Vec2(0, 500), Vec2(0, 500)}));
    EXPECT_EQ(r->viewLocations[1], Vec2(768, 1024));
    EXPECT_EQ(r->viewLocations[3], Vec2(0, 524));

    // In window pixels, as the window and the Android host give them (y down). A finger that
    // comes down off the frame or nowhere is dropped, and with it the rest of that finger.
    g_log.clear();
    r->locations.clear();
    d.queueTouch(P::Began, 2, Vec2(nan, 5));
    d.queueTouch(P::Moved, 2, Vec2(10, 5));
    d.queueTouch(P::Ended, 2, Vec2(10, 5));
    d.queueTouch(P::Began, 3, Vec2(-1e30f, 1e30f));
    d.queueTouch(P::Ended, 3, Vec2(10, 5));
    d.queueTouch(P::Began, 5, Vec2(5, nan));
    d.queueTouch(P::Moved, 5, Vec2(10, 5));
    d.queueTouch(P::Ended, 5, Vec2(10, 5));
    d.queueTouch(P::Began, 4, Vec2(400, 1024));
    d.queueTouch(P::Ended, 4, Vec2(400, -3e38f));
    h.step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r began", "r ended"}));
    EXPECT_EQ(r->locations, (std::vector<Vec2>{Vec2(400, 0), Vec2(400, 1024)}));
}

TEST_F(DirectorTest, MenuClaimsATouchOnAnEnabledItemForItsWholeLife) {
    Scene* scene = Scene::create();
    Recorder* layer = Recorder::create("layer");
    scene->addChild(layer);
    Menu* menu = Menu::create(button("play", Vec2(100, 100)));
    // With the menu's origin on the scene's, item positions can be used directly as tap positions.
    menu->setPosition(Vec2(0, 0));
    layer->addChild(menu);
    h.run(scene);

    h.tap(Vec2(100, 100));
    EXPECT_EQ(g_log, std::vector<std::string>{"play fired"});

    // Starting on the item and sliding off claims the touch but does not fire.
    g_log.clear();
    h.touchDown(Vec2(100, 100));
    h.touchMove(Vec2(400, 400));
    h.touchUp(Vec2(400, 400));
    h.step();
    EXPECT_TRUE(g_log.empty());

    // A touch beginning off the items goes to the layers.
    g_log.clear();
    h.tap(Vec2(400, 400));
    EXPECT_EQ(g_log, (std::vector<std::string>{"layer began", "layer ended"}));
}

// Each case switches off one thing alone, so a failure names the condition that broke. The tap
// lands where the item would otherwise fire, and the layer must hear all of it.
TEST_F(DirectorTest, HiddenOrDisabledMenusAndDisabledItemsClaimNothing) {
    struct Case {
        const char* what;
        bool hideParent, hideMenu, disableMenu, disableItem;
    };
    const Case cases[] = {
        {"menu hidden", false, true, false, false},
        {"menu's parent hidden", true, false, false, false},
        {"menu disabled", false, false, true, false},
        {"item disabled", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.reset();
        g_log.clear();
        Scene* scene = Scene::create();
        Recorder* layer = Recorder::create("layer");
        Node* holder = Node::create();
        scene->addChild(layer);
        // Added after the layer, so the holder and its menu lie in front of it: the touch has to
        // pass the menu to reach the layer.
        scene->addChild(holder);
        MenuItem* item = button("item", Vec2(100, 100));
        Menu* menu = Menu::create(item);
        menu->setPosition(Vec2(0, 0));
        holder->addChild(menu);
        holder->setVisible(!c.hideParent);
        menu->setVisible(!c.hideMenu);
        menu->setEnabled(!c.disableMenu);
        item->setEnabled(!c.disableItem);
        h.run(scene);
        h.tap(Vec2(100, 100));
        EXPECT_EQ(g_log, (std::vector<std::string>{"layer began", "layer ended"}));
    }
}

TEST_F(DirectorTest, MenuItemsHitWhereTheyShowInASqueezedScene) {
    Scene* scene = Scene::create();
    scene->setScaleY(0.5f);  // squeezed about the centre: y 512 stays, y 1024 shows at 768
    Menu* menu = Menu::create(button("top", Vec2(384, 974)));
    menu->setPosition(Vec2(0, 0));
    scene->addChild(menu);
    h.run(scene);
    h.tap(Vec2(384, 974));  // where it was placed, no longer where it shows
    EXPECT_TRUE(g_log.empty());
    // The item's place goes through the scene's scale: 512 + 462 * 0.5 = 743. At half its height
    // of 100 it comes nowhere near 974, which is why the first tap misses.
    h.tap(Vec2(384, 512 + (974 - 512) * 0.5f));
    EXPECT_EQ(g_log, std::vector<std::string>{"top fired"});
}

// Both layers have touches off and ask for one kind of input apiece. The exact log shows that the
// back key did not reach tilt and the acceleration did not reach keys.
TEST_F(DirectorTest, BackKeyAndAccelerometerGoToLayersThatAskedForThem) {
    Scene* scene = Scene::create();
    Recorder* keys = Recorder::create("keys", false);
    keys->setKeypadEnabled(true);
    Recorder* tilt = Recorder::create("tilt", false);
    tilt->setAccelerometerEnabled(true);
    scene->addChild(keys);
    scene->addChild(tilt);
    h.run(scene);
    h.back();
    h.accelerate(0.5, 0, -1);
    h.step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"keys back", "tilt accel 5"}));
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrameAndTracesTheScene) {
    h.run(CountedScene::create("First"));
    EXPECT_EQ(h.last("scene")["name"], "First");
    Scene* second = CountedScene::create("Second");
    Recorder* layer = Recorder::create("layer");
    second->addChild(layer);
    // Replaced from inside a frame (a timer of the first scene): still First for the rest of it.
    Scene* first = Director::getInstance().getRunningScene();
    Scene* seenAfter = nullptr;
    first->scheduleOnce(Selector{[&](float) {
                                     Director::getInstance().replaceScene(second);
                                     seenAfter = Director::getInstance().getRunningScene();
                                 },
                                 "go"},
                        0);
    h.step();
    EXPECT_EQ(seenAfter, first);
    EXPECT_EQ(Director::getInstance().getRunningScene(), second);
    EXPECT_EQ(h.last("scene")["name"], "Second");
    EXPECT_EQ(g_log.back(), "destroyed First");
    EXPECT_EQ(g_scenesAlive, 1);
}

TEST_F(DirectorTest, RoundFadeBuildsFirstDestroysAfterAndBlocksInput) {
    std::vector<std::string> hooked;
    Director& d = Director::getInstance();
    d.setSceneChangeHook(
        [&](Scene* s) { hooked.push_back(dynamic_cast<TransitionScene*>(s) ? "transition" : s->getTraceName()); });
    Scene* out = CountedScene::create("Out");
    Recorder* outLayer = Recorder::create("outLayer");
    out->addChild(outLayer);
    h.run(out);
    h.step();

    Scene* in = CountedScene::create("In");
    CountedScene::destroyedWhileRunning.clear();
    Recorder* inLayer = Recorder::create("inLayer");
    in->addChild(inLayer);
    int inTimer = 0;
    inLayer->scheduleOnce(Selector{[&](float) { ++inTimer; }, "t"}, 1.0f);
    g_log.clear();
    d.replaceScene(TransitionRoundFade::create(1.5f, in));
    EXPECT_TRUE(d.isInTransition());
    EXPECT_EQ(h.count("scene"), 1u);  // the transition itself is not a scene of the game

    for (int i = 0; i < 89; ++i) {
        h.tap(Vec2(300, 300));  // two frames each; none of it may reach a layer
        if (!d.isInTransition()) break;
    }
    EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "outLayer began") == g_log.end());
    EXPECT_TRUE(std::find(g_log.begin(), g_log.end(), "inLayer began") == g_log.end());
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(d.getRunningScene(), in);
    EXPECT_EQ(h.last("scene")["name"], "In");
    EXPECT_EQ(inTimer, 1);  // counted from the start of the transition
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "destroyed Out"), g_log.end());
    EXPECT_EQ(CountedScene::destroyedWhileRunning, std::vector<std::string>{"In"});  // after it took over
    EXPECT_EQ(g_scenesAlive, 1);
    EXPECT_EQ(hooked, (std::vector<std::string>{"Out", "transition", "In"}));

    g_log.clear();
    h.tap(Vec2(300, 300));
    EXPECT_EQ(g_log, (std::vector<std::string>{"inLayer began", "inLayer ended"}));
}

TEST_F(DirectorTest, RoundFadeTimingAndCircle) {
    h.run(Scene::create());
    Scene* in = Scene::create();
    in->setTraceName("In");
    auto* fade = TransitionRoundFade::create(1.0f, in);
    Director::getInstance().replaceScene(fade);
    // The fade is read again after frames have run; this reference keeps the pointer valid
    // whatever the director lets go of.
    RefPtr<TransitionScene> keep(fade);
    h.step(15);  // a quarter
    EXPECT_NEAR(fade->circleFactor(), 0.5f, 1e-4);
    EXPECT_FALSE(fade->showsIncoming());
    h.step(30);  // three quarters
    EXPECT_NEAR(fade->circleFactor(), 0.5f, 1e-4);
    EXPECT_TRUE(fade->showsIncoming());
    // 15 + 30 + 14 = 59 frames, one short of the full second.
    h.step(14);
    EXPECT_TRUE(Director::getInstance().isInTransition());
    h.step(1);  // 1.0 s: the incoming scene takes over in this frame
    EXPECT_FALSE(Director::getInstance().isInTransition());
    EXPECT_EQ(h.events("scene").back()["t"].get<double>(), 1.0);
}

TEST_F(DirectorTest, PostedFunctionsRunOnTheNextStepInOrder) {
    std::vector<int> ran;
    Director::getInstance().performInMainThread([&] { ran.push_back(1); });
    Director::getInstance().performInMainThread([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    h.step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAsleepAndPopWakesIt) {
    std::vector<std::string> hooked;
    Director& d = Director::getInstance();
    d.setSceneChangeHook([&](Scene* s) { hooked.push_back(s->getTraceName()); });
    Scene* below = CountedScene::create("Below");
    int ticks = 0;
    // The timer ticks once in 30 frames and serves as the clock of the scene below.
    below->schedule(Selector{[&](float) { ++ticks; }, "t"}, 0.5f);
    h.run(below);
    h.step(30);
    EXPECT_EQ(ticks, 1);
    d.pushScene(CountedScene::create("Above"));
    EXPECT_EQ(d.getRunningScene()->getTraceName(), "Above");
    // Sixty frames would add two ticks if the scene below were awake.
    h.step(60);
    EXPECT_EQ(ticks, 1);  // asleep, not destroyed
    EXPECT_EQ(g_scenesAlive, 2);
    d.popScene();
    EXPECT_EQ(d.getRunningScene(), below);
    h.step(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(g_scenesAlive, 1);
    // The pop returns to a scene the hook has already been given, so the hook is not called again.
    // The trace does get a new scene event for it.
    EXPECT_EQ(hooked, (std::vector<std::string>{"Below", "Above"}));
    EXPECT_EQ(h.last("scene")["name"], "Below");
}

TEST_F(DirectorTest, SceneChangeMidTouchLetsTheMenuGoOfIt) {
    Director& d = Director::getInstance();
    Scene* first = Scene::create();
    MenuItem* item = button("item", Vec2(100, 100));
    Menu* menu = Menu::create(item);
    menu->setPosition(Vec2(0, 0));
    first->addChild(menu);
    h.run(first);
    h.touchDown(Vec2(100, 100));
    h.step();
    EXPECT_TRUE(item->isSelected());
    d.pushScene(Scene::create());
    // Outside a frame the push takes effect at once, and the item must be let go with it.
    // Otherwise it would still be pressed when the scene comes back, waiting for a touch that
    // ended elsewhere.
    EXPECT_FALSE(item->isSelected());
    h.touchUp(Vec2(100, 100));  // ends in the other scene: nothing fires
    h.step();
    d.popScene();
    h.tap(Vec2(100, 100));  // and the menu takes new touches again
    EXPECT_EQ(g_log, std::vector<std::string>{"item fired"});
}
