// The level map: six houses, one per treatment, each with a numbered sign. A tapped sign
// shakes and sparkles, and half a second later its story card opens. The home sign leads back
// to the title screen. Every level is always open. A finished level's house carries a green
// tick (kept across launches, app/Progress.h); the first time the map opens with all six
// finished, a star bounces in, the sparkles rain and the princess thanks the child.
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
    void Celebrate();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void keyBackClicked() override;

    eng::Sprite* getHomeSign() const { return m_home; }
    eng::Sprite* getLevelSign(int level) const { return level >= 1 && level <= 6 ? m_signs[level] : nullptr; }
    eng::Sprite* getHouse(int level) const { return level >= 1 && level <= 6 ? m_houses[level] : nullptr; }
    // The tick on a finished level's house, or null.
    eng::Sprite* getDoneMark(int level) const { return level >= 1 && level <= 6 ? m_marks[level] : nullptr; }
    eng::Sprite* getCelebrationStar() const { return m_star; }

protected:
    Level_Screen() = default;

    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_home = nullptr;
    eng::Sprite* m_signs[7] = {};   // 1..6
    eng::Sprite* m_houses[7] = {};  // 1..6
    eng::Sprite* m_marks[7] = {};   // 1..6, finished levels only
    eng::Sprite* m_star = nullptr;  // the all-six celebration, while it shows
    eng::Sprite* m_trees[19] = {};
    eng::Sprite* m_waterfall = nullptr;
    eng::Vec2 m_touchPoint;
};
