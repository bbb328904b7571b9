// Manicure scene: touches, the cleansing tools, the milk bath, the nail tools and the cream.
#include "app/Globals.h"
#include "app/TimelineActions.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "pieces/SettingPanel.h"
#include "treatments/common/HintAnimation.h"
#include "pieces/ParticleSetup.h"
#include "treatments/common/Units.h"
#include "treatments/hands/phase_5_handSpa.h"

using eng::Rect;
using eng::Vec2;
using treatment::audio;
using treatment::avgScale;
using treatment::box;
using treatment::draw01;
using treatment::kParkingPoint;
using treatment::P;

namespace {

Vec2 centreOf(const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }
void fadeHand(int k) {
    if (k >= 0 && k < 20 && hint[k]) hint[k]->hide_hint_fade();
}
uint8_t oneLess(uint8_t o) { return uint8_t((o + 255) % 256); }

// The hands' moves in the milk bath: up out of sight, down into the milk, the soak, up again,
// a while away, and down.
constexpr float kBathMove = 0.5f, kBathSoak = 3.0f, kBathAway = 1.0f;

// A piece lying on the hands makes the same moves at the same moments, so it goes where they go
// and ends exactly where it lay. `untilAway`: it stops once the hands are out of sight the
// second time (its own actions put it back).
eng::FiniteTimeAction* rideTheBath(Vec2 lift, Vec2 lay, bool untilAway) {
    using namespace eng;
    std::vector<FiniteTimeAction*> moves = {MoveBy::create(kBathMove, lift), MoveBy::create(kBathMove, -lift),
                                            DelayTime::create(kBathSoak), MoveBy::create(kBathMove, lift)};
    if (!untilAway) {
        moves.push_back(DelayTime::create(kBathAway));
        moves.push_back(MoveBy::create(kBathMove, -lift));
        moves.push_back(Place::create(lay));
    }
    return Sequence::create(moves);
}

}  // namespace

Rect phase_5_handSpa::toolReach(int tool, Vec2 p) const {
    const eng::Sprite* use = (tool >= 1 && tool <= kTools) ? m_use[size_t(tool)] : nullptr;
    const Rect useBox = use ? use->getBoundingBox() : Rect();
    switch (tool) {
    // The sponge's tip and the cutter's jaws sit just past the picture's top-right corner;
    // the sponge and the cutter as drawn work too.
    case Tool::Sponge: return useBox.unionWithRect(box(Vec2(useBox.getMaxX(), useBox.getMaxY()), 20, 20));
    case Tool::Shower:
        return treatment::rinseUnderHead(m_showerMarker->getBoundingBox(), m_showerParticles->getPosition().x);
    case Tool::Towel: return box(centreOf(useBox), 50, 50);
    case Tool::Cutter: return useBox.unionWithRect(box(Vec2(useBox.getMaxX() - 20 * POSX, useBox.getMaxY()), 50, 50));
    case Tool::PolishRemover: return m_cottonMarker->getBoundingBox();
    case Tool::Tweezer: return box(p + P(0, 170), 10, 10);
    case Tool::Polish: return box(p + P(0, 190), 5, 5);
    case Tool::Cream: return useBox;
    default: return Rect();
    }
}

// ---------------------------------------------------------------- touch began

void phase_5_handSpa::onTouchesBegan(const eng::TouchSet& touches) {
    // The touch point is stored even while the paint popup is open; the popup blocks just what
    // follows.
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen) return;
    // Every available icon under the finger is picked in turn; the last one is held.
    for (int t = 1; t <= kTools; ++t) {
        eng::Sprite* icon = m_icons[size_t(t)];
        if (icon->getBoundingBox().containsPoint(p) && treatment::isPickable(icon)) pick(t, p);
    }
    // the milk bowl
    if (m_panelBowl->getBoundingBox().containsPoint(p) && m_panelBowl->getOpacity() == 255) {
        audio().playEffect("Tap Button.mp3", false);
        m_bowlDragged = true;
        m_panelBowl->setVisible(false);
        m_heldBowl->setVisible(true);
        // Holds the bowl's pulsing while its picture is hidden. bowlPutBack resumes it if the bowl
        // is released short of the hands.
        m_panelBowl->pause();
    }
    handleFinishButtons(p);
}

void phase_5_handSpa::pick(int slot, Vec2 p) {
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    audio().playEffect("Tap Button.mp3", false);
    m_currentTool = slot;
    m_toolHeld = true;
    eng::Sprite* icon = m_icons[size_t(slot)];
    if (slot == 7) icon->setTexture("ph5_nailpolish.png");
    else if (slot != 5) icon->setVisible(false);
    eng::Sprite* use = m_use[size_t(slot)];
    use->setVisible(true);
    if (slot == 2) {
        use->setPosition(p - P(150, 500));
        m_showerParticles->resetSystem();
        m_showerParticles->setPosition(use->getPosition() + P(30, 680));
        if (!m_sfxPlaying) {
            m_sfxPlaying = true;
            m_sfxId = audio().playEffect("Shower.mp3", true);
        }
    }
    // The towel's board waits for the hands while they are still out of the bath.
    if (m_handsAway) m_boardWaiting = slot;
    else ShowToolHint(slot);
    ShowToolPickHint(slot);
}

void phase_5_handSpa::handsBack() {
    m_handsAway = false;
    if (m_boardWaiting != 0 && m_toolHeld && m_currentTool == m_boardWaiting) ShowToolHint(m_boardWaiting);
    m_boardWaiting = 0;
}

// ---------------------------------------------------------------- touch moved

void phase_5_handSpa::onTouchMovedStep(const eng::TouchSet& touches) {
    const Vec2 p = storeTouch(touches);
    if (ispaintpopupopen) return;
    if (m_currentTool != 0 && m_toolHeld) {
        if (m_settingPanel) m_settingPanel->HideSettingPanel();
        eng::Sprite* use = m_use[size_t(m_currentTool)];
        use->setLocalZOrder(2000);
        if (m_currentTool != 2) use->setPosition(p + P(0, 60));
        switch (m_currentTool) {
        case Tool::Sponge: spongeStep(); break;
        case Tool::Shower: showerStep(p); break;
        case Tool::Towel: towelStep(); break;
        case Tool::Cutter: cutterStep(); break;
        case Tool::PolishRemover: removerStep(p); break;
        case Tool::Tweezer: tweezerStep(p); break;
        case Tool::Polish: polishStep(p); break;
        case Tool::Cream: tubeStep(); break;
        default: break;
        }
    }
    if (m_bowlDragged) bowlDrag(p);
    creamRubStep(p);
}

// ---------------------------------------------------------------- touch ended

void phase_5_handSpa::onTouchesEnded(const eng::TouchSet& touches) {
    storeTouch(touches);
    if (ispaintpopupopen) return;
    // Runs for a tool that is still in the hand. Steps that send their tool home themselves have
    // cleared one of the values, so its return is not started twice.
    if (m_currentTool != 0 && m_toolHeld) {
        const int t = m_currentTool;
        if (m_settingPanel) m_settingPanel->ShowSettingPanel();
        eng::Sprite* use = m_use[size_t(t)];
        eng::Sprite* icon = m_icons[size_t(t)];
        if (t == 2) {
            // Clearing the flag lets the next pick of the shower start its sound again.
            m_sfxPlaying = false;
            m_toolHeld = false;
            HideAllHint();
            m_showerParticles->stopSystem();
            use->setVisible(false);
            use->setPosition(m_slot[2]);
            m_showerParticles->setPosition(m_slot[2]);
            m_showerMarker->setPosition(m_slot[2]);
            icon->setVisible(true);
            if (m_sfxId) audio().stopEffect(m_sfxId);
        } else {
            m_toolHeld = false;
            if (m_sfxId) audio().stopEffect(m_sfxId);
            HideAllHint();
            // The slide home takes 0.4 seconds and the icon waits the same 0.4 seconds, so the
            // icon appears as the tool vanishes. Keep the two times equal.
            use->runAction(eng::Sequence::create(eng::MoveTo::create(0.4f, m_slot[size_t(t)]), eng::Hide::create()));
            icon->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::Show::create()));
            if (t == 7) {
                icon->setTexture("p5_panel_tool_7.png");
                for (int k = 1; k <= 10; ++k) fadeHand(k);
            }
        }
        touchOffFor(1.0f);
        m_currentTool = 0;
    }
    if (m_bowlDragged) bowlPutBack();
    // Rubbing cream hides the settings panel with no tool held, so the tool branch above would not
    // bring it back.
    if ((m_firstRubAllowed || m_secondRubAllowed) && m_settingPanel) m_settingPanel->ShowSettingPanel();
}

// ---------------------------------------------------------------- soap sponge

void phase_5_handSpa::spongeStep() {
    eng::Sprite* use = m_use[1];
    const Rect useBox = use->getBoundingBox();
    const Rect tip = toolReach(1, Vec2());
    for (int k = 0; k < kSpots; ++k) {
        if (reaches(tip, box(m_bubblePoints[size_t(k)], 50, 50))) {
            if (use->getNumberOfRunningActions() == 0) {
                eng::Animation* anim = eng::Animation::create();
                anim->addSpriteFrameWithFile("p5_use_tool_1.png");
                anim->addSpriteFrameWithFile("ph5_Hand_Wash_Use_3.png");
                anim->addSpriteFrameWithFile("p5_use_tool_1.png");
                anim->setDelayPerUnit(0.2f);
                use->runAction(eng::Animate::create(anim));
                rubBurst("Sponge.mp3", 1.3f);
                eng::Sprite* b = m_bubbles[size_t(k)];
                if (m_spongeHits++ == 1) {
                    const float avg = avgScale();
                    const float up = 1.2f + 0.3f * draw01();
                    const float down = 1.3f + 0.5f * draw01();
                    b->runAction(eng::RepeatForever::create(
                        eng::Sequence::create(eng::ScaleTo::create(up, avg), eng::ScaleTo::create(down, 0.9f * avg))));
                    ++m_foam;
                    m_bubblePoints[size_t(k)] = kParkingPoint;
                    m_spongeHits = 0;
                    pointAtDirt();
                }
                b->setOpacity(oneLess(b->getOpacity()));
            }
            break;
        }
        if (m_foam == kSpots) {  // the move after the last spot
            m_foam = kSpots + 1;
            if (m_settingPanel) m_settingPanel->ShowSettingPanel();
            HideAllHint();
            for (int h = 1; h <= 3; ++h) fadeHand(h);  // the dirt's arrows go with the finished step
            if (m_particle) m_particle->ResetParticle(false, P(389, 508), 0.5f);
            m_toolHeld = false;
            m_icons[1]->setOpacity(treatment::opacity::Done);
            use->setPosition(m_slot[1]);
            use->setVisible(false);
            m_icons[1]->setVisible(true);
            runAction(eng::CallFunc::create([this] { enableTool(treatment::Integer::create(2)); }));
            sayAfter(1.0f, "SHOWER PLEASE .mp3", 1.36f);
            // The sponge's sound stops now, and so does its pending end: left running, it would
            // cut off the shower's sound, which shares the one effect id.
            unschedule("setIsSFX");
            setIsSFX();
            break;
        }
    }
    // a dirt speck reached by the sponge loses its hint hand
    const Rect wide = box(Vec2(useBox.getMaxX(), useBox.getMaxY()), 50, 50);
    for (int k = 0; k < 3; ++k) {
        const Rect speck = box(centreOf(m_dust[size_t(k)]->getBoundingBox()), 50, 50);
        if (reaches(wide, speck) && hint[k + 1]) {
            hint[k + 1]->hide_hint_fade();
            hint[k + 1]->setScale(0);
        }
    }
}

// ---------------------------------------------------------------- shower

void phase_5_handSpa::showerStep(Vec2 p) {
    eng::Sprite* use = m_use[2];
    use->setPosition(p - P(150, 500));
    m_showerParticles->setPosition(use->getPosition() + P(30, 680));
    m_showerParticles->setLocalZOrder(1000);
    m_showerMarker->setPosition(p + P(-50, 200));
    const Rect marker = toolReach(2, p);
    for (int k = 0; k < kSpots; ++k) {
        eng::Sprite* b = m_bubbles[size_t(k)];
        if (marker.intersectsRect(box(centreOf(b->getBoundingBox()), 50, 50))) {
            if (m_showerHits++ == 1) {
                ++m_rinse;
                m_showerHits = 0;
                m_bubblePoints[size_t(k)] = kParkingPoint;
                b->stopAllActions();
                b->setOpacity(0);
                b->setPosition(kParkingPoint);
                eng::Sprite* d = m_drops[size_t(k)];
                d->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    {eng::FadeIn::create(0.5f + 0.5f * draw01()), eng::Show::create(),
                     eng::MoveBy::create(0.4f + 0.4f * draw01(), P(0, -12)),
                     eng::FadeOut::create(0.4f + 0.4f * draw01()), eng::Hide::create(),
                     eng::MoveBy::create(0, P(0, 12)), eng::DelayTime::create(0.2f + 0.3f * draw01())})));
            }
            b->setOpacity(oneLess(b->getOpacity()));
            break;
        }
        if (m_rinse == kSpots) {
            m_rinse = kSpots + 1;
            HideAllHint();
            m_sfxPlaying = false;
            m_toolHeld = false;
            if (m_particle) m_particle->ResetParticle(false, P(389, 508), 0.5f);
            if (m_settingPanel) m_settingPanel->ShowSettingPanel();
            m_showerParticles->stopSystem();
            m_showerMarker->setPosition(kParkingPoint);
            m_icons[2]->setOpacity(150);
            m_icons[2]->stopAllActions();
            use->setPosition(m_slot[2]);
            use->setVisible(false);
            m_icons[2]->setVisible(true);
            if (m_sfxId) audio().stopEffect(m_sfxId);
            // the bowl of warm milk comes in; every tool stays locked until the bath is over
            const float avg = avgScale();
            m_panelBowl->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(0.4f, 0.9f * avg), eng::ScaleTo::create(0.4f, avg))));
            m_panelBowl->runAction(
                eng::Sequence::create(eng::DelayTime::create(0.5f), eng::MoveTo::create(0.5f, P(780, 371))));
            m_pointer->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::Show::create()));
            sayAfter(1.0f, "LET'S PUT THE HANDS IN THE WARM WATER .mp3", 2.5f);
            break;
        }
    }
}

// ---------------------------------------------------------------- milk bath

void phase_5_handSpa::bowlDrag(Vec2 p) {
    m_heldBowl->setPosition(p);
    m_milkMarker->setPosition(p);
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
    m_heldBowl->setLocalZOrder(500);
    m_pointer->setVisible(false);
    if (reaches(m_milkMarker->getBoundingBox(), box(P(365, 466), 50, 50))) bowlDrop();
}

void phase_5_handSpa::bowlDrop() {
    using namespace eng;
    m_pointer->stopAllActions();
    m_pointer->setVisible(false);
    m_pointer->setPosition(kParkingPoint);
    for (Sprite* s : m_dust) s->runAction(Sequence::create(DelayTime::create(2.5f), FadeTo::create(0.4f, 150)));

    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
    m_heldBowl->setPosition(P(386, 538));
    m_bowlDragged = false;
    m_bowlDropped = true;
    m_panelBowl->setOpacity(200);
    m_milkMarker->setPosition(kParkingPoint);

    // the hands dip into the milk, rest there, and come out
    const Vec2 home = P(380, 629), away = P(380, 1500);
    m_handsAway = true;
    m_hand->runAction(Sequence::create(
        {MoveTo::create(kBathMove, away), CallFuncN::create([](Node* n) { n->setLocalZOrder(6); }),
         MoveTo::create(kBathMove, home), DelayTime::create(kBathSoak), MoveTo::create(kBathMove, away),
         DelayTime::create(kBathAway), MoveTo::create(kBathMove, home), CallFunc::create([this] { handsBack(); })}));
    // what lies on them goes with them (the drops are put back by their own actions)
    const Vec2 lift = away - home;
    auto ride = [&](Sprite* s, bool untilAway) { s->runAction(rideTheBath(lift, s->getPosition(), untilAway)); };
    for (Sprite* s : m_dust) ride(s, false);
    for (auto* group : {&m_deadSkin, &m_longNails, &m_oldPolish})
        for (Sprite* s : *group) ride(s, false);
    for (Sprite* s : m_drops) ride(s, true);
    m_heldBowl->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFuncN::create([](Node* n) { n->setLocalZOrder(5); })));

    // what lies on the hands is out of sight while they are away
    for (int k = 0; k < kSpots; ++k) {
        const Vec2 at = m_dropPoints[size_t(k)];
        m_drops[size_t(k)]->runAction(Sequence::create({DelayTime::create(4.5f), Place::create(kParkingPoint),
                                                        CallFuncN::create([](Node* n) { n->setLocalZOrder(7); }),
                                                        DelayTime::create(1.5f), Place::create(at)}));
    }
    for (auto* group : {&m_deadSkin, &m_longNails})
        for (Sprite* s : *group)
            s->runAction(
                Sequence::create(DelayTime::create(4.5f), Hide::create(), DelayTime::create(1.5f), Show::create()));
    for (Sprite* s : m_oldPolish)
        s->runAction(
            Sequence::create(DelayTime::create(0.2f), Hide::create(), DelayTime::create(5.9f), Show::create()));

    m_milkSurface->setVisible(true);
    m_milkSurface->runAction(
        Sequence::create(DelayTime::create(5.0f), MoveTo::create(0.4f, P(-2500, 629)), ScaleTo::create(0, 0)));
    m_heldBowl->runAction(
        Sequence::create(DelayTime::create(5.0f), MoveTo::create(0.4f, P(-2500, 629)), ScaleTo::create(0, 0)));

    // the little clock
    Sprite* clock = createSprite(m_handLayer, "p5_Clock_Use_01.png", P(120, 325), 1000);
    clock->setVisible(false);
    const eng::Size cs = clock->getContentSize();
    Sprite* clockHand = createSprite(clock, "p5_Clock_Use_02.png", Vec2(4 + cs.width / 2, cs.height / 2 - 3), 1000);
    clockHand->setAnchorPoint(Vec2(0.6f, 0.2f));
    clockHand->setVisible(false);
    clock->runAction(
        Sequence::create(DelayTime::create(1.0f), Show::create(), DelayTime::create(2.5f), ScaleTo::create(0, 0)));
    clockHand->runAction(Sequence::create(
        DelayTime::create(1.0f), Show::create(),
        Spawn::create(SoundAction::create("Timer.mp3", 2.0f), RotateTo::create(2.0f, 720)), ScaleTo::create(0, 0)));

    enableAfter(5.0f, 3);
    sayAfter(5.0f, "USE THE TOWEL .mp3", 1.5f);
}

void phase_5_handSpa::bowlPutBack() {
    m_pointer->setVisible(true);
    m_bowlDragged = false;
    // The target is the place where showerStep parks the panel bowl, and the panel picture waits
    // out the same 0.4 seconds, so the two pictures swap without a visible jump.
    m_heldBowl->runAction(eng::Sequence::create(eng::MoveTo::create(0.4f, P(780, 371)), eng::Hide::create()));
    m_panelBowl->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::Show::create()));
    touchOffFor(0.5f);
    m_panelBowl->resume();
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
}

// ---------------------------------------------------------------- towel

void phase_5_handSpa::towelStep() {
    eng::Sprite* use = m_use[3];
    const Rect towel = toolReach(3, Vec2());
    for (int k = 0; k < kSpots; ++k) {
        if (reaches(towel, box(m_dropPoints[size_t(k)], 50, 50))) {
            rubBurst("towel RUB.mp3", 0.8f);
            if (m_towelHits++ == 1) {
                ++m_dry;
                m_dropPoints[size_t(k)] = kParkingPoint;
                m_towelHits = 0;
                m_drops[size_t(k)]->stopAllActions();
                m_drops[size_t(k)]->setOpacity(0);
            }
            break;
        }
        if (m_dry == kSpots) {
            m_dry = kSpots + 1;
            HideAllHint();
            if (m_particle) m_particle->ResetParticle(false, P(389, 508), 0.5f);
            m_icons[3]->setOpacity(treatment::opacity::Done);
            if (m_settingPanel) m_settingPanel->ShowSettingPanel();
            m_toolHeld = false;
            use->setPosition(m_slot[3]);
            use->setVisible(false);
            m_icons[3]->setVisible(true);
            runAction(eng::CallFunc::create([this] { enableTool(treatment::Integer::create(4)); }));
            sayAfter(0.5f, "CUT THE NAILS .mp3", 1.3f);
            break;
        }
    }
}

// ---------------------------------------------------------------- nail cutter

void phase_5_handSpa::cutterStep() {
    using namespace eng;
    Sprite* use = m_use[4];
    const Rect jaws = toolReach(4, Vec2());
    for (int k = 0; k < 4; ++k) {
        Sprite* nail = m_longNails[size_t(k)];
        if (!reaches(jaws, nail->getBoundingBox())) continue;
        fadeHand(k + 1);
        if (m_settingPanel) m_settingPanel->ShowSettingPanel();
        m_toolHeld = false;
        use->setVisible(false);
        use->setPosition(m_slot[4]);
        Sprite* cut = m_cutPictures[size_t(k)];
        cut->setVisible(true);
        m_icons[4]->setOpacity(150);
        m_icons[4]->runAction(Sequence::create(DelayTime::create(2.4f),
                                               CallFuncN::create([](Node* n) { n->setOpacity(255); }), Show::create()));
        Animation* anim = Animation::create();
        anim->addSpriteFrameWithFile("p5_use_tool_4_ani_1.png");
        anim->addSpriteFrameWithFile("p5_use_tool_4_ani_2.png");
        anim->setDelayPerUnit(0.3f);
        cut->runAction(Sequence::create(
            Spawn::create(SoundAction::create("nail cutter.mp3", 0.31f), Repeat::create(Animate::create(anim), 3)),
            MoveTo::create(0.5f, m_slot[4]), Place::create(kParkingPoint),
            CallFuncN::create([](Node* n) { n->setRotation(0); })));
        cut->runAction(Sequence::create({RotateTo::create(0.2f, 2), DelayTime::create(0.3f), RotateTo::create(0.2f, 5),
                                         DelayTime::create(0.3f), RotateTo::create(0.2f, 8)}));
        nail->runAction(Sequence::create(DelayTime::create(1.0f), Place::create(kParkingPoint)));
        if (++m_cut == 4) touchOffFor(4.5f);
        // one repeating check; a later cut keeps the time it has counted
        schedule(Selector{[this](float) { check_nail_cmplt(); }, "check_nail_cmplt"}, 4.0f);
        break;
    }
}

// ---------------------------------------------------------------- nail-paint remover

void phase_5_handSpa::removerStep(Vec2 p) {
    using namespace eng;
    m_cottonMarker->setPosition(p + P(-100, 80));
    const Rect cotton = toolReach(5, p);
    for (int k = 0; k < 4; ++k) {
        Sprite* polish = m_oldPolish[size_t(k)];
        if (m_wipedFlag[size_t(k)] || !reaches(cotton, polish->getBoundingBox())) continue;
        HideAllHint();
        fadeHand(k + 1);
        if (m_settingPanel) m_settingPanel->ShowSettingPanel();
        m_wipedFlag[size_t(k)] = 1;
        ++m_wiped;
        setTouchEnabled(false);
        const Vec2 at = polish->getPosition();
        polish->runAction(Sequence::create(FadeOut::create(1.5f), Place::create(kParkingPoint)));
        if (m_particle) m_particle->ResetParticle(false, at, 2.0f);
        Sprite* use = m_use[5];
        use->setPosition(at + P(100, -20));
        auto rub = Sequence::create(MoveTo::create(0.4f, at + P(120, 0)), MoveTo::create(0.4f, at + P(120, -40)));
        use->runAction(Sequence::create({Repeat::create(rub, 2), MoveTo::create(0.4f, m_slot[5]), Hide::create(),
                                         CallFunc::create([this] { start_touch(); }),
                                         CallFunc::create([this] { checktool5(); })}));
        m_icons[5]->runAction(Sequence::create(DelayTime::create(2.4f), Show::create()));
        runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create("cotton rub.mp3", 0.7f),
                                   SoundAction::create("cotton rub.mp3", 0.7f)));
        m_currentTool = 0;
        break;
    }
}

// ---------------------------------------------------------------- tweezer

void phase_5_handSpa::tweezerStep(Vec2 p) {
    using namespace eng;
    const Rect tips = toolReach(6, p);
    for (int k = 0; k < 4; ++k) {
        Sprite* piece = m_deadSkin[size_t(k)];
        if (m_skinFlag[size_t(k)] || !reaches(tips, piece->getBoundingBox())) continue;
        HideAllHint();
        fadeHand(k + 1);
        setTouchEnabled(false);
        m_skinFlag[size_t(k)] = 1;
        piece->runAction(Sequence::create(JumpBy::create(0.2f, Vec2(0, 0), 20, 1), FadeOut::create(0)));
        scheduleOnce([this](float) { start_touch(); }, 0.5f, "start_touch");
        m_use[6]->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.4f, m_slot[6]), Hide::create()));
        m_icons[6]->runAction(Sequence::create(DelayTime::create(0.7f), Show::create()));
        audio().playEffect("plucker Use.mp3", false);
        if (m_skinFlag[0] == 1 && m_skinFlag[1] == 1 && m_skinFlag[2] == 1 && m_skinFlag[3] == 1) {
            m_skinFlag[0] = 2;
            enableAfter(1.0f, 7);
            sayAfter(0.5f, "APPLY THE NAIL PAINT .mp3", 1.73f);
            // the tool stays marked as held: the next release clears it
        } else {
            m_currentTool = 0;
        }
        break;
    }
}

// ---------------------------------------------------------------- nail polish

void phase_5_handSpa::polishStep(Vec2 p) {
    const Rect brush = toolReach(7, p);
    for (int k = 0; k < 5; ++k) {
        eng::Sprite* left = m_leftPaint[size_t(k)];
        eng::Sprite* right = m_rightPaint[size_t(k)];
        if (!m_leftFlag[size_t(k)] && reaches(brush, left->getBoundingBox())) {
            m_leftFlag[size_t(k)] = 1;
            paintNail(left, true);
        } else if (!m_rightFlag[size_t(k)] && reaches(brush, right->getBoundingBox())) {
            m_rightFlag[size_t(k)] = 1;
            paintNail(right, false);
        }
    }
}

void phase_5_handSpa::paintNail(eng::Sprite* nail, bool left) {
    using namespace eng;
    HideAllHint();
    for (int k = 1; k <= 10; ++k) fadeHand(k);
    ++(left ? m_leftCount : m_rightCount);
    setTouchEnabled(false);
    nail->runAction(FadeIn::create(1.5f));
    const Vec2 at = nail->getPosition();
    if (m_particle) m_particle->ResetParticle(false, at, 2.0f);
    auto stroke = Sequence::create(MoveTo::create(0.5f, at - P(0, 100)), MoveTo::create(0.5f, at - P(0, 180)));
    m_use[7]->runAction(
        Sequence::create({Repeat::create(stroke, 2), MoveTo::create(0.4f, m_slot[7]), Hide::create(),
                          CallFunc::create([this] { start_touch(); }), CallFunc::create([this] { checktool7(); })}));
    audio().playEffect("Nail paint.mp3", false);
    m_icons[7]->runAction(Sequence::create(DelayTime::create(2.4f), ImageChange::create("p5_panel_tool_7.png", 0)));
    m_currentTool = 0;
}

// ---------------------------------------------------------------- cream

void phase_5_handSpa::tubeStep() {
    using namespace eng;
    Sprite* use = m_use[8];
    const Rect tube = toolReach(8, Vec2());
    const float avg = avgScale();
    auto putOn = [&](int k, Vec2 usedAt, Vec2 dropTo) {
        use->setPosition(usedAt);
        use->setRotation(-120);
        m_tubeDrop[size_t(k)]->runAction(
            Sequence::create(DelayTime::create(0.2f), Show::create(), MoveTo::create(0.3f, dropTo), Hide::create()));
        m_creamSpread[size_t(k)]->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.3f, avg)));
        use->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.4f, m_slot[8]), Hide::create()));
        m_icons[8]->runAction(Sequence::create(DelayTime::create(0.9f), Show::create()));
    };
    if (reaches(tube, box(P(290, 451), 50, 50)) && m_rubMarker[0]->getScale() >= 1 && m_firstTubePending) {
        m_firstTubePending = false;
        if (m_settingPanel) m_settingPanel->ShowSettingPanel();
        HideAllHint();
        if (hint[1]) {
            hint[1]->setVisible(false);
            hint[1]->setPosition(kParkingPoint);
        }
        fadeHand(2);
        audio().playEffect("cream put.mp3", false);
        m_toolHeld = false;
        putOn(0, P(290, 630), P(194, 540));
        scheduleOnce([this](float) { cream_reset_two(); }, 1.5f, "cream_reset_two");
        return;
    }
    if (reaches(tube, box(P(581, 451), 50, 50)) && m_rubMarker[1]->getScale() >= 1 && m_secondTubeAllowed &&
        m_secondTubePending) {
        m_secondTubePending = false;
        audio().playEffect("cream put.mp3", false);
        sayAfter(1.0f, "RUB IT PROPERLY .mp3", 4.45f);
        if (m_settingPanel) m_settingPanel->ShowSettingPanel();
        HideAllHint();
        fadeHand(1);
        fadeHand(2);
        if (hint[2]) {
            hint[2]->setVisible(false);
            hint[2]->setPosition(kParkingPoint);
        }
        m_toolHeld = false;
        m_icons[8]->setOpacity(250);
        scheduleOnce([this](float) { stop_last_tool(); }, 1.0f, "stop_last_tool");
        putOn(1, P(650, 630), P(571, 536));
        m_arrow[0]->runAction(
            Sequence::create(DelayTime::create(1.0f), Show::create(),
                             RepeatForever::create(Sequence::create(MoveTo::create(0.7f, P(228, 600)),
                                                                    MoveTo::create(0.7f, P(148, 600))))));
        scheduleOnce([this](float) { get_touch_first_cream(); }, 1.5f, "get_touch_first_cream");
    }
}

void phase_5_handSpa::creamRubStep(Vec2 p) {
    using namespace eng;
    const float avg = avgScale();
    for (int k = 0; k < 2; ++k) {
        Sprite* spread = m_creamSpread[size_t(k)];
        const bool allowed = k == 0 ? m_firstRubAllowed : m_secondRubAllowed;
        if (!allowed || spread->getScale() < 0.999f * avg) continue;
        Sprite* marker = m_rubMarker[size_t(k)];
        marker->setPosition(p);
        if (m_settingPanel) m_settingPanel->HideSettingPanel();
        const Rect area = k == 0 ? box(P(198, 530), 50, 50) : box(P(581, 525), 50, 50);
        if (!reaches(marker->getBoundingBox(), area)) continue;
        rubBurst("cream rub.mp3", 0.8f);
        int& rubs = k == 0 ? m_firstRubs : m_secondRubs;
        ++rubs;
        if (rubs == 30) spread->runAction(FadeTo::create(0.4f, 150));
        if (rubs != 60) continue;
        if (m_settingPanel) m_settingPanel->ShowSettingPanel();
        marker->setScale(0);
        rubs = 61;
        // the cream is rubbed in: it fades away and no longer takes rubs
        spread->runAction(FadeTo::create(0.4f, 0));
        spread->setScale(0);
        if (m_particle) m_particle->ResetParticle(false, P(290, 451), 0.5f);
        if (k == 0) {
            m_arrow[1]->runAction(
                Sequence::create(DelayTime::create(0.5f), Show::create(),
                                 RepeatForever::create(Sequence::create(MoveTo::create(0.7f, P(600, 600)),
                                                                        MoveTo::create(0.7f, P(535, 600))))));
            scheduleOnce([this](float) { get_touch_second_cream(); }, 1.5f, "get_touch_second_cream");
            m_firstRubDone = true;
            m_arrow[0]->stopAllActions();
            m_arrow[0]->setPosition(kParkingPoint);
        } else {
            m_use[8]->runAction(
                Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.4f, m_slot[8]), Hide::create()));
            m_icons[8]->runAction(Sequence::create(DelayTime::create(0.4f), Show::create(),
                                                   CallFuncN::create([](Node* n) { n->setOpacity(255); })));
            m_icons[8]->resume();
            m_secondRubDone = true;
            m_arrow[1]->stopAllActions();
            m_arrow[1]->setPosition(kParkingPoint);
        }
        if (m_firstRubDone && m_secondRubDone) {
            m_icons[8]->stopAllActions();
            scheduleOnce([this](float) { complete_view(); }, 1.5f, "complete_view");
        }
    }
}
