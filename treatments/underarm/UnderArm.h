// The underarm treatment (level 6). Until its own scene is built it opens as a stand-in.
#pragma once
namespace eng { class Scene; }

class UnderArm {
public:
    static eng::Scene* scene();
};
