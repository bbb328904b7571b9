// The back treatment (level 2). Until its own scene is built it opens as a stand-in.
#pragma once
namespace eng { class Scene; }

class phase_2 {
public:
    static eng::Scene* scene();
};
