// The navigation panel every treatment carries in its top corners: a home button back to the
// level screen and, where they make sense, previous and next buttons to the neighbouring
// level's story. The treatment adds it (z 100), calls setSettingPanel once, then only hides
// and shows it while a tool is held. Pressing home, previous or next freezes the treatment
// (no touches, actions, timers or effects) until the next scene takes over.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

class SettingPanel : public eng::Layer {
public:
    static SettingPanel* create();
    bool init() override;

    // Builds the buttons. Every treatment passes mode 3 (the only layout built).
    void setSettingPanel(bool previous, bool next, int mode);
    void ShowSettingPanel();
    void HideSettingPanel();
    // Disables the panel items 1001 to 1004 (the home button among them).
    void DisabledPanel();
    // Menu callback of every panel button.
    void ActionOnSettingPanel(eng::Ref* sender);
    // Opens the story view of Which_level, round fade 1.5 s.
    void OtherView_redirect();

    static constexpr int kFirstPanelTag = 1000;  // panel items 1000..1004
    static constexpr int kHomeTag = 1001;
    static constexpr int kPreviousTag = 1005;
    static constexpr int kNextTag = 1006;
    static inline const eng::Vec2 kParked{50000.0f, 10000.0f};

    eng::Menu* getMenu() const { return m_menu; }
    // Item by tag (1000..1006), or null.
    eng::MenuItem* getItem(int tag) const;
    bool isPanelShown() const;
    int getMode() const { return m_mode; }
    bool hasPrevious() const { return m_previousShown; }
    bool hasNext() const { return m_nextShown; }
    int getOpen() const { return m_open; }

protected:
    SettingPanel() = default;
    void leaveForStory(int step);
    void freezeTreatment(eng::Layer* parent);
    eng::Layer* parentLayer() const;

    int m_mode = 0;
    int m_xOffset = 0;
    eng::Vec2 m_touchPoint;
    bool m_nextShown = false;
    int m_open = 0;
    eng::MenuItem* m_panelItems[5] = {};
    eng::MenuItem* m_previousItem = nullptr;
    eng::MenuItem* m_nextItem = nullptr;
    eng::Menu* m_menu = nullptr;
    bool m_previousShown = false;
};
