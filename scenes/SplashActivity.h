// The first screen after launch: the maker's splash picture and a play button. No timer; a
// release over the play button opens the main screen at once.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class SplashActivity : public eng::Layer {
public:
    static eng::Scene* scene();
    static SplashActivity* create();
    bool init() override;

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void keyBackClicked() override;

    eng::Sprite* getSplash() const { return m_splash; }
    eng::Sprite* getPlay() const { return m_play; }

protected:
    SplashActivity() = default;
    void storeTouch(const eng::TouchSet& touches);

    eng::Size m_winSize;
    eng::Sprite* m_splash = nullptr;
    eng::Sprite* m_play = nullptr;
    eng::Vec2 m_touchPoint;
    float m_scaleX = 0;
    float m_scaleY = 0;
};
