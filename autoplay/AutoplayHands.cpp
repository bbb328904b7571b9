// Autoplay of the manicure: from the soap to the Done and Paint buttons. The finger taps the
// pulsing icon as drawn, then moves the held tool so that its working end, as drawn, lies on its
// target as drawn.
#include <cmath>
#include <memory>
#include <optional>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/hands/phase_5_handSpa.h"

namespace autoplay {

using eng::Vec2;

namespace hands_play {

using Hands = phase_5_handSpa;

Hands* hands() { return dynamic_cast<Hands*>(runningLayer("phase_5_handSpa")); }
bool ready(Hands* h) { return h && h->isTouchEnabled(); }
bool parked(Vec2 p) { return p == treatment::kParkingPoint; }

Vec2 world(Hands* h, Vec2 scenePoint) { return h->convertToWorldSpace(scenePoint); }

// The icon is at rest in its row, open and showing.
bool pickable(int tool) {
    Hands* h = hands();
    if (!ready(h)) return false;
    eng::Sprite* icon = h->icon(tool);
    return icon->isVisible() && icon->getOpacity() == 255 &&
           std::abs(icon->getPositionX() - h->slotPoint(tool).x) < 0.5f;
}

std::optional<Vec2> iconTouch(int tool) {
    Hands* h = hands();
    if (!pickable(tool)) return std::nullopt;
    return drawnPoint(h->icon(tool));
}

bool notHeld() {
    Hands* h = hands();
    return !h || !h->toolHeld();
}
bool blocked() {
    Hands* h = hands();
    return !ready(h) || !h->toolHeld() || h->currentTool() == 0;
}

// Where a target is seen: its picture as drawn, or (not shown yet, like foam still to come)
// where it lies, which is where the hint hand points.
std::optional<Vec2> seen(const eng::Sprite* target) {
    if (!target) return std::nullopt;
    if (auto at = drawnPoint(target)) return at;
    return worldCentre(target);
}

// `part` of the held tool's picture onto the target `next` gives, as drawn, plus `lift`.
Target toolOn(int tool, Part part, std::function<const eng::Sprite*(Hands*)> next, Vec2 lift = Vec2()) {
    return toolOnto(
        [tool]() -> const eng::Sprite* {
            Hands* h = hands();
            return h ? h->useSprite(tool) : nullptr;
        },
        part,
        [next, lift]() -> std::optional<Vec2> {
            Hands* h = hands();
            auto at = seen(h ? next(h) : nullptr);
            if (!at) return std::nullopt;
            return *at + lift;
        });
}

// One pick-and-drag per round, until `done`; each round waits for the tool to be open again.
void rounds(Plan& plan, int tool, std::function<bool(Hands*)> done, Target aim, std::function<bool()> stop, int count) {
    plan.loop(
        [done] {
            Hands* h = hands();
            return h && !done(h);
        },
        [tool, aim, stop](Plan& p) {
            p.wait([tool] { return pickable(tool); });
            p.drag([tool] { return iconTouch(tool); }, aim, stop, 12.0f, 2400);
        },
        count);
}

// Holds the finger on the cream spread `k` as drawn (it trembles a little, so every frame is a
// move) until `until`.
void rubAt(Plan& plan, std::function<bool(Hands*)> allowed, int k, std::function<bool(Hands*)> until) {
    plan.wait([allowed] {
        Hands* h = hands();
        return ready(h) && allowed(h);
    });
    auto onCream = [k]() -> std::optional<Vec2> {
        Hands* h = hands();
        if (!ready(h)) return std::nullopt;
        return drawnPoint(h->creamSpread(k));
    };
    plan.drag(
        onCream, [onCream](Vec2 finger) -> std::optional<Vec2> { return onCream().value_or(finger); },
        [until] {
            Hands* h = hands();
            return !h || until(h);
        },
        12.0f, 600);
}

// soap: the sponge over every foam spot
void soapHands(Plan& plan) {
    rounds(
        plan, 1, [](Hands* h) { return h->foamCount() > Hands::kSpots; },
        toolOn(1, Part::Centre,
               [](Hands* h) -> const eng::Sprite* {
                   for (int k = 0; k < Hands::kSpots; ++k)
                       if (!parked(h->bubblePoint(k))) return h->bubble(k);
                   return nullptr;
               }),
        notHeld, 6);
}

// shower: the head over every bubble, the water falling on it
void rinseHands(Plan& plan) {
    rounds(
        plan, 2, [](Hands* h) { return h->rinseCount() > Hands::kSpots; },
        toolOn(
            2, Part::Top,
            [](Hands* h) -> const eng::Sprite* {
                for (int k = 0; k < Hands::kSpots; ++k)
                    if (!parked(h->bubble(k)->getPosition())) return h->bubble(k);
                return nullptr;
            },
            Vec2(0, 30)),
        notHeld, 6);
}

// the bowl of warm milk onto the hands
void milkBowl(Plan& plan) {
    plan.loop(
        [] {
            Hands* h = hands();
            return h && !h->bowlDropped();
        },
        [](Plan& p) {
            p.wait([] {
                Hands* h = hands();
                if (!ready(h)) return false;
                eng::Sprite* bowl = h->panelBowl();
                return bowl->isVisible() && bowl->getOpacity() == 255 &&
                       bowl->getPosition().distance(Vec2(780, 371)) < 0.5f;
            });
            p.drag(
                []() -> std::optional<Vec2> {
                    Hands* h = hands();
                    if (!ready(h)) return std::nullopt;
                    return drawnPoint(h->panelBowl());  // the bowl as drawn, at the screen's edge
                },
                // the held bowl onto the middle of the hands, where the pointer sends it
                toolOnto(
                    []() -> const eng::Sprite* {
                        Hands* h = hands();
                        return h ? h->heldBowl() : nullptr;
                    },
                    Part::Centre,
                    []() -> std::optional<Vec2> {
                        Hands* h = hands();
                        return h ? std::optional<Vec2>(world(h, Vec2(390, 491))) : std::nullopt;
                    }),
                [] {
                    Hands* h = hands();
                    return !h || h->bowlDropped();
                });
        },
        4);
}

// towel: every drop
void dryHands(Plan& plan) {
    rounds(
        plan, 3, [](Hands* h) { return h->dryCount() > Hands::kSpots; },
        toolOn(3, Part::Centre,
               [](Hands* h) -> const eng::Sprite* {
                   for (int k = 0; k < Hands::kSpots; ++k)
                       if (!parked(h->dropPoint(k))) return h->drop(k);
                   return nullptr;
               }),
        notHeld, 6);
}

// nail cutter: the jaws (its top right) on each long nail
void cutNails(Plan& plan) {
    rounds(
        plan, 4, [](Hands* h) { return h->cutCount() >= 4; },
        toolOn(4, Part::TopRight,
               [](Hands* h) -> const eng::Sprite* {
                   for (int k = 0; k < 4; ++k)
                       if (!parked(h->longNail(k)->getPosition())) return h->longNail(k);
                   return nullptr;
               }),
        notHeld, 8);
}

// remover: the cotton on each old polish
void removePolish(Plan& plan) {
    rounds(
        plan, 5, [](Hands* h) { return h->wipedCount() >= 4; },
        toolOn(5, Part::Centre,
               [](Hands* h) -> const eng::Sprite* {
                   for (int k = 0; k < 4; ++k)
                       if (!parked(h->oldPolish(k)->getPosition()) && h->oldPolish(k)->getOpacity() == 255)
                           return h->oldPolish(k);
                   return nullptr;
               }),
        blocked, 8);
}

// tweezer: the tips (its top) on each piece of dead skin
void tweezeSkin(Plan& plan) {
    rounds(
        plan, 6,
        [](Hands* h) { return h->skinPlucked(0) && h->skinPlucked(1) && h->skinPlucked(2) && h->skinPlucked(3); },
        toolOn(6, Part::Top,
               [](Hands* h) -> const eng::Sprite* {
                   for (int k = 0; k < 4; ++k)
                       if (!h->skinPlucked(k)) return h->deadSkin(k);
                   return nullptr;
               }),
        blocked, 8);
}

// nail polish: the brush's bristles (its top right) on every nail of both hands
void paintNails(Plan& plan) {
    rounds(
        plan, 7, [](Hands* h) { return h->leftPaintCount() + h->rightPaintCount() >= 10; },
        toolOn(7, Part::TopRight,
               [](Hands* h) -> const eng::Sprite* {
                   for (int k = 0; k < 5; ++k) {
                       if (!h->leftPainted(k)) return h->leftNail(k);
                       if (!h->rightPainted(k)) return h->rightNail(k);
                   }
                   return nullptr;
               }),
        blocked, 14);
}

// cream: a tube on each hand, then rub each in
void creamHands(Plan& plan) {
    // the tube onto the back of each hand, where the hint hand points
    auto tubeOn = [](Vec2 spot) {
        return toolOnto(
            []() -> const eng::Sprite* {
                Hands* h = hands();
                return h ? h->useSprite(8) : nullptr;
            },
            Part::Centre,
            [spot]() -> std::optional<Vec2> {
                Hands* h = hands();
                if (!h) return std::nullopt;
                return world(h, spot);
            });
    };
    rounds(
        plan, 8, [](Hands* h) { return h->firstTubeApplied(); }, tubeOn(Vec2(315, 476)), notHeld, 4);
    plan.wait([] {
        Hands* h = hands();
        return h && h->secondTubeAllowed();
    });
    rounds(
        plan, 8, [](Hands* h) { return h->secondTubeApplied(); }, tubeOn(Vec2(606, 476)), notHeld, 4);
    rubAt(
        plan, [](Hands* h) { return h->firstRubAllowed(); }, 0, [](Hands* h) { return h->firstRubDone(); });
    rubAt(
        plan, [](Hands* h) { return h->secondRubAllowed(); }, 1, [](Hands* h) { return h->secondRubDone(); });
}

void handsScript(Plan& plan) {
    soapHands(plan);
    rinseHands(plan);
    milkBowl(plan);
    dryHands(plan);
    cutNails(plan);
    removePolish(plan);
    tweezeSkin(plan);
    paintNails(plan);
    creamHands(plan);
}

}  // namespace hands_play

void addHandsScript() {
    if (!hasLevelScript(5)) setLevelScript(5, hands_play::handsScript);
}

}  // namespace autoplay
