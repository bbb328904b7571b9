// The level map: six houses, one per treatment, each with a numbered sign. A tapped sign
// shakes and sparkles, and half a second later its story card opens. The home sign leads back
// to the title screen. Every level is always open.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class Level_Screen : public eng::Layer {
public:
    static eng::Scene* scene();
    static Level_Screen* create();
    bool init() override;

    // Opens the story view of Which_level, round fade 1.5 s.
    void ViewRedirect();
    // Timer targets.
    void keyPadTouch();
    void Set_touch();
    void Bg_Sound();
    void More_App();
    void Load_Full_Ads();
    void btn_ideal();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void keyBackClicked() override;

    eng::Sprite* getHomeSign() const { return m_home; }
    eng::Sprite* getLevelSign(int level) const { return level >= 1 && level <= 6 ? m_signs[level] : nullptr; }
    eng::Sprite* getHouse(int level) const { return level >= 1 && level <= 6 ? m_houses[level] : nullptr; }

protected:
    Level_Screen() = default;

    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_home = nullptr;
    eng::Sprite* m_signs[7] = {};   // 1..6
    eng::Sprite* m_houses[7] = {};  // 1..6
    eng::Sprite* m_trees[19] = {};
    eng::Sprite* m_waterfall = nullptr;
    eng::Vec2 m_touchPoint;
};
