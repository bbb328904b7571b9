#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/NodeClock.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {
// Order of arrival across the whole process: ties in z-order draw in the order nodes arrived.
unsigned int g_nextArrival = 1;
}  // namespace

Node::Node() = default;

Node* Node::create() {
    Node* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    n->release();
    return nullptr;
}

bool Node::init() { return true; }

Node::~Node() {
    // Timers and actions refer to this node by pointer: drop them before the memory goes.
    nodeclock::unscheduleAll(this);
    nodeclock::removeAllActions(this);
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
}

// ---- geometry

void Node::setPosition(const Vec2& p) { m_position = p; }
void Node::setAnchorPoint(const Vec2& anchor) { m_anchor = anchor; }
void Node::setContentSize(const Size& size) { m_contentSize = size; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchor = ignore; }
void Node::setScale(float s) { m_scaleX = m_scaleY = s; }
void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
}
void Node::setScaleX(float sx) { m_scaleX = sx; }
void Node::setScaleY(float sy) { m_scaleY = sy; }
float Node::getScale() const { return m_scaleX; }
void Node::setRotation(float degrees) { m_rotation = degrees; }

void Node::setVisible(bool visible) { m_visible = visible; }
void Node::setOpacity(uint8_t opacity) { m_opacity = opacity; }
void Node::setColor(const Color3B& color) { m_color = color; }

// ---- tree

void Node::addChild(Node* child) {
    if (!child) return;
    addChild(child, child->m_localZOrder, child->m_tag);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->m_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logWarning("addChild: no child given");
        return;
    }
    if (child->m_parent || child == this) {
        logWarning("addChild: the node already has a parent");
        return;
    }
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // The exit calls come while the child is still linked, so its handlers can still reach the
    // parent and the scene.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, timers and actions stay registered, paused by onExit if the parent was
    // running, and carry on when the node enters again.
    if (cleanup) child->cleanup();
    // The exit handlers may have changed the list; find the child again.
    it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
    // This may free the child, so it comes last and the pointer must not be used afterwards unless
    // the caller holds a reference.
    child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty) return;
    // std::sort is not stable, so the arrival number decides ties. Children with (z, arrival) of
    // (0, 5), (-1, 7) and (0, 6) end up as 7, 5, 6.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

// The reference is to the live list, so code that may add or remove children while looping must
// copy it first.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        // Even an unchanged z goes through reorderChild, so the node moves behind its equals in
        // the order and draws after them.
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    // A reordered child arrives anew: among equal z-orders it now draws last.
    child->m_orderOfArrival = g_nextArrival++;
    child->m_localZOrder = localZOrder;
    m_childrenDirty = true;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // The walk ends at the topmost node, which gives null for a detached subtree whose root is not
    // a Scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- transforms

AffineTransform Node::getNodeToParentTransform() const {
    // With size 100x50 and anchor (0.5, 0.5) the pivot is (50, 25). At position (10, 10), unscaled
    // and unrotated, the content's corner lands at (-40, -15), or at (10, 10) when the anchor is
    // ignored.
    const float ax = m_anchor.x * m_contentSize.width;
    const float ay = m_anchor.y * m_contentSize.height;
    float px = m_position.x, py = m_position.y;
    if (m_ignoreAnchor) {
        px += ax;
        py += ay;
    }
    AffineTransform t = AffineTransform::translation(px, py);
    if (m_rotation != 0) t = t * AffineTransform::rotationDegrees(m_rotation);
    if (m_scaleX != 1 || m_scaleY != 1) t = t * AffineTransform::scaling(m_scaleX, m_scaleY);
    if (ax != 0 || ay != 0) t = t * AffineTransform::translation(-ax, -ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies on the left because a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    nodeclock::addAction(action, this, m_timersPaused);
    return action;
}

void Node::stopAllActions() { nodeclock::removeAllActions(this); }

void Node::stopAction(Action* action) {
    if (action) nodeclock::removeAction(action);
}

void Node::stopActionByTag(int tag) { nodeclock::removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return nodeclock::actionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return nodeclock::runningActions(this); }

// ---- timers

void Node::schedule(const Selector& sel) { schedule(sel, 0.0f, kRepeatForever, 0.0f); }

void Node::schedule(const Selector& sel, float interval) { schedule(sel, interval, kRepeatForever, 0.0f); }

void Node::schedule(const Selector& sel, float interval, unsigned int repeat, float delay) {
    nodeclock::schedule(this, sel.key, sel.fn, interval, repeat, delay, m_timersPaused);
}

void Node::scheduleOnce(const Selector& sel, float delay) {
    nodeclock::schedule(this, sel.key, sel.fn, 0.0f, 0, delay, m_timersPaused);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    nodeclock::schedule(this, key, std::move(fn), 0.0f, 0, delay, m_timersPaused);
}

void Node::unschedule(const std::string& key) { nodeclock::unschedule(this, key); }

void Node::unscheduleAllSelectors() { nodeclock::unscheduleAll(this); }

bool Node::isScheduled(const std::string& key) const { return nodeclock::isScheduled(this, key); }

void Node::scheduleUpdate() {
    schedule(Selector{[this](float dt) { this->update(dt); }, "update"});
}

void Node::unscheduleUpdate() { unschedule("update"); }

void Node::update(float dt) { (void)dt; }

void Node::pause() {
    m_timersPaused = true;
    nodeclock::pause(this);
}

void Node::resume() {
    m_timersPaused = false;
    nodeclock::resume(this);
}

// ---- life cycle

void Node::onEnter() {
    // Handlers may change the tree, so this walks a copy with each child retained until its turn.
    // The parent check skips a child that an earlier handler removed.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) child->onEnter();
        child->release();
    }
    // Overrides must call this base version, or the node's timers stay paused and m_running stays
    // false.
    resume();
    m_running = true;
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child that removes itself from here in its onExit
    // does not get the exit calls again.
    m_running = false;
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    // Stopping discards the actions and timers, unlike pause(), so a later onEnter has nothing of
    // them to resume.
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity) {
    // Hides the whole subtree, but timers and actions keep running.
    if (!m_visible) return;
    const AffineTransform t = parentTransform * getNodeToParentTransform();
    // By default the parent's opacity is ignored: a child at 255 under a parent at 128 still draws
    // at 255.
    const uint8_t opacity = displayedOpacityFrom(parentOpacity);
    // This loops over the live list, so visit and draw overrides must not add, remove or reorder
    // this node's children.
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // The list is sorted, so negative z-orders come first. With z of -2, -1, 0, 3 the loop stops
    // at i = 2, this node draws, and the last two follow on top.
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i) children[i]->visit(renderer, t, opacity);
    draw(renderer, t, opacity);
    for (; i < children.size(); ++i) children[i]->visit(renderer, t, opacity);
}

void Node::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    (void)renderer;
    (void)transform;
    (void)opacity;
}

}  // namespace eng
