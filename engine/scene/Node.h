// Node: the element of the scene graph. Position, anchor, content size, scale, rotation
// (degrees, clockwise), visibility, opacity, tint, z-order, tag, parent and children.
//
// Transform (node to parent) = translate(position) * rotate * scale * translate(-anchor * size).
// Scene, Layer and Menu ignore the anchor for their position (position is their bottom-left
// corner) and use it only as the pivot of scale and rotation:
//   translate(position + anchor*size) * rotate * scale * translate(-anchor * size).
// Children draw in order of (z-order, arrival); negative z below the parent.
// Actions and timers of a node run only while the node is in the running scene (or in a scene
// entering through a transition); those started before that wait.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// A timer callback and the key that identifies it for unscheduling and re-scheduling.
struct Selector {
    std::function<void(float)> fn;
    std::string key;
};
// SEL(Class::method) builds a Selector calling this->method(dt), keyed by "Class::method".
#define SEL(member)                                       \
    ::eng::Selector {                                     \
        [this](float dt_) { this->member(dt_); }, #member \
    }
// SEL0(Class::method) for methods that take no arguments.
#define SEL0(member)                               \
    ::eng::Selector {                              \
        [this](float) { this->member(); }, #member \
    }

inline constexpr unsigned int kRepeatForever = 0xFFFFFFFEu;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- geometry
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // Scenes, layers and menus ignore the anchor for their position.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const;  // scale X (the two are equal when set uniformly)
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // ---- appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }

    // ---- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    // Children in drawing order: sorted by z-order, stable in order of arrival.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return m_localZOrder; }
    int getZOrder() const { return m_localZOrder; }
    void reorderChild(Node* child, int localZOrder);
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    Scene* getScene() const;  // the scene this node belongs to, or null

    // ---- transforms and hit areas
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Content rectangle under the node-to-parent transform, axis-aligned, in parent space.
    // Invisible nodes keep theirs.
    Rect getBoundingBox() const;

    // ---- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (keyed by Selector::key; scheduling a key again updates its one schedule)
    void schedule(const Selector& sel);                  // every frame
    void schedule(const Selector& sel, float interval);  // repeat forever
    void schedule(const Selector& sel, float interval, unsigned int repeat, float delay);
    void scheduleOnce(const Selector& sel, float delay);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unschedule(const Selector& sel) { unschedule(sel.key); }
    void unscheduleAllSelectors();
    void unscheduleAllCallbacks() { unscheduleAllSelectors(); }
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt);

    // Pause or resume this node's timers and actions together.
    void pause();
    void resume();

    // ---- life cycle (the director and parents call these)
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and timers of this node and its descendants
    bool isRunning() const { return m_running; }

    // ---- drawing
    // Draws this node and its children; `parentTransform` maps the parent's space to the target.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity = 255);
    // Visit the node into the current render target with only its own and its descendants'
    // transforms (render textures use this).
    void visit();
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity);

    // Opacity the node draws with; menus pass theirs to their items.
    virtual uint8_t displayedOpacityFrom(uint8_t parentOpacity) const {
        (void)parentOpacity;
        return m_opacity;
    }

protected:
    Node();
    void sortChildrenIfNeeded() const;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_ignoreAnchor = false;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_localZOrder = 0;
    unsigned int m_orderOfArrival = 0;
    int m_tag = -1;
    std::string m_name;
    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenDirty = false;
    bool m_running = false;
    // Timers and actions wait while this is set: until the node enters, or after pause().
    bool m_timersPaused = true;
};

}  // namespace eng
