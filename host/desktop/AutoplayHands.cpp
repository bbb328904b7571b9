// Autoplay of the manicure: from the soap to the Done and Paint buttons. The finger goes onto
// the pulsing icon and then to where the held tool's working end meets its target on the hands.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "host/desktop/Autoplay.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/hands/phase_5_handSpa.h"

namespace autoplay {

using eng::Vec2;

namespace hands_play {

using Hands = phase_5_handSpa;

Hands* hands() { return dynamic_cast<Hands*>(runningLayer("phase_5_handSpa")); }
bool ready(Hands* h) { return h && h->isTouchEnabled(); }
bool parked(Vec2 p) { return p == treatment::kParkingPoint; }

// Centre of a node's box, in the scene layer's space.
Vec2 sceneCentre(Hands* h, const eng::Node* n) { return h->convertToNodeSpace(worldCentre(n)); }
Vec2 world(Hands* h, Vec2 scenePoint) { return h->convertToWorldSpace(scenePoint); }

// The icon is at rest in its row, open and showing.
bool pickable(int tool) {
    Hands* h = hands();
    if (!ready(h)) return false;
    eng::Sprite* icon = h->icon(tool);
    return icon->isVisible() && icon->getOpacity() == 255 && std::abs(icon->getPositionX() - h->slotPoint(tool).x) < 0.5f;
}

std::optional<Vec2> iconTouch(int tool) {
    Hands* h = hands();
    if (!pickable(tool)) return std::nullopt;
    return worldCentre(h->icon(tool));
}

// Follows the point `pick` gives (scene space), recomputed every frame; with nothing left to
// aim at the finger stays where it is (a step may finish on the next move).
Target onto(std::function<std::optional<Vec2>(Hands*)> pick) {
    return [pick = std::move(pick)](Vec2 finger) -> std::optional<Vec2> {
        Hands* h = hands();
        if (!h) return std::nullopt;
        auto p = pick(h);
        if (!p) return finger;
        return world(h, *p);
    };
}

bool notHeld() {
    Hands* h = hands();
    return !h || !h->toolHeld();
}
bool blocked() {
    Hands* h = hands();
    return !ready(h) || !h->toolHeld() || h->currentTool() == 0;
}

// One pick-and-drag per round, until `done`; each round waits for the tool to be open again.
void rounds(Plan& plan, int tool, std::function<bool(Hands*)> done, std::function<std::optional<Vec2>(Hands*)> aim,
            std::function<bool()> stop, int count) {
    plan.loop(
        [done] {
            Hands* h = hands();
            return h && !done(h);
        },
        [tool, aim, stop](Plan& p) {
            p.wait([tool] { return pickable(tool); });
            p.drag([tool] { return iconTouch(tool); }, onto(aim), stop, 12.0f, 2400);
        },
        count);
}

// Holds the finger on one spot (it trembles a little, so every frame is a move) until `until`.
void rubAt(Plan& plan, std::function<bool(Hands*)> allowed, Vec2 spot, std::function<bool(Hands*)> until) {
    plan.wait([allowed] {
        Hands* h = hands();
        return ready(h) && allowed(h);
    });
    plan.drag([spot]() -> std::optional<Vec2> {
                  Hands* h = hands();
                  if (!ready(h)) return std::nullopt;
                  return world(h, spot);
              },
              onto([spot](Hands*) -> std::optional<Vec2> { return spot; }),
              [until] {
                  Hands* h = hands();
                  return !h || until(h);
              },
              12.0f, 600);
}

void handsScript(Plan& plan) {
    // ---- soap: the sponge's top corner over every foam spot
    rounds(plan, 1, [](Hands* h) { return h->foamCount() > Hands::kSpots; },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < Hands::kSpots; ++k)
                   if (!parked(h->bubblePoint(k))) return h->bubblePoint(k) + Vec2(-50, -126);
               return std::nullopt;
           },
           notHeld, 6);

    // ---- shower: the spray over every bubble
    rounds(plan, 2, [](Hands* h) { return h->rinseCount() > Hands::kSpots; },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < Hands::kSpots; ++k) {
                   eng::Sprite* b = h->bubble(k);
                   if (!parked(b->getPosition())) return sceneCentre(h, b) + Vec2(75, -175);
               }
               return std::nullopt;
           },
           notHeld, 6);

    // ---- the bowl of warm milk onto the hands
    plan.loop([] { Hands* h = hands(); return h && !h->bowlDropped(); },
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
                          // the bowl stands half off the right edge: take it by its visible half
                          const eng::Rect box = h->panelBowl()->getBoundingBox();
                          return world(h, Vec2(std::min(box.getMidX(), 730.0f), box.getMidY()));
                      },
                      onto([](Hands*) -> std::optional<Vec2> { return Vec2(390, 491); }),
                      [] { Hands* h = hands(); return !h || h->bowlDropped(); });
              },
              4);

    // ---- towel: every drop
    rounds(plan, 3, [](Hands* h) { return h->dryCount() > Hands::kSpots; },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < Hands::kSpots; ++k)
                   if (!parked(h->dropPoint(k))) return h->dropPoint(k) + Vec2(0, -60);
               return std::nullopt;
           },
           notHeld, 6);

    // ---- nail cutter: the jaws over each long nail
    rounds(plan, 4, [](Hands* h) { return h->cutCount() >= 4; },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < 4; ++k)
                   if (!parked(h->longNail(k)->getPosition())) return h->longNail(k)->getPosition() + Vec2(-70, -166);
               return std::nullopt;
           },
           notHeld, 8);

    // ---- remover: the cotton over each old polish
    rounds(plan, 5, [](Hands* h) { return h->wipedCount() >= 4; },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < 4; ++k)
                   if (!parked(h->oldPolish(k)->getPosition()) && h->oldPolish(k)->getOpacity() == 255)
                       return h->oldPolish(k)->getPosition() + Vec2(100, -80);
               return std::nullopt;
           },
           blocked, 8);

    // ---- tweezer: the tips on each piece of dead skin
    rounds(plan, 6, [](Hands* h) { return h->skinPlucked(0) && h->skinPlucked(1) && h->skinPlucked(2) && h->skinPlucked(3); },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < 4; ++k)
                   if (!h->skinPlucked(k)) return h->deadSkin(k)->getPosition() + Vec2(-5, -175);
               return std::nullopt;
           },
           blocked, 8);

    // ---- nail polish: the brush on every nail of both hands
    rounds(plan, 7, [](Hands* h) { return h->leftPaintCount() + h->rightPaintCount() >= 10; },
           [](Hands* h) -> std::optional<Vec2> {
               for (int k = 0; k < 5; ++k) {
                   if (!h->leftPainted(k)) return h->leftNail(k)->getPosition() + Vec2(-2.5f, -192.5f);
                   if (!h->rightPainted(k)) return h->rightNail(k)->getPosition() + Vec2(-2.5f, -192.5f);
               }
               return std::nullopt;
           },
           blocked, 14);

    // ---- cream: a tube on each hand, then rub each in
    rounds(plan, 8, [](Hands* h) { return h->firstTubeApplied(); },
           [](Hands*) -> std::optional<Vec2> { return Vec2(315, 416); }, notHeld, 4);
    plan.wait([] { Hands* h = hands(); return h && h->secondTubeAllowed(); });
    rounds(plan, 8, [](Hands* h) { return h->secondTubeApplied(); },
           [](Hands* h) -> std::optional<Vec2> {
               if (!h->secondTubeAllowed()) return std::nullopt;
               return Vec2(606, 416);
           },
           notHeld, 4);
    rubAt(plan, [](Hands* h) { return h->firstRubAllowed(); }, Vec2(223, 555), [](Hands* h) { return h->firstRubDone(); });
    rubAt(plan, [](Hands* h) { return h->secondRubAllowed(); }, Vec2(606, 550), [](Hands* h) { return h->secondRubDone(); });
}

}  // namespace hands_play

void addHandsScript() {
    if (!hasLevelScript(5)) setLevelScript(5, hands_play::handsScript);
}

}  // namespace autoplay
