// The legs treatment (level 1). Until its own scene is built it opens as a stand-in.
#pragma once
namespace eng { class Scene; }

class Phase_1_legView {
public:
    static eng::Scene* scene();
};
