#include "scenes/Main_Screen.h"

#include <new>

#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "app/demoClass.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/render/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "scenes/Level_Screen.h"
#include "pieces/ParentGate.h"
#include "studio/Gallery_View.h"
#include "pieces/ParticleSetup.h"

using namespace eng;

// Set by init and reset by the destructor, so code that uses it has to test for null first, as the
// play branch does.
ParticleSetup* parOBJ = nullptr;

namespace {

// The idle pulse the play, share and sound buttons share.
ActionInterval* pulse() {
    // Both steps are absolute targets, so repeating the pulse cannot drift. It ends on the
    // buttons' resting scale, and because 0.88 is 1.1 times 0.8, it grows both axes by the same 10
    // percent.
    return Sequence::create(ScaleTo::create(0.2f, 1.1f * POSX, 0.88f * POSY), ScaleTo::create(0.2f, POSX, 0.8f * POSY));
}

// Slides `node` to `target` after `delay`, then repeats `idle` forever.
void slideInThenLoop(Node* node, float delay, Vec2 target, ActionInterval* idle) {
    RefPtr<ActionInterval> loop(idle);
    node->runAction(
        Sequence::create(DelayTime::create(delay), EaseBackInOut::create(MoveTo::create(0.8f, target)),
                         CallFuncN::create([loop](Node* n) { n->runAction(RepeatForever::create(loop.get())); })));
}

}  // namespace

Scene* Main_Screen::scene() { return sceneWithLayer<Main_Screen>("Main_Screen"); }

Main_Screen* Main_Screen::create() { return initAutoreleased(new (std::nothrow) Main_Screen()); }

Main_Screen::~Main_Screen() {
    // If a newer Main_Screen was built before this one is destroyed, parOBJ already points at the
    // newer layer and must be left alone, hence the comparison.
    if (parOBJ == m_particles) parOBJ = nullptr;
}

Sprite* Main_Screen::placeSprite(const char* file, Vec2 at) {
    Sprite* s = Sprite::create(file);
    s->setPosition(at);
    s->setScale(POSX, 0.8f * POSY);
    addChild(s);
    return s;
}

bool Main_Screen::init() {
    if (!Layer::init()) return false;
    AudioEngine& audio = AudioEngine::getInstance();

    Selected_character = 1;
    scheduleOnce(SEL0(setTouch), 3.0f);
    scheduleOnce(SEL0(startVocal), 2.0f);
    setKeypadEnabled(true);

    m_particles = ParticleSetup::create();
    if (!m_particles) return false;
    addChild(m_particles, 100);
    parOBJ = m_particles;

    m_background = Sprite::create("main_bg.png");
    m_background->setPosition(384 * POSX, 512 * POSY);
    m_background->setScale(POSX, POSY);
    addChild(m_background);
    createButtons();

    audio.setBackgroundMusicVolume(music ? 1.0f : 0.0f);
    createCharacterAndTitle();

    m_title->setOpacity(kTitleBusy);
    scheduleOnce(SEL0(title_sound), 5.0f);

    Character_Eyelink();
    scheduleOnce(SEL0(Start_Bg_Sound), 1.5f);
    scheduleOnce(SEL0(ShowCustPopup), 1.0f);
    return true;
}

// Play, the switches, share, the grown-ups' corner and the gallery, each sliding in and then
// moving now and then.
void Main_Screen::createButtons() {
    m_playButton = placeSprite("main_play.png", Vec2(-515 * POSX, 429 * POSY));
    slideInThenLoop(m_playButton, 0.5f, Vec2(153 * POSX, 429 * POSY),
                    Sequence::create(DelayTime::create(3.0f), pulse()));

    m_musicButton = placeSprite(music ? "Setting_3_1.png" : "Setting_3_2.png", Vec2(707 * POSX, 1500 * POSY));
    slideInThenLoop(m_musicButton, 0.4f, Vec2(707 * POSX, 741 * POSY),
                    Sequence::create(DelayTime::create(4.0f), RotateBy::create(0.5f, 360.0f)));

    m_shareButton = placeSprite("Setting_5_1.png", Vec2(707 * POSX, 15000 * POSY));
    slideInThenLoop(m_shareButton, 0.6f, Vec2(707 * POSX, 852 * POSY),
                    Sequence::create(DelayTime::create(2.5f), pulse()));

    m_soundButton = placeSprite(effects ? "Setting_4_1.png" : "Setting_4_2.png", Vec2(707 * POSX, 1500 * POSY));
    slideInThenLoop(m_soundButton, 0.8f, Vec2(707 * POSX, 962 * POSY),
                    Sequence::create(DelayTime::create(4.0f), pulse()));

    // The grown-ups' corner: more games, behind the gate. Top left, clear of the title.
    m_parentsButton = placeSprite("main_parents.png", Vec2(61 * POSX, 1500 * POSY));
    slideInThenLoop(m_parentsButton, 0.7f, Vec2(61 * POSX, 962 * POSY), DelayTime::create(5.0f));

    // The gallery of the child's saved pictures, under the switches on the right.
    m_galleryButton = placeSprite("main_gallery.png", Vec2(707 * POSX, 1500 * POSY));
    slideInThenLoop(m_galleryButton, 1.0f, Vec2(707 * POSX, 630 * POSY),
                    Sequence::create(DelayTime::create(3.5f), pulse()));
}

// The princess, her hair and the shower, the title with its idle loop and the two stars.
void Main_Screen::createCharacterAndTitle() {
    m_character = placeSprite("MainScreen_Character.png", Vec2(384 * POSX, 284 * POSY));
    m_hair = placeSprite("mainscreen_hair.png", Vec2(454 * POSX, 340.8f * POSY));

    m_shower = placeSprite("MainScreen_Character_Shover.png", Vec2(195 * POSX, -103 * POSY));
    m_shower->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(2.5f, Vec2(80 * POSX, 80 * POSY)), MoveBy::create(1.0f, Vec2(10 * POSX, -10 * POSY)),
        MoveBy::create(1.0f, Vec2(-10 * POSX, 10 * POSY)), MoveTo::create(1.0f, Vec2(195 * POSX, -103 * POSY)))));

    m_title = Sprite::create("TItle.png");
    m_title->setPosition(315 * POSX, 773 * POSY);
    m_title->setScale(POSX, POSY);
    addChild(m_title, 5);
    EntryEffects::EntryAction(m_title, 0.8f, 0.8f, EnterFromTop);
    {
        RefPtr<ActionInterval> idle(
            Sequence::create(DelayTime::create(2.0f), ScaleTo::create(0.2f, 0.9f * POSX, 0.72f * POSY),
                             ScaleTo::create(0.2f, POSX, 0.8f * POSY), ScaleTo::create(0.2f, 0.9f * POSX, 0.72f * POSY),
                             ScaleTo::create(0.2f, POSX, 0.8f * POSY), DelayTime::create(0.2f),
                             JumpBy::create(1.0f, Vec2::ZERO, 10 * POSY, 3), RotateTo::create(1.0f, -5.0f),
                             RotateTo::create(1.0f, 5.0f), RotateTo::create(1.0f, 0.0f)));
        // The idle loop starts once the entry has settled (0.8 s delay + 0.8 s move).
        m_title->runAction(Sequence::create(DelayTime::create(1.6f), CallFuncN::create([idle](Node* n) {
                                                n->runAction(RepeatForever::create(idle.get()));
                                            })));
    }

    const float star = (POSX + POSY) / 2;
    const Vec2 starAt[2] = {Vec2(165 * POSX, 834 * POSY), Vec2(546 * POSX, 915 * POSY)};
    for (int i = 0; i < 2; ++i) {
        m_stars[i] = Sprite::create("mainscren_star" + std::to_string(i + 1) + ".png");
        m_stars[i]->setPosition(starAt[i]);
        m_stars[i]->setScale(star);
        addChild(m_stars[i], 10);
        m_stars[i]->runAction(RepeatForever::create(RotateBy::create(5.0f, 300.0f)));
    }
}

void Main_Screen::play() {
    if (Scene* level = Level_Screen::scene())
        Director::getInstance().replaceScene(TransitionRoundFade::create(1.5f, level));
}

void Main_Screen::setTouch() { setTouchEnabled(true); }

void Main_Screen::startVocal() { AudioEngine::getInstance().playEffect("GLIMMERDALE .mp3"); }

void Main_Screen::Start_Bg_Sound() {
    AudioEngine& audio = AudioEngine::getInstance();
    audio.setBackgroundMusicVolume(0.0f);
    // The music button stores only 0 or 1, so this exact test agrees with the plain truth tests
    // elsewhere.
    if (music == 1) {
        audio.setBackgroundMusicVolume(1.0f);
        audio.playBackgroundMusic("main screen.mp3", true);
    }
}

// The host's more-games button and home-screen promotion lead out of the game: they come up
// only once a grown-up has passed the gate in this run (the corner button, `openPromotions`).
void Main_Screen::ShowCustPopup() {
    if (!promotionsAllowed) return;
    demoClass::ZorviPromotion_ShowMoreButton();
    demoClass::ZorviPromotion_ShowHomeScreenPopup(true);
}

void Main_Screen::openPromotions() {
    promotionsAllowed = true;
    ShowCustPopup();
}

void Main_Screen::openGate(const char* why, void (Main_Screen::*then)()) {
    TapSound();
    m_gate = ParentGate::open(this, why, [this, then](ParentGate::Outcome outcome) {
        m_gate = nullptr;
        if (outcome == ParentGate::Outcome::Passed) (this->*then)();
    });
}

// Plays no sound. It marks the title ready for a tap, 5 s after init and again 3 s after each
// accepted title tap.
void Main_Screen::title_sound() {
    if (m_title) m_title->setOpacity(kTitleReady);
}

void Main_Screen::Character_Eyelink() {
    Animation* blink = Animation::create();
    blink->addSpriteFrameWithFile("MainScreen_Character1.png");
    blink->addSpriteFrameWithFile("MainScreen_Character.png");
    blink->setDelayPerUnit(0.15f);
    m_character->runAction(RepeatForever::create(Sequence::create(Animate::create(blink), DelayTime::create(2.2f))));
}

// Reads only the first touch, and callers must already have ruled out an empty set or a null
// touch. Children's bounding boxes are in this layer's space, so the point is converted to match.
Vec2 Main_Screen::layerPoint(const TouchSet& touches) const {
    return convertToNodeSpace(touches.front()->getLocation());
}

void Main_Screen::press(Sprite* button, bool thenPlay) {
    auto* down = ScaleTo::create(0.05f, 0.9f * POSX, 0.8f * POSY);
    auto* up = ScaleTo::create(0.05f, POSX, 0.8f * POSY);
    if (thenPlay) {
        // play runs only after both 0.05 s steps, so the press is seen before the scene changes.
        button->runAction(Sequence::create(down, up, CallFunc::create([this] { play(); })));
    } else {
        button->runAction(Sequence::create(down, up));
    }
}

void Main_Screen::shareScreen() {
    if (isSharing) return;
    isSharing = true;
    TextureCache::instance().removeAllTextures();

    const Size win = Director::getInstance().getWinSize();
    RenderTexture* canvas = RenderTexture::create(int(win.width), int(win.height));
    Sprite* buttons[6] = {m_playButton, m_musicButton, m_soundButton, m_shareButton, m_parentsButton, m_galleryButton};
    bool saved = false;
    if (canvas) {
        canvas->setPosition(win.width / 2, win.height / 2);
        for (Sprite* b : buttons) b->setVisible(false);
        canvas->begin();
        visit();
        canvas->end();
        for (Sprite* b : buttons) b->setVisible(true);
        saved = canvas->saveToFile("Image_Save.png", RenderTexture::Format::JPEG);
    }
    if (!saved) {
        // Nothing to share: let the player try again rather than wait for a callback.
        eng::logError("Share picture could not be saved");
        isSharing = false;
        return;
    }
    demoClass::Open_Share_Sheet();
}

void Main_Screen::onTouchesBegan(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = layerPoint(touches);
    if (m_gate || m_gallery) return;  // the gate's keys or the gallery take the touches while open
    AudioEngine& audio = AudioEngine::getInstance();

    if (m_shareButton->getBoundingBox().containsPoint(m_touchPoint) && !isSharing) {
        openGate("share", &Main_Screen::shareScreen);
        return;
    }
    if (m_galleryButton->getBoundingBox().containsPoint(m_touchPoint)) {
        TapSound();
        press(m_galleryButton, false);
        Node* over = getScene() ? static_cast<Node*>(getScene()) : this;
        m_gallery = Gallery_View::open(over, [this] { m_gallery = nullptr; });
        return;
    }
    if (m_parentsButton->getBoundingBox().containsPoint(m_touchPoint)) {
        press(m_parentsButton, false);
        openGate("more games", &Main_Screen::openPromotions);
        return;
    }
    if (m_title->getBoundingBox().containsPoint(m_touchPoint) && m_title->getOpacity() == kTitleReady) {
        m_title->setOpacity(kTitleBusy);
        audio.playEffect("GLIMMERDALE .mp3");
        scheduleOnce(SEL0(title_sound), 3.0f);
        m_title->runAction(Sequence::create(ScaleTo::create(0.3f, 0.0f, POSY), FlipX::create(true),
                                            ScaleTo::create(0.4f, POSX, 0.8f * POSY), ScaleTo::create(0.3f, 0.0f, POSY),
                                            FlipX::create(false), ScaleTo::create(0.4f, POSX, 0.8f * POSY)));
        return;
    }
    if (m_soundButton->getBoundingBox().containsPoint(m_touchPoint)) {
        TapSound();
        press(m_soundButton, false);
        effects = effects ? 0 : 1;
        audio.setEffectsVolume(effects ? 1.0f : 0.0f);
        m_soundButton->setTexture(effects ? "Setting_4_1.png" : "Setting_4_2.png");
        return;
    }
    if (m_musicButton->getBoundingBox().containsPoint(m_touchPoint)) {
        TapSound();
        press(m_musicButton, false);
        music = music ? 0 : 1;
        audio.setBackgroundMusicVolume(music ? 1.0f : 0.0f);
        m_musicButton->setTexture(music ? "Setting_3_1.png" : "Setting_3_2.png");
        return;
    }
    if (m_playButton->getBoundingBox().containsPoint(m_touchPoint)) {
        demoClass::ZorviPromotion_HideMoreButton();
        setKeypadEnabled(false);
        if (parOBJ) parOBJ->ResetParticle(false, m_playButton->getPosition(), 0.0f);
        setTouchEnabled(false);
        press(m_playButton, true);
    }
}

void Main_Screen::onTouchesMoved(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = layerPoint(touches);
}

void Main_Screen::onTouchesEnded(const TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    m_touchPoint = layerPoint(touches);
    eng::logDebug("ccp(POSX*%2.0f,POSY*%2.0f)", m_touchPoint.x, m_touchPoint.y);
}

void Main_Screen::keyBackClicked() {
    if (m_gate || m_gallery) return;  // Back closes the gate or the gallery, not the game
    demoClass::getInstance();
}
