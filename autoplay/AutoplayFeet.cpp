// Autoplay of the pedicure: from the soap to the Done and Paint buttons. The finger taps the
// pulsing icon as drawn, then moves the held tool so that its working end, as drawn, lies on its
// target as drawn; the baths are grabbed by their bowls and dragged onto the feet.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/feet/Leg_Spa.h"

namespace autoplay {

using eng::Vec2;

namespace feet_play {

using Feet = Leg_Spa;

Feet* feet() { return dynamic_cast<Feet*>(runningLayer("Leg_Spa")); }
bool ready(Feet* f) { return f && f->isTouchEnabled(); }
Vec2 world(Feet* f, Vec2 scenePoint) { return f->convertToWorldSpace(scenePoint); }

// The icon is open, showing and at rest in its slot.
bool pickable(int slot) {
    Feet* f = feet();
    if (!ready(f) || f->currentTool() != 0) return false;
    eng::Sprite* icon = f->icon(slot);
    return icon->isVisible() && icon->getOpacity() == 255 && icon->getPosition().distance(f->slotPoint(slot)) < 0.5f;
}

std::optional<Vec2> iconTouch(int slot) {
    if (!pickable(slot)) return std::nullopt;
    return drawnPoint(feet()->icon(slot));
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

void rounds(Plan& plan, int slot, std::function<bool(Feet*)> done, Target aim, std::function<bool()> stop, int count) {
    plan.loop(
        [done] {
            Feet* f = feet();
            return f && !done(f);
        },
        [slot, aim, stop](Plan& p) {
            p.wait([slot] { return pickable(slot); });
            p.drag([slot] { return iconTouch(slot); }, aim, stop, 14.0f, 2400);
        },
        count);
}

// The held tool's picture (`part` of it) onto the first target `next` gives, as drawn.
Target toolOn(int slot, Part part, std::function<const eng::Sprite*(Feet*)> next) {
    return toolOnto(
        [slot]() -> const eng::Sprite* {
            Feet* f = feet();
            return f ? f->useSprite(slot) : nullptr;
        },
        part,
        [next]() -> std::optional<Vec2> {
            Feet* f = feet();
            const eng::Sprite* target = f ? next(f) : nullptr;
            // an invisible marker is aimed at where it lies: that is where the hint hand points
            if (target && !target->isVisible()) return worldCentre(target);
            return target ? drawnPoint(target) : std::nullopt;
        });
}

// Drags the bath whose grab area is `grab` onto the feet until `dropped`.
void dragBath(Plan& plan, std::function<eng::Node*(Feet*)> icon, std::string bowl, std::function<bool(Feet*)> offered,
              std::function<bool(Feet*)> dropped) {
    plan.loop(
        [dropped] {
            Feet* f = feet();
            return f && !dropped(f);
        },
        [icon, bowl, offered, dropped](Plan& p) {
            p.wait([icon, offered] {
                Feet* f = feet();
                if (!ready(f) || !offered(f)) return false;
                eng::Node* i = icon(f);
                return i->isVisible() && i->getNumberOfRunningActions() == 0;
            });
            p.drag(
                [icon, bowl]() -> std::optional<Vec2> {
                    Feet* f = feet();
                    if (!ready(f)) return std::nullopt;
                    return drawnPoint(findSprite(icon(f), bowl));  // the bowl as drawn
                },
                // the bath drops where the hint hand points, on the feet
                onto([](Feet*) -> std::optional<Vec2> { return Vec2(385, 500); }),
                [dropped] {
                    Feet* f = feet();
                    return !f || dropped(f);
                },
                14.0f, 1200);
        },
        4);
    // the soak: touches come back when the clock has turned once
    plan.wait([] { return ready(feet()); });
}

// soap: the bar on each spot
void soapFeet(Plan& plan) {
    rounds(
        plan, 1, [](Feet* f) { return f->soapCount() >= 10; },
        toolOn(1, Part::Centre,
               [](Feet* f) -> const eng::Sprite* {
                   for (int k = 0; k < Feet::kSpots; ++k)
                       if (!f->spotFlag(k)) return f->soapSpot(k);
                   return nullptr;
               }),
        toolDone, 14);
}

// shower: the head just above every bubble, each one until it is rinsed
void rinseFeet(Plan& plan) {
    rounds(
        plan, 2, [](Feet* f) { return f->rinseCount() > 25; },
        toolOnto(
            []() -> const eng::Sprite* {
                Feet* f = feet();
                return f ? f->useSprite(2) : nullptr;
            },
            Part::Top,
            []() -> std::optional<Vec2> {
                Feet* f = feet();
                if (!f) return std::nullopt;
                for (int i = 0; i < Feet::kBubbles; ++i)
                    if (!f->spotFlag(i)) {
                        auto at = drawnPoint(f->bubble(i));
                        if (!at) at = worldCentre(f->bubble(i));  // a bubble never shown
                        return *at + Vec2(0, 60);
                    }
                return std::nullopt;
            }),
        [] {
            Feet* f = feet();
            return !f || f->rinseCount() > 25 || f->currentTool() == 0;
        },
        4);
}

// nail cutter: the jaws (its left end) on each long nail
void cutNails(Plan& plan) {
    rounds(
        plan, 3, [](Feet* f) { return f->nailCut(0) == 2; },
        toolOn(3, Part::Left,
               [](Feet* f) -> const eng::Sprite* {
                   for (int k = 0; k < 4; ++k)
                       if (!f->nailCut(k)) return f->longNail(k);
                   return nullptr;
               }),
        toolDone, 8);
}

// nail-paint remover: the cotton on each painted nail
void removePaint(Plan& plan) {
    rounds(
        plan, 4, [](Feet* f) { return f->leftPaint(0) == 2; },
        toolOn(4, Part::Centre,
               [](Feet* f) -> const eng::Sprite* {
                   for (int k = 0; k < 3; ++k) {
                       if (!f->rightPaint(k)) return f->rightNail(k);
                       if (!f->leftPaint(k)) return f->leftNail(k);
                   }
                   return nullptr;
               }),
        toolDone, 10);
}

// tweezer: the tips (its top) on each speck
void tweezeSpecks(Plan& plan) {
    rounds(
        plan, 5, [](Feet* f) { return f->speckFlag(0) == 2; },
        toolOn(5, Part::Top,
               [](Feet* f) -> const eng::Sprite* {
                   for (int k = 0; k < 4; ++k)
                       if (!f->speckFlag(k)) return f->speck(k);
                   return nullptr;
               }),
        toolDone, 8);
}

// the fish bath, then the flower bath
void fishAndFlowerBaths(Plan& plan) {
    dragBath(
        plan, [](Feet* f) -> eng::Node* { return f->fishBathIcon(); }, "ph4_bowl2use.png",
        [](Feet* f) { return f->speckFlag(0) == 2 && f->fishBowlState() == 0; },
        [](Feet* f) { return f->fishBowlState() >= 2; });
    dragBath(
        plan, [](Feet* f) -> eng::Node* { return f->flowerBathIcon(); }, "ph4_bowl1use.png",
        [](Feet* f) { return f->fishBowlState() == 2 && f->flowerBowlState() == 0; },
        [](Feet* f) { return f->flowerBowlState() >= 2; });
}

// towel: over every drop
void dryFeet(Plan& plan) {
    rounds(
        plan, 6, [](Feet* f) { return f->towelCount() >= Feet::kDrops; },
        toolOn(6, Part::Centre,
               [](Feet* f) -> const eng::Sprite* {
                   for (int m = 0; m < Feet::kDrops; ++m)
                       if (!f->dropFlag(m) && f->drop(m)->isVisible()) return f->drop(m);
                   return nullptr;
               }),
        [] {
            Feet* f = feet();
            return !f || f->towelCount() >= Feet::kDrops || f->currentTool() == 0;
        },
        4);
}

void feetScript(Plan& plan) {
    soapFeet(plan);
    rinseFeet(plan);
    cutNails(plan);
    removePaint(plan);
    tweezeSpecks(plan);
    fishAndFlowerBaths(plan);
    dryFeet(plan);
}

}  // namespace feet_play

void addFeetScript() {
    if (!hasLevelScript(4)) setLevelScript(4, feet_play::feetScript);
}

}  // namespace autoplay
