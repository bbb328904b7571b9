// A plain treatment-shaped scene for the navigation tests: it shows the level's background,
// its setting panel and plays the story's opening voice line, and says in the log that it is
// not a real treatment. The Back key returns to the level map like a treatment's.
#pragma once
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class SettingPanel;

class TreatmentStandIn : public eng::Layer {
public:
    // A scene holding the stand-in of `level` (1..6), traced under `className`.
    static eng::Scene* scene(int level, const std::string& className);
    static TreatmentStandIn* create(int level);
    bool initWithLevel(int level);

    void keyBackClicked() override;
    void EnabledKeyBack();

    int getLevel() const { return m_level; }
    SettingPanel* getSettingPanel() const { return m_panel; }

protected:
    TreatmentStandIn() = default;
    int m_level = 0;
    SettingPanel* m_panel = nullptr;
};
