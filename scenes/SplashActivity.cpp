#include "scenes/SplashActivity.h"

#include <new>

#include "app/ContentGate.h"
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "app/demoClass.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "scenes/Main_Screen.h"

using namespace eng;

eng::Scene* createFirstScene() { return SplashActivity::scene(); }

Scene* SplashActivity::scene() { return sceneWithLayer<SplashActivity>("SplashActivity"); }

SplashActivity* SplashActivity::create() { return initAutoreleased(new (std::nothrow) SplashActivity()); }

bool SplashActivity::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    m_winSize = Director::getInstance().getWinSize();
    demoClass::ZorviPromotion_HideMoreButton();

    const float w = m_winSize.width, h = m_winSize.height;
    const char* picture = nullptr;
    Vec2 playAt;
    if (h > w) {
        picture = "splash_tobrelli_portarit.png";
        // The portrait layout is drawn for 768 by 1024. A 1536 by 2048 window gives a scale of 2
        // on both axes and puts the play button at (796, 472).
        m_scaleX = w / 768.0f;
        m_scaleY = h / 1024.0f;
        playAt = Vec2(398 * m_scaleX, 236 * m_scaleY);
    } else if (w > h) {
        picture = "splash_tobrelli_landscape.png";
        m_scaleX = w / 1024.0f;
        m_scaleY = h / 768.0f;
        playAt = Vec2(538 * m_scaleX, 203 * m_scaleY);
    }
    // init still succeeds, but m_splash and m_play stay null, which is why onTouchesEnded tests
    // m_play first.
    if (!picture) return true;  // a square window has no splash layout

    m_splash = Sprite::create(picture);
    m_splash->setPosition(w / 2, h / 2);
    m_splash->setScale(m_scaleX, m_scaleY);
    addChild(m_splash);

    m_play = Sprite::create("play_portrait.png");
    m_play->setPosition(playAt);
    m_play->setScale(m_scaleX, m_scaleY);
    addChild(m_play);
    return true;
}

void SplashActivity::storeTouch(const TouchSet& touches) {
    // An empty or null touch leaves the previous point in place.
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void SplashActivity::onTouchesBegan(const TouchSet& touches) { storeTouch(touches); }
void SplashActivity::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }

void SplashActivity::onTouchesEnded(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    storeTouch(touches);
    // Only the release counts: a touch that slides onto the button and lifts there plays.
    if (m_play && m_play->getBoundingBox().containsPoint(m_touchPoint)) {
        is_splash = 1;
        setTouchEnabled(false);
        TapSound();
        // A host still downloading the title screens' content holds the splash until it is in.
        whenContentReady(this, "title", [] {
            if (Scene* main = Main_Screen::scene()) Director::getInstance().replaceScene(main);
        });
        eng::logDebug("method called");
    }
    eng::logDebug("ccp(POSX*%2.0f,POSY*%2.0f)", m_touchPoint.x, m_touchPoint.y);
}

void SplashActivity::keyBackClicked() { demoClass::getInstance(); }
