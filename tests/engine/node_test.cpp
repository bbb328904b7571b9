// Scene graph: transforms, bounding boxes, draw order, visibility and ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// Compares with a small tolerance, since rotations and factors such as 0.8f do not give exact
// floats.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// Records the order nodes draw in.
std::vector<std::string>* g_drawn = nullptr;
// Paints nothing and appends its name to the list g_drawn points to, so a test can read the order
// of a visit as plain strings. With g_drawn null, drawing leaves no record.
class Marker : public Node {
public:
    static Marker* create(const std::string& name) {
        auto* m = new Marker();
        m->setName(name);
        // The pool holds the creation reference, so a marker lives on only if something such as a
        // parent retains it before the next drain.
        m->autorelease();
        return m;
    }
    void draw(Renderer&, const AffineTransform&, uint8_t) override {
        if (g_drawn) g_drawn->push_back(getName());
    }
};

// Lets a test call visit directly without a canvas: it reports a size of 768 x 1024 and discards
// whatever is drawn.
class NullRenderer final : public Renderer {
public:
    int width() const override { return 768; }
    int height() const override { return 1024; }
    void clear(const Color4F&) override {}
    void drawQuad(const Quad&) override {}
    Texture* target() const override { return nullptr; }
    void applyCircleMask(Vec2, float) override {}
};

// Counts live instances, to see when the pool and parents free nodes.
int g_alive = 0;
// The count changes in the constructor and destructor, so it shows when a node is really deleted
// and not merely released.
class Counted : public Node {
public:
    static Counted* create() {
        auto* c = new Counted();
        c->autorelease();
        return c;
    }
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
};

}  // namespace

class NodeTest : public gdtest::HarnessTest {};

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleRotationAndFlip) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float sx, sy, rotation;
        Rect expected;
    };
    // A 100 x 50 node at (200, 300).
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
        {"corner anchor", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
        {"scaled about anchor", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 287.5f, 200, 25}},
        {"quarter turn clockwise", {0.5f, 0.5f}, 1, 1, 90, {175, 250, 50, 100}},
        {"turn about corner", {0, 0}, 1, 1, 90, {200, 200, 50, 100}},
        {"mirrored by scale", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
    };
    // The turn about the corner shows the arithmetic: clockwise, the corner (100, 0) goes to (0,
    // -100) and (0, 50) goes to (50, 0). Added to (200, 300), the box runs from x 200 to 250 and y
    // 200 to 300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setPosition(200, 300);
        n->setAnchorPoint(c.anchor);
        // A negative scale still has to give a box with positive width: mirrored about x = 200,
        // the node covers 100 to 200, so the origin moves and the width stays 100.
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectRect(n->getBoundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
    // Flipping a sprite mirrors its picture, not its box.
    Sprite* s = Sprite::create();
    s->setContentSize(Size(100, 50));
    s->setPosition(200, 300);
    Rect before = s->getBoundingBox();
    s->setFlippedX(true);
    s->setFlippedY(true);
    // Exact equality is fair here, because flipping must leave the transform and the size as they
    // were.
    EXPECT_EQ(s->getBoundingBox(), before);
}

TEST_F(NodeTest, RotationIsClockwiseAndConvertsBothWays) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    Node* child = Node::create();
    parent->addChild(child);
    child->setPosition(10, 0);
    // Ten units along the parent's x, turned a quarter clockwise, points down.
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(world.x, 100, 1e-4);
    EXPECT_NEAR(world.y, 90, 1e-4);
    // Converting the result back must undo both the turn and the two offsets, returning the
    // child's own origin.
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(NodeTest, LayerSqueezedVerticallyAboutTheCentreAndATouchConvertedIntoIt) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->setScaleY(0.8f);
    // Layers ignore the anchor for position: still at the corner, squeezed about the centre.
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    // The squeeze maps y to 512 + (y - 512) * 0.8. The centre stays put, y = 0 rises to 102.4, and
    // the height of 1024 shrinks to 819.2.
    Vec2 centre = layer->convertToWorldSpace(Vec2(384, 512));
    EXPECT_NEAR(centre.x, 384, 1e-3);
    EXPECT_NEAR(centre.y, 512, 1e-3);
    Vec2 bottom = layer->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(bottom.y, 102.4f, 1e-3);
    expectRect(layer->getBoundingBox(), 0, 102.4f, 768, 819.2f);

    // A button drawn at the top of the layer is hit where it shows, not where it was placed.
    Node* button = Node::create();
    button->setContentSize(Size(100, 100));
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(384, 974);  // 924..1024 in layer units
    layer->addChild(button);
    // Window y grows downwards, so 1024 - 900 = 124 pixels from the top becomes y = 900 in the
    // scene.
    Vec2 touch = Director::getInstance().convertToGL(Vec2(384, 1024 - 900));  // window pixels, y down
    EXPECT_NEAR(touch.y, 900, 1e-3);
    Vec2 inLayer = layer->convertToNodeSpace(touch);
    // The inverse divides by the scale: 512 + 388 / 0.8 = 997, inside the button's 924 to 1024. A
    // touch at y = 1000 becomes 512 + 488 / 0.8 = 1122, above the button, so it misses.
    EXPECT_NEAR(inLayer.y, 512 + (900 - 512) / 0.8f, 1e-2);
    EXPECT_TRUE(button->getBoundingBox().containsPoint(inLayer));
    // The unsqueezed spot of the button misses once squeezed.
    EXPECT_FALSE(button->getBoundingBox().containsPoint(layer->convertToNodeSpace(Vec2(384, 1000))));
}

TEST_F(NodeTest, ConvertToGLStretchesTheFrameOverTheDesignSize) {
    Director& d = Director::getInstance();
    d.setFrameSize(1536, 1024);  // twice as wide as the design, same height
    // Each axis scales on its own: x = 768 * 768 / 1536 = 384, while y is only flipped, 1024 - 256
    // = 768.
    Vec2 p = d.convertToGL(Vec2(768, 256));
    EXPECT_FLOAT_EQ(p.x, 384);
    EXPECT_FLOAT_EQ(p.y, 768);
    Vec2 back = d.convertToUI(p);
    EXPECT_FLOAT_EQ(back.x, 768);
    EXPECT_FLOAT_EQ(back.y, 256);
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalNegativeBelowTheParent) {
    std::vector<std::string> drawn;
    g_drawn = &drawn;
    Marker* root = Marker::create("root");
    root->addChild(Marker::create("a"), 1);
    root->addChild(Marker::create("b"), 0);
    root->addChild(Marker::create("c"), 1);
    root->addChild(Marker::create("below"), -1);
    Marker* d = Marker::create("d");
    root->addChild(d, 0);
    NullRenderer r;
    // The visit draws children below zero first, then the node itself, then the rest by z-order.
    // Equal values keep the order they were added in, so b comes before d and a before c.
    root->visit(r, AffineTransform::identity(), 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "b", "d", "a", "c"}));

    // Re-ordering makes the child arrive anew: last among its equals.
    drawn.clear();
    // By now the list is in draw order, below, b, d, a, c, so index 3 is a. In the order of
    // adding, that index would be "below"; the assert guards this assumption.
    Node* a = root->getChildren()[3];
    ASSERT_EQ(a->getName(), "a");
    // This is the z-order a already has, yet setting it again must still move a behind c. In the
    // same way d joins -1 after "below", which was there first.
    a->setLocalZOrder(1);
    d->setLocalZOrder(-1);
    root->visit(r, AffineTransform::identity(), 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "d", "root", "b", "c", "a"}));

    // Hidden parents hide their children, but boxes stay for hit-tests.
    drawn.clear();
    root->setVisible(false);
    root->visit(r, AffineTransform::identity(), 255);
    EXPECT_TRUE(drawn.empty());
    // The list is a local of this test, so the global pointer must be cleared before the list goes
    // out of scope.
    g_drawn = nullptr;
}

TEST_F(NodeTest, AutoreleasedNodeIsFreedAtTheDrainUnlessAdded) {
    Scene* scene = Scene::create();
    h.run(scene);
    // Counting starts afresh here, so the figures below cover only the nodes this test makes.
    g_alive = 0;
    Counted::create();
    Counted* kept = Counted::create();
    scene->addChild(kept);
    // Both are still alive: the unadded node is held by the pool until the drain that the next
    // step brings.
    EXPECT_EQ(g_alive, 2);
    h.step();
    EXPECT_EQ(g_alive, 1);
    {
        // The RefPtr is a second owner that carries the node over the drain, making two alive
        // along with kept. Leaving the block drops the last reference and deletes the node at
        // once, with no further step.
        RefPtr<Counted> owner(Counted::create());
        h.step();
        EXPECT_EQ(g_alive, 2);
    }
    EXPECT_EQ(g_alive, 1);
    // After the earlier drains the scene holds the only reference, so removal deletes the node
    // straight away and kept must not be used again.
    kept->removeFromParent();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersOfTheWholeBranch) {
    Scene* scene = Scene::create();
    h.run(scene);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    child->schedule(Selector{[&](float) { ++fired; }, "tick"}, 0.1f);
    child->runAction(MoveBy::create(1, Vec2(100, 0)));
    parent->runAction(RotateBy::create(1, 90));
    // Removal drops the references held by the scene, so these owners are needed for the checks
    // that read both nodes afterwards.
    RefPtr<Node> keepParent(parent), keepChild(child);
    // A step is a sixtieth of a second, so 12 steps make 0.2 s and the 0.1 s timer fires twice,
    // while the one-second move is still running.
    h.step(12);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);

    // Called on the parent alone, cleanup must reach down to the child's timer and action as well.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // The position is taken after removal, partway through the move; any action still running
    // would shift it during the next 30 steps.
    Vec2 where = child->getPosition();
    h.step(30);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(child->getPosition(), where);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsThemForLater) {
    Scene* scene = Scene::create();
    h.run(scene);
    // This reference keeps the node alive while it has no parent between the removal and the
    // second addChild.
    RefPtr<Node> n(Node::create());
    scene->addChild(n.get());
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    h.step(30);
    n->removeFromParentAndCleanup(false);
    h.step(30);  // out of the scene: waits
    // Half of the one-second move was done before removal, giving 30 units. Had the action run on
    // outside the scene, this would read 60.
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    scene->addChild(n.get());
    // The action resumes where it paused: 30 more steps complete the second and the remaining 30
    // units.
    h.step(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
}
