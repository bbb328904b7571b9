// Scene: the root of a screen. Content size = window size; the anchor (0.5, 0.5) is only the
// pivot of scale and rotation, so scaling a scene squeezes it about the screen centre.
#pragma once
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // The class name of the scene's main layer, for the trace's `scene` event; set by the game.
    void setTraceName(const std::string& name) { m_traceName = name; }
    const std::string& getTraceName() const;

protected:
    Scene() = default;
    std::string m_traceName;
};

}  // namespace eng
