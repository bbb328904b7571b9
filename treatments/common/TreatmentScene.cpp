#include "treatments/common/TreatmentScene.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/EntryEffects.h"
#include "app/demoClass.h"
#include "app/Globals.h"
#include "app/GoogleAnalytics.h"
#include "app/Progress.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "app/Screens.h"
#include "pieces/SettingPanel.h"
#include "studio/Design_Portrait.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Reprompt.h"
#include "treatments/common/Units.h"

namespace treatment {

// level, class, screen, intro, background, hint format, photo, fallback, closing, paint lift, locked
const SceneInfo kLegsScene{1,
                           "Phase_1_legView",
                           "GLMD_legView",
                           "I NEED SOME TREATMENT FOR MY LEGS .mp3",
                           "i-pad-bg.png",
                           "ph1_hint_%d.png",
                           "paint_Save3.png",
                           "i-pad-bg.png",
                           "WOW MY LEGS LOOKS BEAUTIFUL .mp3",
                           132,
                           opacity::Locked};
const SceneInfo kBackScene{2,
                           "phase_2",
                           "GLMD_back_spa",
                           "I NEED SOME TREATMENT FOR MY BACK.mp3",
                           "p2_i5_bg_new.png",
                           "ph2_hint_%d.png",
                           "paint_Save4.png",
                           "phase_2_bg.png",
                           "TANKS FOR THE HELP .mp3",
                           264,
                           opacity::LockedSoft};
const SceneInfo kFaceScene{3,
                           "Face_Spa",
                           "GLMD__Face_Spa",
                           "I NEED A FACE TREATMENT.mp3",
                           "ph3_ipad.png",
                           "ph3_hint_%d.png",
                           "paint_Save.png",
                           "ph3_ipad.png",
                           "WOW MY FACE LOOKS SO BEAUTIFUL .mp3",
                           132,
                           opacity::Locked};
const SceneInfo kFeetScene{4,
                           "Leg_Spa",
                           "GLMD_Leg_Spa",
                           "IT'S TIME FOR PEDICURE.mp3",
                           "ph4_bgi-pad.png",
                           "ph4_hint_%d.png",
                           "paint_Save1.png",
                           "ph4_bgi-pad.png",
                           "MY FEET LOOKS SO PERFECT THANK YOU FOR THE HELP .mp3",
                           132,
                           opacity::Locked};
const SceneInfo kHandsScene{5,
                            "phase_5_handSpa",
                            "GLMD_handSpa",
                            "IT'S MANICURE TIME.mp3",
                            "p5_Background_I_Pad_Size.png",
                            "ph5_hint_%d.png",
                            "paint_Save5.png",
                            "p5_Background_I_Pad_Size.png",
                            nullptr,
                            132,
                            opacity::LockedSoft};
const SceneInfo kUnderArmScene{6,
                               "UnderArm",
                               "GLMD_UnderArm_",
                               "SHE NEEDS SOME TREATMENT CAN YOU HELP HER.mp3",
                               "p2_i5_bg_new.png",
                               "ph6_hint_%d.png",
                               "paint_Save2.png",
                               "ph6_Background_I_PAD.png",
                               "WOW I AM LOOK SO BEAUTIFUL THANKS FOR THE HELP .mp3",
                               132,
                               opacity::Locked};

// The object is autoreleased: a caller that wants it beyond the current frame has to retain it.
Integer* Integer::create(int value) {
    auto* i = new Integer(value);
    i->autorelease();
    return i;
}

// ---------------------------------------------------------------- rub targets

void RubTargets::add(eng::Vec2 point) {
    // Both lists grow together so that an index means the same target in each; m_home keeps the
    // place that parking overwrites in m_points.
    m_points.push_back(point);
    m_home.push_back(point);
}

eng::Rect rinseUnderHead(const eng::Rect& area, float headX) {
    // the water spreads as it falls: the column under the head is half as wide again as the area
    const float w = 1.5f * area.size.width;
    // The union also covers the gap between the two areas. With an area from x 100 to 300 and the
    // head at 500, w is 300, the column runs from 350 to 650 and the result from 100 to 650, at
    // the same height.
    return area.unionWithRect(eng::Rect(headX - w / 2, area.getMinY(), w, area.size.height));
}

RubTargets::Hit RubTargets::rub(const eng::Rect& toolBox, eng::Size rectSize, eng::Vec2 sweep, eng::Size window) {
    Hit hit;
    if (finished()) return hit;
    for (size_t i = 0; i < m_points.size(); ++i) {
        if (isConsumed(i)) continue;
        eng::Rect target(m_points[i], rectSize);
        if (!sweptHit(toolBox, sweep, target, window)) continue;
        hit.index = int(i);
        if (m_hits++ == 1) {  // every second hit consumes the target
            m_points[i] = kParkingPoint;
            m_hits = 0;
            ++m_consumed;
            hit.consumed = true;
            if (m_consumed == total()) {
                ++m_consumed;  // one past the total: completion runs once
                hit.completed = true;
            }
        }
        break;
    }
    return hit;
}

void RubTargets::reset() {
    m_points = m_home;
    m_hits = 0;
    m_consumed = 0;
}

// ---------------------------------------------------------------- rub sound

bool RubSound::burst(eng::Node* owner, const std::string& file, float burst, const std::string& resetKey,
                     std::function<void()> reset) {
    // Hits during a burst are ignored, so continuous rubbing neither stacks sounds nor pushes back
    // the pending reset.
    if (m_playing) return false;
    m_playing = true;
    m_id = eng::AudioEngine::getInstance().playEffect(file, false);
    // The default captures this object, so it must outlive the one-shot on `owner`. A custom
    // `reset` has to clear the flag itself, or no later hit can start the sound again.
    if (!reset) reset = [this] { stopSound(); };
    owner->scheduleOnce([reset = std::move(reset)](float) { reset(); }, burst, resetKey);
    return true;
}

void RubSound::stopSound() {
    m_playing = false;
    // An id of 0 counts as no sound started, so there is nothing to stop.
    if (m_id) eng::AudioEngine::getInstance().stopEffect(m_id);
}

void RubSound::stop(eng::Node* owner, const std::string& resetKey) {
    m_playing = false;
    // Without this the old one-shot could still fire and cut short a burst started soon
    // afterwards.
    owner->unschedule(resetKey);
    if (m_id) eng::AudioEngine::getInstance().stopEffect(m_id);
}

// ---------------------------------------------------------------- painting reveal

eng::Sprite* PaintReveal::createEraserBrush(eng::Node* parent, const std::string& file, int z) {
    eng::Sprite* brush = createSprite(parent, file, -100000, -100000, z);
    brush->setScale(POSX, POSY);
    brush->setBlendFunc(eng::BlendFunc::ERASE);
    // The brush stays invisible between strokes so that the scene's own drawing never shows it;
    // stroke turns it on just for each stamp.
    brush->setVisible(false);
    return brush;
}

eng::RenderTexture* PaintReveal::createCanvas(eng::Node* parent, eng::Node* bareCopy, int z) {
    eng::Size win = eng::Director::getInstance().getWinSize();
    eng::RenderTexture* canvas = eng::RenderTexture::create(int(win.width), int(win.height));
    if (!canvas) return nullptr;
    canvas->setPosition(win.width / 2, win.height / 2);
    parent->addChild(canvas, z);
    canvas->begin();
    // The copy is drawn once, as it stands at this moment. Its position, scale and visibility must
    // be final before the call, because later changes do not reach the canvas.
    bareCopy->visit();
    canvas->end();
    return canvas;
}

void PaintReveal::showWhatIsLeft(eng::RenderTexture* canvas) {
    if (canvas && canvas->getSprite()) canvas->getSprite()->setOpacity(kStillToCover);
}

// A null canvas or brush draws nothing and returns 0, so a failed createCanvas needs no check by
// the caller.
int PaintReveal::stroke(eng::RenderTexture* canvas, eng::Sprite* brush, eng::Vec2 current, eng::Vec2 previous,
                        eng::Vec2 offset, bool beginAlways) {
    if (!canvas || !brush) return 0;
    float d = current.distance(previous);
    if (d <= 1 && !beginAlways) return 0;
    int stamps = 0;
    canvas->begin();
    if (d > 1) {
        int n = eng::stampSteps(d);
        for (int j = 0; j < n; ++j) {
            // Dividing by the distance makes j a length in units. From current (100, 0) to
            // previous (110, 0), d is 10 and stamp 3 lands at (103, 0) before the offset.
            brush->setPosition(current + (previous - current) * (float(j) / d) + offset);
            brush->setVisible(true);
            brush->visit();
            brush->setVisible(false);
            ++stamps;
        }
    }
    canvas->end();
    return stamps;
}

// ---------------------------------------------------------------- base layer

TreatmentLayer::TreatmentLayer(const SceneInfo& info) : m_info(info) {}
TreatmentLayer::~TreatmentLayer() = default;

// The base must initialise first; if it fails, the texture cache and running sounds are left
// alone.
bool TreatmentLayer::initTreatment() {
    if (!eng::Layer::init()) return false;
    eng::TextureCache::instance().purge();
    eng::AudioEngine::getInstance().stopAllEffects();
    return true;
}

void TreatmentLayer::sendScreenView() {
    m_analytics = GoogleAnalytics::create();
    if (!m_analytics) return;
    addChild(m_analytics);
    m_analytics->call_google_analytics(m_info.screenName);
}

void TreatmentLayer::createSettingPanel(int z, bool previous, bool next) {
    m_settingPanel = SettingPanel::create();
    if (!m_settingPanel) return;
    addChild(m_settingPanel, z);
    m_settingPanel->setSettingPanel(previous, next, 3);
}

void TreatmentLayer::createParticleLayer(int z) {
    m_particle = ParticleSetup::create();
    if (m_particle) addChild(m_particle, z);
}

// A hand that cannot be created leaves null in its slot, so users of hintHand have to check the
// result even for a valid index.
void TreatmentLayer::createHintHands(int z) {
    for (auto& hand : m_hints) {
        hand = HintAnimation::create();
        if (hand) addChild(hand, z);
    }
}

void TreatmentLayer::playIntroLine() { eng::AudioEngine::getInstance().playEffect(m_info.introLine, false); }

void TreatmentLayer::createBackground(int z) {
    eng::Size win = eng::Director::getInstance().getWinSize();
    m_background = createSprite(this, m_info.background, win.width / 2, win.height / 2, z);
    m_background->setScale(POSX, POSY);
}

void TreatmentLayer::createHintBoard(float lift, int z) {
    char name[64];
    // The format must hold exactly one integer placeholder, and a name over 63 characters would be
    // cut off.
    std::snprintf(name, sizeof name, m_info.hintFormat, 1);
    eng::Size win = eng::Director::getInstance().getWinSize();
    m_hintBoard = createSprite(this, name, 0, win.height + lift, z);
    // The top left corner becomes the pivot, so turning between 90 and 0 degrees swings the board
    // out and in without moving it.
    m_hintBoard->setAnchorPoint(eng::Vec2(0, 1));
    m_hintBoard->setRotation(90);
}

void TreatmentLayer::createDoneAndPaintButtons(float doneY, float paintY, int z) {
    const float avg = (POSX + POSY) / 2;
    m_doneButton = createSprite(this, "common_Done-Button.png", 384 * POSX, doneY, z);
    m_doneButton->setScale(avg);
    m_doneButton->setVisible(false);
    m_doneButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
        ImageChange::create("common_Done-Button.png", 1.0f), ImageChange::create("common_Done-Button1.png", 1.0f))));

    m_paintButton = createSprite(this, "common_Paint.png", 64 * POSX, paintY, z);
    m_paintButton->setScale(avg);
    m_paintButton->setVisible(false);
    m_paintButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(1.0f), eng::ScaleTo::create(0.2f, 0.9f * avg), eng::ScaleTo::create(0.2f, avg))));
}

void TreatmentLayer::startReprompt(const std::vector<eng::Sprite*>& icons) {
    m_reprompt = Reprompt::create(this, &icons);
    if (m_reprompt) addChild(m_reprompt, 99999);
}

void TreatmentLayer::squeezeWithPanel(const std::vector<eng::Sprite*>& icons, eng::Node* panel, float panelY) {
    applyVerticalSqueeze(116.6f);
    startReprompt(icons);
    panel->setPositionY(panelY);
}

// The background is a child of the layer, so its scale multiplies with the layer's: 0.8 x 1.3 =
// 1.04. This replaces the POSY scale set by createBackground, which must have run already.
void TreatmentLayer::applyVerticalSqueeze(float settingPanelY) {
    setScaleY(0.8f);
    if (m_background) m_background->setScaleY(1.3f);
    if (m_settingPanel) m_settingPanel->setPositionY(settingPanelY);
}

eng::Rect fingerReach(const eng::Rect& target, const eng::Rect& tool, eng::Size window) {
    eng::Rect r = target;
    const float w = window.width - tool.size.width, h = window.height - tool.size.height;
    if (r.size.width < w) {
        r.origin.x -= (w - r.size.width) / 2;
        r.size.width = w;
    }
    if (r.size.height < h) {
        r.origin.y -= (h - r.size.height) / 2;
        r.size.height = h;
    }
    return r;
}

eng::Size TreatmentLayer::fingerWindowHere() const {
    // the size on screen of one unit of this layer, a way
    const eng::Rect unit = getNodeToWorldTransform().applyToRect(eng::Rect(0, 0, 1, 1));
    auto across = [](float screenUnits) { return screenUnits > 1e-3f ? kFingerWindow / screenUnits : kFingerWindow; };
    return eng::Size(across(unit.size.width), across(unit.size.height));
}

namespace {
ReachWatch g_reachWatch = nullptr;
}  // namespace

void watchReaches(ReachWatch watch) { g_reachWatch = watch; }

bool sweptHit(const eng::Rect& tool, eng::Vec2 sweep, const eng::Rect& drawnTarget, eng::Size window) {
    if (g_reachWatch) g_reachWatch(tool, drawnTarget, window);
    const eng::Rect target = fingerReach(drawnTarget, tool, window);
    if (tool.intersectsRect(target)) return true;
    const float d = sweep.length();
    if (!(d > 0) || !std::isfinite(d)) return false;
    // The tool's box at the points it passed, from this event's back to the last one's; a
    // move longer than the screen is a jump, not a stroke.
    if (d > 2048) return false;
    const int pieces = int(std::ceil(d / kSweepStep));
    for (int i = 1; i <= pieces; ++i) {
        eng::Rect at = tool;
        at.origin = tool.origin + sweep * (float(i) / float(pieces));
        if (at.intersectsRect(target)) return true;
    }
    return false;
}

void TreatmentLayer::onTouchesMoved(const eng::TouchSet& touches) {
    // The tools follow the finger in this layer's space: the way back to the last point, there.
    if (eng::Touch* t = firstTouch(touches))
        m_sweep = convertToNodeSpace(t->getPreviousLocation()) - convertToNodeSpace(t->getLocation());
    onTouchMovedStep(touches);
    m_sweep = eng::Vec2();
}

eng::Touch* TreatmentLayer::firstTouch(const eng::TouchSet& touches) {
    return touches.empty() ? nullptr : touches.front();
}

eng::Vec2 TreatmentLayer::storeTouch(const eng::TouchSet& touches) {
    // Converting to node space takes the layer's own scale into account, so the point can be
    // compared with the children's boxes. An empty set leaves the previous point in place and
    // returns it.
    if (eng::Touch* t = firstTouch(touches)) m_touchPoint = convertToNodeSpace(t->getLocation());
    return m_touchPoint;
}

void TreatmentLayer::ShowToolHint(int k) {
    if (!m_hintBoard) return;
    char name[64];
    std::snprintf(name, sizeof name, m_info.hintFormat, k);
    m_hintBoard->setTexture(eng::TextureCache::instance().addImage(name));
    // A swing still running would keep turning the board against the new one, so it is stopped
    // first.
    m_hintBoard->stopAllActions();
    m_hintBoard->runAction(eng::EaseElasticOut::create(eng::RotateTo::create(0.5f, 0), 0.3f));
}

void TreatmentLayer::HideAllHint() {
    if (!m_hintBoard) return;
    m_hintBoard->stopAllActions();
    m_hintBoard->runAction(eng::EaseBounceOut::create(eng::RotateTo::create(0.2f, 90)));
}

// `point` must be in this layer's space, as returned by storeTouch, because the buttons' boxes are
// too. Hidden buttons take no touches, and Done wins where the two overlap.
bool TreatmentLayer::handleFinishButtons(eng::Vec2 point) {
    if (m_doneButton && m_doneButton->isVisible() && m_doneButton->getBoundingBox().containsPoint(point)) {
        pressDone();
        return true;
    }
    if (m_paintButton && m_paintButton->isVisible() && m_paintButton->getBoundingBox().containsPoint(point)) {
        pressPaint();
        return true;
    }
    return false;
}

void TreatmentLayer::pressDone() {
    if (m_leaving) return;
    m_leaving = true;
    EntryEffects::EntryAction(m_doneButton, 0.2f, 0.0f, PressIn);
    TapSound();
    eng::Director::getInstance().replaceScene(eng::TransitionRoundFade::create(1.5f, createLevelScreen()));
}

void TreatmentLayer::pressPaint() {
    m_paintButton->setVisible(false);
    m_doneButton->setVisible(false);
    EntryEffects::EntryAction(m_paintButton, 0.2f, 0.0f, PressIn);
    TapSound();
    Design_Portrait* studio = Design_Portrait::create();
    if (!studio) {
        // Without a studio the scene must stay usable: bring the buttons back.
        eng::logWarning("Paint: the studio could not be opened");
        m_paintButton->setVisible(true);
        m_doneButton->setVisible(true);
        return;
    }
    addChild(studio, 100000);
    studio->setPositionY(studio->getPositionY() - 150);
}

eng::Sprite* TreatmentLayer::loadStudioPhoto() {
    auto& cache = eng::TextureCache::instance();
    cache.removeAllTextures();
    cache.removeUnusedTextures();
    cache.purge();

    // A photo the studio could not write this time: the file there is an older one, never shown
    // for this game; the picture itself, kept in memory, is.
    if (!isPhotoWritten()) {
        eng::Texture* kept = photoInMemory();
        if (!kept) return nullptr;
        eng::Sprite* picture = eng::Sprite::createWithTexture(kept);
        setPhotoInMemory(nullptr);  // the sprite holds it now
        if (!picture) return nullptr;
        eng::Size win = eng::Director::getInstance().getWinSize();
        picture->setPosition(win.width / 2, win.height / 2);
        return picture;
    }
    const std::string path = eng::FileUtils::instance().getWritablePath() + m_info.photoFile;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::fclose(f);
    eng::Sprite* picture = eng::Sprite::create(path);
    // A file that is there but cannot be decoded shows the fallback, not the placeholder.
    if (!picture || !picture->getTexture() || picture->getTexture()->isPlaceholder()) return nullptr;
    eng::Size win = eng::Director::getInstance().getWinSize();
    picture->setPosition(win.width / 2, win.height / 2);
    return picture;
}

void TreatmentLayer::Photo_Save() {
    eng::Size win = eng::Director::getInstance().getWinSize();
    eng::Sprite* picture = loadStudioPhoto();
    const bool photoShown = picture != nullptr;
    if (!picture) {
        picture = eng::Sprite::create(m_info.fallbackImage);
        picture->setPosition(win.width / 2, win.height / 2);
        // The height factor matches the one applyVerticalSqueeze gives the background, so the
        // fallback fills a squeezed layer in the same way.
        picture->setScale(POSX, 1.3f);
    }
    // background() returns this picture from now on; the earlier one remains a child of the layer.
    m_background = picture;
    addChild(picture, 5);
    if (m_paintButton) m_paintButton->setVisible(true);
    if (m_doneButton) m_doneButton->setVisible(true);
    // Only a real studio photo is noted; showing the fallback leaves no record.
    if (photoShown) notePhotoShown(m_info.layerName, m_info.photoFile);
}

void TreatmentLayer::keyBackClicked() {
    if (!isKeypadEnabled() || m_leaving) return;
    eng::AudioEngine::getInstance().stopAllEffects();
    // Leaving: everything in the scene (a pending voice line, the panel's own next) falls still.
    FreezeTree(this);
    setKeypadEnabled(false);
    scheduleBackKey(3.0f, m_backKeyName);
    m_leaving = true;
    eng::Director::getInstance().replaceScene(eng::TransitionRoundFade::create(0.2f, createLevelScreen()));
}

void TreatmentLayer::reopenBackKey() { setKeypadEnabled(true); }

void TreatmentLayer::scheduleBackKey(float delay, const char* key) {
    scheduleOnce([this](float) { reopenBackKey(); }, delay, key);
}

// This adds an action without stopping earlier ones. Callers stop the node's actions first, or two
// loops would fight over its scale. The default `half` gives a cycle of 1 s.
void TreatmentLayer::pulseForever(eng::Node* node, float low, float high, float half) {
    if (!node) return;
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(half, low * POSX, low * POSY), eng::ScaleTo::create(half, high * POSX, high * POSY))));
}

void TreatmentLayer::openTool(const std::vector<eng::Sprite*>& icons, int n, float low, float high, eng::Node* pulse) {
    for (size_t i = 1; i < icons.size(); ++i) {
        if (!icons[i]) continue;
        icons[i]->stopAllActions();
        icons[i]->setOpacity(m_info.lockedOpacity);
    }
    eng::Node* pulsing = pulse;
    if (!pulsing && n >= 1 && size_t(n) < icons.size() && icons[size_t(n)]) {
        icons[size_t(n)]->setOpacity(opacity::Available);
        if (n > 1 && icons[size_t(n) - 1])
            icons[size_t(n) - 1]->runAction(eng::FadeTo::create(1.0f, m_info.lockedOpacity));
        pulsing = icons[size_t(n)];
    }
    pulseForever(pulsing, low, high);
}

void TreatmentLayer::settleFinishedIcon(eng::Sprite* icon) {
    if (!icon) return;
    icon->stopAllActions();
    // Stopping a pulse can leave the icon at a size in between, so the rest size is set again.
    icon->setScale(POSX, POSY);
    // 254 looks the same as 255 but fails isPickable, so a finished tool cannot be taken again.
    icon->setOpacity(opacity::Done);
}

// Every node may be null. A null `next` means no tool follows: nothing pulses and no tool is
// announced, while the burst and the clean-up still happen.
void TreatmentLayer::toolComplete(eng::Sprite* finished, eng::Sprite* next, int nextTool, eng::Node* useSprite,
                                  eng::Vec2 slot, const char* nextLine, eng::Vec2 burstAt) {
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    HideAllHint();
    if (m_particle) m_particle->ResetParticle(false, burstAt, 0.5f);
    settleFinishedIcon(finished);
    if (next) next->setOpacity(opacity::Available);
    if (useSprite) {
        useSprite->setPosition(slot);
        useSprite->setVisible(false);
    }
    // Comes after the use sprite is hidden, so a node passed as both ends up visible.
    if (finished) finished->setVisible(true);
    if (nextLine) eng::AudioEngine::getInstance().playEffect(nextLine, false);
    if (next) {
        next->stopAllActions();
        pulseForever(next, 1.1f, 1.0f);
        announceToolAvailable(nextTool);
    }
}

void TreatmentLayer::completeScene(eng::Node* character, const std::vector<eng::Node*>& panelNodes) {
    HideAllHint();
    if (m_particle) m_particle->ResetParticle(true, eng::Vec2(384, 512), 0);
    if (character && m_info.closingLine)
        character->runAction(
            eng::Sequence::create(eng::DelayTime::create(2.0f), SoundAction::create(m_info.closingLine, 3.0f)));
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    if (m_doneButton) m_doneButton->setVisible(true);
    if (m_paintButton) m_paintButton->setVisible(true);
    for (eng::Node* n : panelNodes)
        if (n) n->setVisible(false);
    announceComplete();
}

void TreatmentLayer::announceToolAvailable(int tool) {
    if (!m_shown) {  // the first tool opens while the scene is still fading in
        // Only the latest tool is kept: 1 and then 2 during the transition announce just 2. Tool 0
        // is a valid number, which is why -1 stands for none.
        m_pendingTool = tool;
        return;
    }
    // Opening the same tool again, for example after it was put back, adds no second milestone.
    if (tool == m_lastAnnouncedTool) return;
    m_lastAnnouncedTool = tool;
    eng::trace::milestone("tool_available", m_info.layerName, eng::trace::Fields{{"tool", tool}});
}

void TreatmentLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (m_shown) return;
    // Must be set before the announcement below, which would otherwise store the tool as pending
    // again.
    m_shown = true;
    if (m_pendingTool >= 0) announceToolAvailable(std::exchange(m_pendingTool, -1));
}

void TreatmentLayer::announceComplete() {
    if (m_completed) return;
    m_completed = true;
    progress::markFinished(m_info.level);  // the map shows it from now on, across launches
    eng::trace::milestone("complete", m_info.layerName);
}

// ---------------------------------------------------------------- families

TreatmentFamilyA::TreatmentFamilyA(const SceneInfo& info) : TreatmentLayer(info) { m_backKeyName = "EnabledKeyBack"; }

unsigned int TreatmentFamilyA::TapSound() {
    return eng::AudioEngine::getInstance().playEffect("Tap Button.mp3", false);
}

void TreatmentFamilyA::panelEntry(eng::Node* panel, const std::vector<eng::Sprite*>& icons, int firstIcon,
                                  int lastIcon) {
    if (panel) EntryEffects::EntryAction(panel, 0.5f, 2.0f, EnterFromBottom);
    for (int k = firstIcon; k <= lastIcon; ++k) {
        if (size_t(k) < icons.size() && icons[size_t(k)])
            EntryEffects::EntryAction(icons[size_t(k)], 0.5f, 2.0f + 0.1f * float(k - firstIcon), EnterFromBottom);
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(2.0f), SoundAction::create("Tool Entry & Exit.mp3", 1.0f)));
}

bool TreatmentFamilyA::beginSetUp(int hintHandsZ, bool nextLevel) {
    if (!initTreatment()) return false;
    setKeypadEnabled(false);
    TouchOff();
    demoClass::ZorviPromotion_ShowHomeScreenPopup(false);
    demoClass::ZorviPromotion_HideMoreButton();
    createParticleLayer(100);
    createHintHands(hintHandsZ);
    createSettingPanel(100, true, nextLevel);
    return true;
}

void TreatmentFamilyA::endSetUp(float backKeyDelay) {
    sendScreenView();
    scheduleBackKey(backKeyDelay, "EnabledKeyBack");
}

eng::Sprite* TreatmentFamilyA::characterPart(eng::Node* layer, const std::string& file, eng::Vec2 at, int z) {
    eng::Sprite* s = createSprite(layer, file, at, z);
    s->setScale(treatment::avgScale());
    return s;
}

void TreatmentFamilyA::openPanelTool(const std::vector<eng::Sprite*>& icons, int tool, int tools, bool showerOnScreen,
                                     eng::Node* showerHead) {
    if (showerOnScreen) {
        openTool(icons, tool, 0.8f, 1.0f, showerHead);
        announceToolAvailable(0);
    } else {
        openTool(icons, tool, 0.8f, 1.0f);
        if (tool >= 1 && tool <= tools) announceToolAvailable(tool);
    }
}

eng::Sprite* TreatmentFamilyA::createPanelPicture(eng::Node* panel, const char* picture) {
    eng::Sprite* s = createSprite(panel, picture, treatment::P(384, 0), 2);
    s->setAnchorPoint(eng::Vec2(0.5f, 0));
    s->setScale(POSX, POSY);
    return s;
}

eng::Sprite* TreatmentFamilyA::createPanelIcon(eng::Node* panel, const char* format, int n, eng::Vec2 home,
                                               bool visible) {
    eng::Sprite* icon = createSprite(panel, treatment::withNumber(format, n), home, 3);
    icon->setScale(treatment::avgScale());
    icon->setTag(1000 + n);
    icon->setOpacity(treatment::opacity::Locked);
    icon->setVisible(visible);
    return icon;
}

void TreatmentFamilyA::touchOnAfter(float delay) {
    // Only the latest request counts: one for 2 s followed 1 s later by one for 3 s turns touch on
    // 4 s after the first.
    unschedule("TouchOn");
    scheduleOnce([this](float) { TouchOn(); }, delay, "TouchOn");
}

TreatmentFamilyB::TreatmentFamilyB(const SceneInfo& info) : TreatmentLayer(info) { m_backKeyName = "start_keyback"; }

// The number is read at once and the object is not kept, so an autoreleased Integer is enough. A
// null one changes nothing.
void TreatmentFamilyB::enableToolFrom(const std::vector<eng::Sprite*>& icons, Integer* tool) {
    if (!tool) return;
    openTool(icons, tool->getValue(), 0.8f, 1.0f);
    announceToolAvailable(tool->getValue());
}

}  // namespace treatment
