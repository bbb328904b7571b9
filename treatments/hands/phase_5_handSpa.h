// The hands (manicure) treatment (level 5). Until its own scene is built it opens as a stand-in.
#pragma once
namespace eng { class Scene; }

class phase_5_handSpa {
public:
    static eng::Scene* scene();
};
