#include "scenes/Level_Screen.h"

#include <new>

#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/GoogleAnalytics.h"
#include "app/Progress.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "app/demoClass.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Trace.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/fx/ParticleSystem.h"
#include "scenes/Main_Screen.h"
#include "scenes/Story_view.h"

using namespace eng;

namespace {

const Vec2 kSignAt[7] = {{}, {300, 63}, {356, 317}, {175, 415}, {415, 587}, {95, 776}, {413, 948}};
// Each house stands beside the sign of its own treatment, so the sign a child taps next to the
// foot house opens the feet: legs right of sign 1, back right of 2, face above 3, feet right of 4,
// hands right of 5 (between the bends of the path), underarms right of 6.
const Vec2 kHouseAt[7] = {{}, {455, 0}, {512, 250}, {180, 470}, {570, 560}, {275, 710}, {558, 835}};
const Vec2 kFrontTrees[3] = {{393, 357}, {453, 388}, {505, 423}};
// The woods around the houses, drawn over them; kept off the signs, the path and the water.
const Vec2 kBackTrees[16] = {{40, 20},   {-10, 140}, {40, 250},  {30, 420},  {30, 600},  {-20, 750},
                             {40, 880},  {170, 900}, {300, 900}, {140, 140}, {650, -45}, {560, 430},
                             {790, 620}, {255, 240}, {650, 150}, {165, -30}};

}  // namespace

Scene* Level_Screen::scene() { return sceneWithLayer<Level_Screen>("Level_Screen"); }

Level_Screen* Level_Screen::create() { return initAutoreleased(new (std::nothrow) Level_Screen()); }

bool Level_Screen::init() {
    if (!Layer::init()) return false;

    GoogleAnalytics* analytics = GoogleAnalytics::create();
    if (analytics) {
        addChild(analytics);
        analytics->call_google_analytics("GLMD_level_screen");
    }
    demoClass::ZorviPromotion_ShowHomeScreenPopup(false);

    setKeypadEnabled(false);
    scheduleOnce(SEL0(keyPadTouch), 3.0f);
    AudioEngine::getInstance().setBackgroundMusicVolume(music ? 1.0f : 0.0f);
    scheduleOnce(SEL0(More_App), 1.5f);
    scheduleOnce(SEL0(Load_Full_Ads), 1.5f);
    setTouchEnabled(false);
    scheduleOnce(SEL0(Set_touch), 0.3f);
    scheduleOnce(SEL0(Bg_Sound), 0.3f);

    auto place = [this](const std::string& file, Vec2 at, float sx, float sy, int z) {
        Sprite* s = Sprite::create(file);
        s->setPosition(at.x * POSX, at.y * POSY);
        s->setScale(sx, sy);
        addChild(s, z);
        return s;
    };
    auto tree = [&](Vec2 at) {
        Sprite* t = place("level_tree1.png", at, POSX, 0.8f * POSY, 0);
        t->setAnchorPoint(Vec2(0.5f, 0.0f));
        return t;
    };

    m_background = place("Level_bg.png", Vec2(384, 512), POSX, POSY, 0);
    m_home = place("Level_home.png", Vec2(700, 960), POSX, 0.8f * POSY, 10);
    int t = 0;
    for (Vec2 at : kFrontTrees) m_trees[t++] = tree(at);
    const float mean = (POSX + POSY) / 2;
    m_waterfall = place("level_waterfall.png", Vec2(705, 374), mean, mean, 0);
    for (int i = 1; i <= 6; ++i) {
        m_signs[i] = place("level_number_" + std::to_string(i) + ".png", kSignAt[i], POSX, 0.8f * POSY, 0);
        m_houses[i] = place("level_house" + std::to_string(i) + ".png", kHouseAt[i], POSX, POSY, i == 5 ? 1 : 0);
        m_houses[i]->setAnchorPoint(Vec2(0.5f, 0.0f));
    }
    for (Vec2 at : kBackTrees) m_trees[t++] = tree(at);
    // Finished houses: a tick on the roof's right, drawn over the woods.
    for (int i = 1; i <= 6; ++i) {
        if (!progress::isFinished(i)) continue;
        m_marks[i] = place("level_done.png", kHouseAt[i] + Vec2(62, 150), POSX, POSY, 20);
    }
    // After the map has faded in (1.5 s), so the child sees the whole of it.
    if (progress::celebrationDue()) scheduleOnce(SEL0(Celebrate), 2.0f);

    EntryEffects::EntryAction(m_home, 1.2f, 1.0f, EnterFromLeft);
    schedule(SEL0(btn_ideal), 5.0f);
    return true;
}

void Level_Screen::ViewRedirect() {
    if (Scene* story = Story_view::scene())
        Director::getInstance().replaceScene(TransitionRoundFade::create(1.5f, story));
}

void Level_Screen::keyPadTouch() { setKeypadEnabled(true); }
void Level_Screen::Set_touch() { setTouchEnabled(true); }

// Volume drops to zero first, so with music off a track already playing falls silent; the map's
// own track starts only when music is 1.
void Level_Screen::Bg_Sound() {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setBackgroundMusicVolume(0.0f);
    if (music == 1) {
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic("level screen.mp3", true);
    }
}

// The host's more-games button leaves the game: it comes up only once a grown-up has asked for
// it through the gate on the title screen.
void Level_Screen::More_App() {
    if (promotionsAllowed) demoClass::ZorviPromotion_ShowMoreButton();
}
void Level_Screen::Load_Full_Ads() { demoClass::ShowFullScreenAd(); }
void Level_Screen::btn_ideal() {}

// All six finished: a star bounces into the middle of the map, the sparkles rain, and the
// princess says so. Shown once; the map stays playable underneath (a sign still opens its level).
void Level_Screen::Celebrate() {
    progress::markCelebrated();
    eng::trace::milestone("celebration", "Level_Screen");
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playEffect("SFX_fullScreen_Sparcle.mp3");
    audio.playEffect("WE DID IT ALL SIX TREATMENTS ARE DONE .mp3");
    ParticleSystem* rain = ParticleSystem::create("PhaseCompleteParticle.plist");
    rain->setPosition(384 * POSX, 1024 * POSY);
    addChild(rain, 600);
    m_star = Sprite::create("level_celebration.png");
    m_star->setPosition(384 * POSX, 560 * POSY);
    m_star->setScale(0.0f);
    addChild(m_star, 610);
    m_star->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(0.6f, POSX, POSY)), RotateBy::create(0.4f, 15.0f),
        RotateBy::create(0.8f, -30.0f), RotateBy::create(0.4f, 15.0f), DelayTime::create(1.3f),
        ScaleTo::create(0.4f, 0.0f), CallFunc::create([this] { m_star = nullptr; }), RemoveSelf::create()));
}

void Level_Screen::onTouchesBegan(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
    AudioEngine& audio = AudioEngine::getInstance();

    if (m_home->getBoundingBox().containsPoint(m_touchPoint)) {
        setTouchEnabled(false);
        demoClass::ZorviPromotion_HideMoreButton();
        setKeypadEnabled(false);
        audio.stopAllEffects();
        TapSound();
        unscheduleAllSelectors();
        m_home->setScale(0.0f);
        m_home->runAction(EaseBackOut::create(ScaleTo::create(0.5f, POSX, 0.8f * POSY)));
        if (Scene* main = Main_Screen::scene())
            Director::getInstance().replaceScene(TransitionRoundFade::create(1.5f, main));
        return;
    }
    for (int i = 1; i <= 6; ++i) {
        Sprite* sign = m_signs[i];
        if (!sign->getBoundingBox().containsPoint(m_touchPoint)) continue;
        setTouchEnabled(false);
        setKeypadEnabled(false);
        // A level is chosen: nothing the map still had pending (the Back key's re-arming, the
        // promotion button, the full-screen ad) may come up over the story.
        unscheduleAllSelectors();
        demoClass::ZorviPromotion_HideMoreButton();
        Which_level = i;
        eng::logDebug("%d", i);
        ParticleSystem* sparkle = ParticleSystem::create("toolComplete.plist");
        const float mean = (POSX + POSY) / 2;
        sparkle->setScale(mean);
        sparkle->setPosition(sign->getPosition());
        addChild(sparkle, 500);
        audio.playEffect("particle 1.mp3");
        EntryEffects::EntryAction(sign, Shake);
        scheduleOnce(SEL0(ViewRedirect), 0.5f);
        return;
    }
}

void Level_Screen::onTouchesMoved(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Level_Screen::onTouchesEnded(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
    eng::logDebug("ccp(POSX*%2.0f,POSY*%2.0f)", m_touchPoint.x, m_touchPoint.y);
}

void Level_Screen::keyBackClicked() {
    AudioEngine::getInstance().stopAllEffects();
    setKeypadEnabled(false);
    // If no main scene could be made the map stays up, and this gives Back its function again
    // after 3 s.
    scheduleOnce(SEL0(keyPadTouch), 3.0f);
    if (Scene* main = Main_Screen::scene())
        Director::getInstance().replaceScene(TransitionRoundFade::create(0.2f, main));
}
