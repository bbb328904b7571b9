// Autoplay of the pedicure: from the soap to the Done and Paint buttons. The finger goes onto the
// pulsing icon, then to where the held tool's working end meets its target on the feet; the
// baths are dragged from the top of the screen onto the feet.
#include <functional>
#include <optional>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "host/desktop/Autoplay.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/feet/Leg_Spa.h"

namespace autoplay {

using eng::Vec2;

namespace feet_play {

using Feet = Leg_Spa;

Feet* feet() { return dynamic_cast<Feet*>(runningLayer("Leg_Spa")); }
bool ready(Feet* f) { return f && f->isTouchEnabled(); }
Vec2 world(Feet* f, Vec2 scenePoint) { return f->convertToWorldSpace(scenePoint); }
Vec2 centreIn(Feet* f, const eng::Node* n) { return f->convertToNodeSpace(worldCentre(n)); }

// The icon is open, showing and at rest in its slot.
bool pickable(int slot) {
    Feet* f = feet();
    if (!ready(f) || f->currentTool() != 0) return false;
    eng::Sprite* icon = f->icon(slot);
    return icon->isVisible() && icon->getOpacity() == 255 && icon->getPosition().distance(f->slotPoint(slot)) < 0.5f;
}

std::optional<Vec2> iconTouch(int slot) {
    if (!pickable(slot)) return std::nullopt;
    return worldCentre(feet()->icon(slot));
}

// Follows the finger point `aim` gives (scene space); with nothing to aim at the finger stays.
Target onto(std::function<std::optional<Vec2>(Feet*)> aim) {
    return [aim = std::move(aim)](Vec2 finger) -> std::optional<Vec2> {
        Feet* f = feet();
        if (!f) return std::nullopt;
        auto p = aim(f);
        if (!p) return finger;
        return world(f, *p);
    };
}

// The tool went back to the panel or the scene took touches away for its animation.
bool toolDone() {
    Feet* f = feet();
    return !f || f->currentTool() == 0 || !f->isTouchEnabled();
}

void rounds(Plan& plan, int slot, std::function<bool(Feet*)> done, std::function<std::optional<Vec2>(Feet*)> aim,
            std::function<bool()> stop, int count) {
    plan.loop(
        [done] {
            Feet* f = feet();
            return f && !done(f);
        },
        [slot, aim, stop](Plan& p) {
            p.wait([slot] { return pickable(slot); });
            p.drag([slot] { return iconTouch(slot); }, onto(aim), stop, 14.0f, 2400);
        },
        count);
}

// Drags the bath whose grab area is `grab` onto the feet until `dropped`.
void dragBath(Plan& plan, std::function<eng::Node*(Feet*)> icon, std::function<eng::Sprite*(Feet*)> grab,
              std::function<bool(Feet*)> offered, std::function<bool(Feet*)> dropped) {
    plan.loop([dropped] { Feet* f = feet(); return f && !dropped(f); },
              [icon, grab, offered, dropped](Plan& p) {
                  p.wait([icon, offered] {
                      Feet* f = feet();
                      if (!ready(f) || !offered(f)) return false;
                      eng::Node* i = icon(f);
                      return i->isVisible() && i->getNumberOfRunningActions() == 0;
                  });
                  p.drag([grab]() -> std::optional<Vec2> {
                             Feet* f = feet();
                             if (!ready(f)) return std::nullopt;
                             return worldCentre(grab(f));
                         },
                         // the drop rectangle starts 50 units above the finger
                         onto([](Feet*) -> std::optional<Vec2> { return Vec2(382.5f, 497.5f); }),
                         [dropped] { Feet* f = feet(); return !f || dropped(f); }, 14.0f, 1200);
              },
              4);
    // the soak: touches come back when the clock has turned once
    plan.wait([] { return ready(feet()); });
}

void feetScript(Plan& plan) {
    // ---- soap: the bar's corner on each spot
    rounds(plan, 1, [](Feet* f) { return f->soapCount() >= 10; },
           [](Feet* f) -> std::optional<Vec2> {
               for (int k = 0; k < Feet::kSpots; ++k)
                   if (!f->spotFlag(k)) return centreIn(f, f->soapSpot(k)) + Vec2(-7.5f, -57.5f);
               return std::nullopt;
           },
           toolDone, 14);

    // ---- shower: the spray over every bubble, each one until it is rinsed
    rounds(plan, 2, [](Feet* f) { return f->rinseCount() > 25; },
           [](Feet* f) -> std::optional<Vec2> {
               for (int i = 0; i < Feet::kBubbles; ++i)
                   if (!f->spotFlag(i)) return centreIn(f, f->bubble(i)) + Vec2(90, -250);
               return std::nullopt;
           },
           [] { Feet* f = feet(); return !f || f->rinseCount() > 25 || f->currentTool() == 0; }, 4);

    // ---- nail cutter: the jaws 150 units left of the finger
    rounds(plan, 3, [](Feet* f) { return f->nailCut(0) == 2; },
           [](Feet* f) -> std::optional<Vec2> {
               for (int k = 0; k < 4; ++k)
                   if (!f->nailCut(k)) return centreIn(f, f->longNail(k)) + Vec2(145, -75);
               return std::nullopt;
           },
           toolDone, 8);

    // ---- nail-paint remover: the cotton on each painted nail
    rounds(plan, 4, [](Feet* f) { return f->leftPaint(0) == 2; },
           [](Feet* f) -> std::optional<Vec2> {
               for (int k = 0; k < 3; ++k) {
                   if (!f->rightPaint(k)) return centreIn(f, f->rightNail(k)) + Vec2(-2.5f, -72.5f);
                   if (!f->leftPaint(k)) return centreIn(f, f->leftNail(k)) + Vec2(-2.5f, -72.5f);
               }
               return std::nullopt;
           },
           toolDone, 10);

    // ---- tweezer: the tips 180 units above the finger
    rounds(plan, 5, [](Feet* f) { return f->speckFlag(0) == 2; },
           [](Feet* f) -> std::optional<Vec2> {
               for (int k = 0; k < 4; ++k)
                   if (!f->speckFlag(k)) return centreIn(f, f->speck(k)) + Vec2(-2.5f, -182.5f);
               return std::nullopt;
           },
           toolDone, 8);

    // ---- the fish bath, then the flower bath
    dragBath(plan, [](Feet* f) -> eng::Node* { return f->fishBathIcon(); }, [](Feet* f) { return f->fishGrab(); },
             [](Feet* f) { return f->speckFlag(0) == 2 && f->fishBowlState() == 0; },
             [](Feet* f) { return f->fishBowlState() >= 2; });
    dragBath(plan, [](Feet* f) -> eng::Node* { return f->flowerBathIcon(); }, [](Feet* f) { return f->flowerGrab(); },
             [](Feet* f) { return f->fishBowlState() == 2 && f->flowerBowlState() == 0; },
             [](Feet* f) { return f->flowerBowlState() >= 2; });

    // ---- towel: over every drop's marker
    rounds(plan, 6, [](Feet* f) { return f->towelCount() >= Feet::kDrops; },
           [](Feet* f) -> std::optional<Vec2> {
               for (int m = 0; m < Feet::kDrops; ++m)
                   if (!f->dropFlag(m)) return centreIn(f, f->dropMarker(m)) + Vec2(-25, -125);
               return std::nullopt;
           },
           [] { Feet* f = feet(); return !f || f->towelCount() >= Feet::kDrops || f->currentTool() == 0; }, 4);
}

}  // namespace feet_play

void addFeetScript() {
    if (!hasLevelScript(4)) setLevelScript(4, feet_play::feetScript);
}

}  // namespace autoplay
