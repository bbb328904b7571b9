// Autoplay of the legs treatment: from the soap to the Done and Paint buttons. The finger goes
// where a player would put it: on the pulsing icon, then where the held tool's working end
// meets the next target on the leg; the plucker is finished by tilting the device.
#include <memory>
#include <optional>

#include "engine/core/Director.h"
#include "engine/base/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "treatments/legs/Phase_1_legView.h"

namespace autoplay {

using eng::Vec2;

// Named, not anonymous: the scene tests compile every level script into one unit.
namespace legsplay {

const Vec2 kParked{50000, 10000};

Phase_1_legView* legs() { return dynamic_cast<Phase_1_legView*>(runningLayer("Phase_1_legView")); }
bool ready(Phase_1_legView* l) { return l && l->isTouchEnabled(); }

bool pickable(int tool) {
    Phase_1_legView* l = legs();
    if (!ready(l) || l->busy() || l->toolHeld() || l->waxMode()) return false;
    eng::Sprite* icon = l->icon(tool);
    return icon->isVisible() && icon->getOpacity() == 255 && icon->getScaleX() > 0.9f && !l->showerHeld();
}

std::optional<Vec2> iconTouch(int tool) {
    if (!pickable(tool)) return std::nullopt;
    return drawnPoint(legs()->icon(tool));
}

// Where a target is seen: its picture as drawn, or (foam still to come, an invisible spot) where
// it lies, which is where the hint hand points.
std::optional<Vec2> seen(const eng::Sprite* target) {
    if (!target) return std::nullopt;
    if (auto at = drawnPoint(target)) return at;
    return worldCentre(target);
}

// `part` of the held tool's picture onto the target `next` gives, as seen.
Target toolOn(int tool, Part part, std::function<const eng::Sprite*(Phase_1_legView*)> next) {
    auto aim = toolOnto(
        [tool]() -> const eng::Sprite* {
            Phase_1_legView* l = legs();
            return l ? l->useSprite(tool) : nullptr;
        },
        part,
        [next]() -> std::optional<Vec2> {
            Phase_1_legView* l = legs();
            return seen(l ? next(l) : nullptr);
        });
    return [aim, next](Vec2 finger) -> std::optional<Vec2> {
        Phase_1_legView* l = legs();
        if (!l || !next(l)) return std::nullopt;
        return aim(finger);
    };
}

// Keeps the finger on the point `pick` gives (layer space, recomputed every frame).
Target onto(std::function<std::optional<Vec2>(Phase_1_legView*)> pick) {
    return [pick = std::move(pick)](Vec2) -> std::optional<Vec2> {
        Phase_1_legView* l = legs();
        if (!l) return std::nullopt;
        auto p = pick(l);
        if (!p) return std::nullopt;
        return l->convertToWorldSpace(*p);
    };
}

bool holding() {
    Phase_1_legView* l = legs();
    return l && l->toolHeld();
}

// A tool picked from its icon and dragged by `aim` until `stop`.
void useTool(Plan& p, int tool, Target aim, std::function<bool()> stop) {
    p.wait([tool] { return pickable(tool); });
    p.drag([tool] { return iconTouch(tool); }, std::move(aim), std::move(stop), 12.0f, 3000);
}

// Where the held shower's head (its top as drawn) goes from what its water rinses.
const Vec2 kHeadAboveWater(-90, 90);

// Both rinses: the water area just under the nozzle over every bubble still on the leg.
void rinse(Plan& plan) {
    plan.wait([] {
        Phase_1_legView* l = legs();
        return l && l->showerHead()->getOpacity() == 255;
    });
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->showerBubbles() <= Phase_1_legView::kFoam;
        },
        [](Plan& p) {
            p.wait([] {
                Phase_1_legView* l = legs();
                return ready(l) && !l->showerHeld() && l->showerHead()->getOpacity() == 255 &&
                       l->showerHead()->getPosition().distance(Vec2(500, -50)) < 0.5f;
            });
            p.drag(
                []() -> std::optional<Vec2> {
                    Phase_1_legView* l = legs();
                    if (!l) return std::nullopt;
                    auto head = drawnPeak(l->showerHead());  // by its head as drawn
                    if (!head) return std::nullopt;
                    return *head - Vec2(0, 12);
                },
                [](Vec2 finger) -> std::optional<Vec2> {
                    Phase_1_legView* l = legs();
                    if (!l) return std::nullopt;
                    const auto head = drawnPeak(l->showerHead());
                    for (int i = 0; i < Phase_1_legView::kFoam; ++i) {
                        if (l->bubble(i)->getPosition() == kParked) continue;
                        const auto at = seen(l->bubble(i));
                        if (!head || !at) return finger;
                        return finger + (*at + kHeadAboveWater - *head);
                    }
                    return std::nullopt;
                },
                [] {
                    Phase_1_legView* l = legs();
                    return !l || !l->showerHeld();
                },
                12.0f, 4000);
        },
        4);
}

// soap: the bar over every foam point
void soapLegs(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && !l->foamPoints().finished();
        },
        [](Plan& p) {
            useTool(p, 1,
                    toolOn(1, Part::Centre,
                           [](Phase_1_legView* l) -> const eng::Sprite* {
                               const auto& foam = l->foamPoints();
                               for (size_t i = 0; i < foam.size(); ++i)
                                   if (!foam.isConsumed(i)) return l->bubble(int(i));
                               return nullptr;
                           }),
                    [] { return !holding(); });
        },
        6);

    rinse(plan);
}

// towel: every drop
void dryLegs(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && !l->dropPoints().finished();
        },
        [](Plan& p) {
            useTool(p, 2,
                    toolOn(2, Part::Centre,
                           [](Phase_1_legView* l) -> const eng::Sprite* {
                               const auto& drops = l->dropPoints();
                               for (size_t i = 0; i < drops.size(); ++i)
                                   if (!drops.isConsumed(i)) return l->drop(int(i));
                               return nullptr;
                           }),
                    [] { return !holding(); });
        },
        6);
}

// plucker: grip a hair, then tilt the device to pull it
void pluckHairs(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->plucks() < 5;
        },
        [](Plan& p) {
            useTool(p, 3,
                    toolOn(3, Part::Centre,
                           [](Phase_1_legView* l) -> const eng::Sprite* {
                               for (int i = 0; i < 5; ++i)
                                   if (l->ingrownHair(i)->getPosition() != kParked) return l->ingrownHair(i);
                               return nullptr;
                           }),
                    [] {
                        Phase_1_legView* l = legs();
                        return !ready(l) || !l->toolHeld();
                    });
            p.wait([] {
                Phase_1_legView* l = legs();
                return l && l->isAccelerometerEnabled();
            });
            p.waitFrames(20);
            p.call([] {
                eng::Acceleration tilt;
                tilt.y = 0.6;
                tilt.z = -0.8;
                eng::Director::getInstance().queueAcceleration(tilt);
            });
            p.wait([] {
                Phase_1_legView* l = legs();
                return l && !l->isAccelerometerEnabled();
            });
        },
        8);
}

// wax: lay a strip on each hair group, then pull it off
void waxHairs(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->stripsPulled() < 4;
        },
        [](Plan& p) {
            useTool(p, 4, onto([](Phase_1_legView* l) -> std::optional<Vec2> {
                        for (int i = 0; i < 4; ++i)
                            if (l->waxPoint(i) != kParked) return l->waxPoint(i) + Vec2(25, -25);
                        return std::nullopt;
                    }),
                    [] {
                        Phase_1_legView* l = legs();
                        return !l || l->waxMode() || !l->toolHeld();
                    });
            p.tap([]() -> std::optional<Vec2> {
                Phase_1_legView* l = legs();
                if (!ready(l) || !l->waxMode() || l->currentStrip() < 1) return std::nullopt;
                return drawnPoint(l->waxStrip(l->currentStrip() - 1));
            });
        },
        8);
}

// ointment: the nozzle on every cut until it heals
void healCuts(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->cutsHealed() < 8;
        },
        [](Plan& p) {
            useTool(p, 5,
                    toolOn(5, Part::Left,
                           [](Phase_1_legView* l) -> const eng::Sprite* {
                               for (int i = 0; i < 7; ++i)
                                   if (l->cut(i)->getPosition() != kParked) return l->cut(i);
                               return nullptr;
                           }),
                    [] { return !holding(); });
        },
        6);
}

// bandages: one on each graze, then peel them off
void bandageGrazes(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->bandagesApplied() < 3;
        },
        [](Plan& p) {
            useTool(p, 6,
                    toolOn(6, Part::Centre,
                           [](Phase_1_legView* l) -> const eng::Sprite* {
                               for (int i = 0; i < 3; ++i)
                                   if (!l->bandage(i)->isVisible()) return l->graze(i);
                               return nullptr;
                           }),
                    [] { return !holding(); });
        },
        8);
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->bandagesRemoved() < 3;
        },
        [](Plan& p) {
            p.tap([]() -> std::optional<Vec2> {
                Phase_1_legView* l = legs();
                if (!ready(l)) return std::nullopt;
                for (int i = 0; i < 3; ++i) {
                    eng::Sprite* b = l->bandage(i);
                    if (b->isVisible() && b->getPosition() != kParked && b->getNumberOfRunningActions() == 0)
                        return drawnPoint(b);
                }
                return std::nullopt;
            });
            p.waitFrames(2);
        },
        6);
}

// mask: the brush over every check point of the leg
void paintMask(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->maskPoints() <= Phase_1_legView::kChecks;
        },
        [](Plan& p) {
            useTool(p, 7, onto([](Phase_1_legView* l) -> std::optional<Vec2> {
                        for (int i = 0; i < Phase_1_legView::kChecks; ++i)
                            if (l->checkPoint(i)->getPosition() != kParked)
                                return l->checkPoint(i)->getPosition() - Vec2(210, 80);
                        return std::nullopt;
                    }),
                    [] { return !holding(); });
        },
        4);

    rinse(plan);
}

// perfume on the four spots
void perfumeSpots(Plan& plan) {
    plan.loop(
        [] {
            Phase_1_legView* l = legs();
            return l && l->spraySpots() < 5;
        },
        [](Plan& p) {
            useTool(p, 8,
                    toolOn(8, Part::Centre,
                           [](Phase_1_legView* l) -> const eng::Sprite* {
                               for (int i = 0; i < 4; ++i)
                                   if (l->spraySpot(i)->getPosition() != kParked) return l->spraySpot(i);
                               return nullptr;
                           }),
                    [] { return !holding(); });
        },
        4);
}

void legsScript(Plan& plan) {
    soapLegs(plan);
    dryLegs(plan);
    pluckHairs(plan);
    waxHairs(plan);
    healCuts(plan);
    bandageGrazes(plan);
    paintMask(plan);
    perfumeSpots(plan);
}

}  // namespace legsplay

void addLegsScript() {
    if (!hasLevelScript(1)) setLevelScript(1, legsplay::legsScript);
}

}  // namespace autoplay
