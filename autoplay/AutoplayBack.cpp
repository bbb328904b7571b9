// Autoplay of the back treatment: from the sponge to the Done and Paint buttons. The finger
// picks the pulsing icon and goes where the held tool meets its target on the back: the tool
// in the hand rides a little above the finger, the shower's water well above it.
#include <memory>
#include <optional>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "treatments/back/phase_2.h"

namespace autoplay {

using eng::Vec2;

// Named, not anonymous: the scene tests build every level's autoplay in one unit.
namespace backplay {

phase_2* backLayer() { return dynamic_cast<phase_2*>(runningLayer("phase_2")); }
bool ready(phase_2* b) { return b && b->isTouchEnabled(); }
std::optional<Vec2> world(phase_2* b, Vec2 layerPoint) { return b->convertToWorldSpace(layerPoint); }

// The icon is available, at rest in its slot.
bool pickable(int tool) {
    phase_2* b = backLayer();
    if (!ready(b) || b->waxMode()) return false;
    eng::Sprite* icon = b->icon(tool);
    return icon->isVisible() && icon->getOpacity() == 255 && icon->getPosition() == b->slot(tool) &&
           icon->getNumberOfRunningActions() <= 1;  // only its pulse
}

std::optional<Vec2> iconTouch(int tool) {
    if (!pickable(tool)) return std::nullopt;
    return drawnPoint(backLayer()->icon(tool));
}

// Where a target is seen: its picture as drawn, or (not shown yet) where it lies, which is where
// the hint hand points.
std::optional<Vec2> seen(const eng::Sprite* target) {
    if (!target) return std::nullopt;
    if (auto at = drawnPoint(target)) return at;
    return worldCentre(target);
}

// `part` of the held tool's picture onto the target `next` gives, as seen, plus `lift`.
Target toolOn(int tool, Part part, std::function<const eng::Sprite*(phase_2*)> next, Vec2 lift = Vec2()) {
    auto aim = toolOnto(
        [tool]() -> const eng::Sprite* {
            phase_2* b = backLayer();
            return b ? b->useSprite(tool) : nullptr;
        },
        part,
        [next, lift]() -> std::optional<Vec2> {
            phase_2* b = backLayer();
            auto at = seen(b ? next(b) : nullptr);
            if (!at) return std::nullopt;
            return *at + lift;
        });
    return [aim, next](Vec2 finger) -> std::optional<Vec2> {
        phase_2* b = backLayer();
        if (!b || !next(b)) return std::nullopt;
        return aim(finger);
    };
}

// A finger target given in the layer's space, recomputed every frame.
Target onto(std::function<std::optional<Vec2>(phase_2*)> pick) {
    return [pick = std::move(pick)](Vec2) -> std::optional<Vec2> {
        phase_2* b = backLayer();
        if (!b) return std::nullopt;
        auto p = pick(b);
        if (!p) return std::nullopt;
        return world(b, *p);
    };
}

// Pick `tool`, go where `aim` says until `done` holds or the tool is let go by the scene.
void useTool(Plan& plan, int tool, Target aim, std::function<bool(phase_2*)> done) {
    // A player listens to the princess naming the tool before picking it up.
    plan.wait([tool] { return pickable(tool); });
    plan.waitFrames(90);
    plan.wait([tool] { return pickable(tool); });
    plan.drag([tool] { return iconTouch(tool); }, std::move(aim),
              [done = std::move(done)] {
                  phase_2* b = backLayer();
                  return !b || !b->toolHeld() || done(b);
              });
}

// Rounds of one tool: each round waits for the scene to take touches again.
void rounds(Plan& plan, std::function<bool()> more, std::function<void(Plan&)> body, int count) {
    plan.loop(
        std::move(more),
        [body = std::move(body)](Plan& p) {
            body(p);
            p.wait([] { return ready(backLayer()); });
        },
        count);
}

// sponge: the sponge's box must meet each foam point in turn; the sponge hangs 60 above the finger
void spongeFoam(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && !b->foamTargets().finished();
        },
        [](Plan& p) {
            useTool(p, 1,
                    toolOn(1, Part::Centre,
                           [](phase_2* b) -> const eng::Sprite* {
                               const auto& t = b->foamTargets();
                               for (size_t i = 0; i < t.size(); ++i)
                                   if (!t.isConsumed(i)) return b->bubble(int(i));
                               return nullptr;
                           }),
                    [](phase_2* b) { return b->foamTargets().finished(); });
        },
        8);
}

// shower: the water falls 200 above the finger and 50 to its left
void rinseBack(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->bubblesRinsed() < phase_2::kBubbles;
        },
        [](Plan& p) {
            // the head's top just above each bubble: the water falls from it
            useTool(p, 2,
                    toolOn(
                        2, Part::Top,
                        [](phase_2* b) -> const eng::Sprite* {
                            for (int k = 0; k < phase_2::kBubbles; ++k)
                                if (b->bubble(k)->getOpacity() != 0) return b->bubble(k);
                            return nullptr;
                        },
                        Vec2(0, 30)),
                    [](phase_2* b) { return b->bubblesRinsed() >= phase_2::kBubbles; });
        },
        8);
}

// towel over each drop
void dryBack(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && !b->dropTargets().finished();
        },
        [](Plan& p) {
            useTool(p, 3,
                    toolOn(3, Part::Centre,
                           [](phase_2* b) -> const eng::Sprite* {
                               const auto& t = b->dropTargets();
                               for (size_t i = 0; i < t.size(); ++i)
                                   if (!t.isConsumed(i)) return b->drop(int(i));
                               return nullptr;
                           }),
                    [](phase_2* b) { return b->dropTargets().finished(); });
        },
        8);
}

// wax: lay a strip on a hair, lift the finger, then tap the strip to pull it
void waxHairs(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->stripsPulled() < phase_2::kWax;
        },
        [](Plan& p) {
            useTool(p, 4, onto([](phase_2* b) -> std::optional<Vec2> {
                        for (int k = 0; k < phase_2::kWax; ++k)
                            if (b->waxPoint(k) != treatment::kParkingPoint) return b->waxPoint(k) + Vec2(10, 10 - 60);
                        return std::nullopt;
                    }),
                    [](phase_2* b) { return b->waxMode(); });
            p.wait([] {
                phase_2* b = backLayer();
                return ready(b) && b->waxMode();
            });
            p.tap([]() -> std::optional<Vec2> {
                phase_2* b = backLayer();
                if (!ready(b) || !b->waxMode() || b->currentStrip() < 1) return std::nullopt;
                // the strip lies over the hair it pulls
                return drawnPoint(b->waxStrip(b->currentStrip() - 1));
            });
        },
        8);
}

// presser: its tip is 125 above the finger
void pressSpots(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->pimplesPressed() < phase_2::kPimples;
        },
        [](Plan& p) {
            useTool(p, 5,
                    toolOn(5, Part::Top,
                           [](phase_2* b) -> const eng::Sprite* {
                               for (int k = 0; k < phase_2::kPimples; ++k)
                                   if (b->pimple(k)->getOpacity() == 255) return b->pimple(k);
                               return nullptr;
                           }),
                    [](phase_2* b) { return b->pimplesPressed() >= phase_2::kPimples; });
        },
        8);
}

// laser: its light lands 80 right of and 70 above the finger
void laserSpots(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->laserContacts() < 5;
        },
        [](Plan& p) {
            useTool(p, 6, toolOn(6, Part::Right, [](phase_2* b) -> const eng::Sprite* { return b->laserSpot(0); }),
                    [](phase_2* b) { return b->laserContacts() >= 5; });
        },
        4);
}

// stones on the spine: the stone rides 100 above the finger
void stonesOnSpine(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->backStone() <= phase_2::kStones;
        },
        [](Plan& p) {
            useTool(p, 7, onto([](phase_2* b) -> std::optional<Vec2> {
                        const int n = b->backStone();
                        if (n > phase_2::kStones) return std::nullopt;
                        return b->spinePoint(n - 1) - Vec2(0, 100);
                    }),
                    [](phase_2*) { return false; });
        },
        12);
}

// each stone onto its place on the plate
void stonesOntoPlate(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->plateStone() <= phase_2::kStones;
        },
        [](Plan& p) {
            p.wait([] {
                phase_2* b = backLayer();
                if (!ready(b) || b->plateStone() > phase_2::kStones) return false;
                return b->stone(b->plateStone() - 1)->getOpacity() == 255 &&
                       b->plate()->getNumberOfRunningActions() == 0;
            });
            p.drag(
                []() -> std::optional<Vec2> {
                    phase_2* b = backLayer();
                    if (!b || b->plateStone() > phase_2::kStones) return std::nullopt;
                    eng::Sprite* s = b->stone(b->plateStone() - 1);
                    return s->getParent()->convertToWorldSpace(s->getPosition());
                },
                onto([](phase_2* b) -> std::optional<Vec2> {
                    if (b->plateStone() > phase_2::kStones) return std::nullopt;
                    return b->platePoint(b->plateStone() - 1) + Vec2(35, 35 - 100);
                }),
                [] {
                    phase_2* b = backLayer();
                    return !b || b->plateStone() > phase_2::kStones ||
                           b->stone(b->plateStone() - 1)->getOpacity() != 255;
                });
        },
        12);
}

// oil on the back, then the massage
void oilAndMassage(Plan& plan) {
    rounds(
        plan,
        [] {
            phase_2* b = backLayer();
            return b && b->oilFilm()->getScaleX() < 0.999f && b->massageContacts() == 0;
        },
        [](Plan& p) {
            useTool(p, 8, onto([](phase_2*) -> std::optional<Vec2> { return Vec2(242 + 35, 397 + 35 - 60); }),
                    [](phase_2*) { return false; });
        },
        4);
    plan.wait([] {
        phase_2* b = backLayer();
        return ready(b) && b->oilFilm()->getScaleX() >= 0.999f;
    });
    plan.waitFrames(120);  // she asks for a proper massage first
    // The massage is a rub: back and forth across the oiled spot, as the arrow swings.
    auto rightward = std::make_shared<bool>(true);
    plan.drag(
        []() -> std::optional<Vec2> {
            phase_2* b = backLayer();
            return b ? world(b, Vec2(386, 439)) : std::nullopt;
        },
        [rightward](Vec2 finger) -> std::optional<Vec2> {
            phase_2* b = backLayer();
            if (!b) return std::nullopt;
            const Vec2 left = *world(b, Vec2(386, 439)), right = *world(b, Vec2(436, 439));
            if ((finger - (*rightward ? right : left)).length() < 0.5f) *rightward = !*rightward;
            return *rightward ? right : left;
        },
        [] {
            phase_2* b = backLayer();
            return !b || b->massageContacts() > phase_2::kMassageTotal;
        },
        phase_2::kMassageStroke);  // a child's pace
}

void backScript(Plan& plan) {
    spongeFoam(plan);
    rinseBack(plan);
    dryBack(plan);
    waxHairs(plan);
    pressSpots(plan);
    laserSpots(plan);
    stonesOnSpine(plan);
    stonesOntoPlate(plan);
    oilAndMassage(plan);
}

}  // namespace backplay

void addBackScript() {
    if (!hasLevelScript(2)) setLevelScript(2, backplay::backScript);
}

}  // namespace autoplay
