// The feet (pedicure) treatment (level 4). Until its own scene is built it opens as a stand-in.
#pragma once
namespace eng { class Scene; }

class Leg_Spa {
public:
    static eng::Scene* scene();
};
