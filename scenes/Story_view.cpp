#include "scenes/Story_view.h"

#include <new>
#include <string>

#include "app/ContentGate.h"
#include "app/Globals.h"
#include "app/GoogleAnalytics.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "scenes/Level_Screen.h"
#include "app/Screens.h"

using namespace eng;

namespace {

std::string numbered(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

}  // namespace

Scene* Story_view::scene() { return sceneWithLayer<Story_view>("Story_view"); }

Story_view* Story_view::create() { return initAutoreleased(new (std::nothrow) Story_view()); }

bool Story_view::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(false);
    scheduleOnce(SEL0(Enable_KeyBack), 3.0f);

    GoogleAnalytics* analytics = GoogleAnalytics::create();
    if (analytics) {
        addChild(analytics);
        analytics->call_google_analytics("Story_view_start");
    }
    prefetchContent(contentGroupOfLevel(Which_level));

    const std::string character = numbered("story_Character_0", Selected_character, ".png");
    const float mean = (POSX + POSY) / 2;

    m_background = Sprite::create("story_BG_I_Pad.png");
    m_background->setPosition(384 * POSX, 512 * POSY);
    m_background->setScale(POSX, POSY);
    addChild(m_background);

    m_character = Sprite::create(character);
    m_character->setPosition(169.441956f * POSX, 223.47319f * POSY);
    m_character->setScale(POSX, POSY);
    addChild(m_character);

    m_story = Sprite::create(numbered("story_popup", Which_level, ".png"));
    m_story->setPosition(451.917267f * POSX, 583.969604f * POSY);
    m_story->setScale(mean);
    addChild(m_story);

    if (isIphone5) {
        m_story->setScaleY(0.85f * POSX);
        m_character->setScaleY(0.85f * POSX);
        m_character->setPosition(169.441956f * POSX, 190.47319f * POSY);
        m_story->setPosition(451.917267f * POSX, 553.969604f * POSY);
    }

    m_close = Sprite::create("Setting_close.png");
    m_close->setPosition(50 * POSX, 965.159119f * POSY);
    m_close->setScale(POSX, 0.8f * POSY);
    addChild(m_close);

    m_next = Sprite::create("setting_next.png");
    m_next->setPosition(710.5365f * POSX, 965.159119f * POSY);
    m_next->setScale(POSX, 0.8f * POSY);
    addChild(m_next);

    // Seven open-eyed frames, one blink, one open: a 2.7 s cycle.
    Animation* blink = Animation::create();
    for (int i = 0; i < 7; ++i) blink->addSpriteFrameWithFile(character);
    blink->addSpriteFrameWithFile(numbered("story_Character_00", Selected_character, ".png"));
    blink->addSpriteFrameWithFile(character);
    blink->setDelayPerUnit(0.3f);
    m_character->runAction(RepeatForever::create(Animate::create(blink)));

    m_next->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.0f), scaleNextButton(0.3f, 0.9f),
                                                             ScaleTo::create(0.3f, POSX, 0.8f * POSY))));
    setTouchEnabled(true);
    return true;
}

// The next button rests at (POSX, 0.8 POSY); its pulse and press shrink that shape by `factor`
// (and by set_Scale_Y on small and tall phones) rather than squashing it into a square.
ScaleTo* Story_view::scaleNextButton(float duration, float factor) {
    // With factor 0.9 and set_Scale_Y 1 the target is 0.9 POSX by 0.72 POSY, which keeps the
    // resting proportions.
    const float k = factor * set_Scale_Y;
    return ScaleTo::create(duration, k * POSX, k * 0.8f * POSY);
}

void Story_view::viewreplace() {
    // A host still downloading the level's pictures and sounds holds the card until they are in.
    whenContentReady(this, contentGroupOfLevel(Which_level), [] {
        Scene* treatment = createTreatmentScene(Which_level);
        if (!treatment) return;
        Director::getInstance().replaceScene(
            TransitionRoundFade::create(treatmentTransitionTime(Which_level), treatment));
    });
}

void Story_view::RemoveStory() {
    // Keep this layer alive to the end of the frame: the timer that called us belongs to it.
    retain();
    removeFromParent();
    // Balances the retain above. A plain release could destroy the layer while its own timer is
    // still running.
    autorelease();
}

// The leading :: picks the global function; without it this method would call itself forever.
void Story_view::TapSound() { ::TapSound(); }

void Story_view::Enable_KeyBack() { setKeypadEnabled(true); }

void Story_view::holdBackKey() {
    // The card is already leaving: a Back press must not start a second scene change.
    setKeypadEnabled(false);
    // Without this, a tap 2 s after opening would see Back switched on again a second later, while
    // the card is on its way out.
    unschedule("Enable_KeyBack");
}

void Story_view::onTouchesBegan(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());

    if (m_close->getBoundingBox().containsPoint(m_touchPoint)) {
        TapSound();
        setTouchEnabled(false);
        holdBackKey();
        scheduleOnce(SEL0(RemoveStory), 1.0f);
        if (Scene* level = Level_Screen::scene())
            Director::getInstance().replaceScene(TransitionRoundFade::create(1.5f, level));
    } else if (m_next->getBoundingBox().containsPoint(m_touchPoint)) {
        // The endless pulse would otherwise keep rescaling the button against the press animation.
        m_next->stopAllActions();
        TapSound();
        m_next->runAction(Sequence::create(scaleNextButton(0.1f, 0.95f), ScaleTo::create(0.1f, POSX, 0.8f * POSY)));
        setTouchEnabled(false);
        holdBackKey();
        // The one second wait lets the 0.2 s press finish before the treatment is built.
        scheduleOnce(SEL0(viewreplace), 1.0f);
    }
}

void Story_view::onTouchesMoved(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Story_view::onTouchesEnded(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = convertToNodeSpace(touches.front()->getLocation());
    eng::logDebug("\n%1f*POSX,%1f*POSY", m_touchPoint.x, m_touchPoint.y);
}

void Story_view::keyBackClicked() {
    AudioEngine::getInstance().stopAllEffects();
    // Blocks a repeated Back press during the 0.2 s fade; the timer gives the key back after 3 s
    // if the card is still there.
    setKeypadEnabled(false);
    scheduleOnce(SEL0(Enable_KeyBack), 3.0f);
    if (Scene* level = Level_Screen::scene())
        Director::getInstance().replaceScene(TransitionRoundFade::create(0.2f, level));
}
