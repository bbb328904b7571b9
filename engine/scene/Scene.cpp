#include "engine/scene/Scene.h"

#include "engine/scene/NodeClock.h"

namespace eng {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}

bool Scene::init() {
    // Full window; the centre is the pivot of scale and rotation, the position is the corner.
    setContentSize(nodeclock::designSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

const std::string& Scene::getTraceName() const {
    static const std::string kDefault = "Scene";
    return m_traceName.empty() ? kDefault : m_traceName;
}

}  // namespace eng
