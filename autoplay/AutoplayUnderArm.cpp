// Autoplay of the underarm treatment: from the soap to the Done and Paint buttons. Every touch
// lands where a player would put the finger: on the pulsing icon or shower head, then where the
// held tool, as drawn, meets its target as drawn on the princess.
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "treatments/underarm/UnderArm.h"

namespace autoplay {
namespace underarm_play {
namespace {

using eng::Vec2;

UnderArm* scene() { return dynamic_cast<UnderArm*>(runningLayer("UnderArm")); }
bool ready(UnderArm* u) { return u && u->isTouchEnabled(); }
bool takesTouches() { return ready(scene()); }

// Centre of a node's box, in the scene layer's space.
Vec2 centre(UnderArm* u, const eng::Node* n) { return u->convertToNodeSpace(worldCentre(n)); }
bool onStage(UnderArm* u, const eng::Node* n) {
    Vec2 c = centre(u, n);
    return n->isVisible() && c.x > -200 && c.x < 1000 && c.y > -400 && c.y < 1400;
}

bool pickable(int tool) {
    UnderArm* u = scene();
    if (!ready(u)) return false;
    eng::Sprite* icon = u->icon(tool);
    return icon->isVisible() && icon->getOpacity() == 255 && icon->getPosition() == u->iconHome(tool);
}

// The finger on the icon where it shows.
std::optional<Vec2> iconTouch(int tool) {
    if (!pickable(tool)) return std::nullopt;
    return drawnPoint(scene()->icon(tool));
}

// The shower head has come in and waits to be picked.
bool showerWaiting() {
    UnderArm* u = scene();
    if (!ready(u) || !u->showerOnScreen() || u->showerHeld()) return false;
    const Vec2 at = u->showerHead()->getPosition();
    return at.distance(Vec2(631.63f, 132.70f)) < 0.5f || at.distance(Vec2(650, 46)) < 0.5f;
}

std::optional<Vec2> showerTouch() {
    if (!showerWaiting()) return std::nullopt;
    return drawnPoint(scene()->showerHead(), Part::Top);  // by its head
}

// Where a target is seen: its picture as drawn, or (an invisible marker on the body, or foam
// still to come) where it lies, which is where the hint hand points.
std::optional<Vec2> seen(const eng::Sprite* target) {
    if (!target) return std::nullopt;
    if (auto at = drawnPoint(target)) return at;
    return worldCentre(target);
}

// What the hand holds for `tool`: its use sprite, or the deodorant's icon itself.
const eng::Sprite* held(int tool) {
    UnderArm* u = scene();
    if (!u) return nullptr;
    return tool <= 6 ? u->useSprite(tool) : u->icon(tool);
}

// `part` of the held tool onto the target `next` gives, as seen, plus `lift`. A still finger
// still trembles, so every frame carries a move; with no target left the finger lifts.
Target onto(int tool, Part part, std::function<const eng::Sprite*(UnderArm*)> next, Vec2 lift = Vec2()) {
    auto aim = toolOnto([tool] { return held(tool); }, part,
                        [next, lift]() -> std::optional<Vec2> {
                            UnderArm* u = scene();
                            auto at = seen(u ? next(u) : nullptr);
                            if (!at) return std::nullopt;
                            return *at + lift;
                        });
    return [aim, next](Vec2 finger) -> std::optional<Vec2> {
        UnderArm* u = scene();
        if (!u || !next(u)) return std::nullopt;
        return aim(finger);
    };
}

// `part` of the held tool through the targets `points` gives, in order, then over again.
Target through(int tool, Part part, std::function<std::vector<const eng::Sprite*>(UnderArm*)> points) {
    auto index = std::make_shared<size_t>(0);
    return [tool, part, points = std::move(points), index](Vec2 finger) -> std::optional<Vec2> {
        UnderArm* u = scene();
        if (!u) return std::nullopt;
        const std::vector<const eng::Sprite*> list = points(u);
        if (list.empty()) return std::nullopt;
        if (*index >= list.size()) *index = 0;
        const auto at = drawnPoint(held(tool), part);
        if (at && seen(list[*index]) && at->distance(*seen(list[*index])) < 1.0f) *index = (*index + 1) % list.size();
        const auto to = seen(list[*index]);
        if (!at || !to) return finger;
        return finger + (*to - *at);
    };
}

// Rounds of a step: each ends once the scene takes touches again.
void rounds(Plan& plan, std::function<bool()> condition, std::function<void(Plan&)> body, int count = 16) {
    plan.loop(
        std::move(condition),
        [body = std::move(body)](Plan& p) {
            body(p);
            p.wait(takesTouches);
        },
        count);
}

bool stageBelow(int (UnderArm::*value)() const, int limit) {
    UnderArm* u = scene();
    return u && (u->*value)() < limit;
}

// A tool picked from its icon and dragged to the targets `target` gives, until `finished`.
void useTool(Plan& plan, int tool, Target target, std::function<bool()> finished, float speed = 10.0f) {
    plan.wait([tool, finished] { return pickable(tool) || finished(); });
    plan.drag([tool] { return iconTouch(tool); }, std::move(target),
              [finished] { return finished() || !takesTouches(); }, speed, 4000);
}

// The shower picked up and moved so its water meets what `target` gives.
void useShower(Plan& plan, Target target, std::function<bool()> finished) {
    plan.wait([finished] { return showerWaiting() || finished(); });
    plan.drag(
        showerTouch, std::move(target),
        [finished] {
            UnderArm* u = scene();
            return finished() || !u || !u->showerHeld();
        },
        10.0f, 4000);
}

// The water sprays down to the left: the head goes this far up and right of what it rinses.
const Vec2 kAboveWater(100, 70);

// soap on every bubble
void soapBubbles(Plan& plan) {
    auto soaped = [] { return !stageBelow(&UnderArm::soapStage, 15); };
    rounds(
        plan, [soaped] { return !soaped(); },
        [soaped](Plan& p) {
            useTool(p, 1,
                    onto(1, Part::Centre,
                         [](UnderArm* u) -> const eng::Sprite* {
                             for (int i = 0; i < UnderArm::kBubbles; ++i)
                                 if (u->bubble(i)->getOpacity() < 255) return u->bubble(i);
                             return nullptr;
                         }),
                    soaped);
        });
}

// The shower's head, while the scene runs.
const auto shower = [] {
    UnderArm* u = scene();
    return u ? u->showerHead() : nullptr;
};

// the shower over every bubble
void rinseBubbles(Plan& plan) {
    auto rinsed = [] { return !stageBelow(&UnderArm::soapStage, 16); };
    rounds(
        plan, [rinsed] { return !rinsed(); },
        [rinsed](Plan& p) {
            useShower(p,
                      toolOnto(shower, Part::Top,
                               []() -> std::optional<Vec2> {
                                   UnderArm* u = scene();
                                   if (!u) return std::nullopt;
                                   for (int i = 0; i < UnderArm::kBubbles; ++i)
                                       if (u->bubble(i)->getOpacity() > 0) return *seen(u->bubble(i)) + kAboveWater;
                                   return std::nullopt;
                               }),
                      rinsed);
        },
        6);
}

// the towel over every drop
void dryDrops(Plan& plan) {
    auto dried = [] { return !stageBelow(&UnderArm::wipeCount, 18); };
    rounds(
        plan, [dried] { return !dried(); },
        [dried](Plan& p) {
            useTool(p, 2,
                    onto(2, Part::Centre,
                         [](UnderArm* u) -> const eng::Sprite* {
                             for (int i = 0; i < UnderArm::kDrops; ++i)
                                 if (onStage(u, u->drop(i))) return u->drop(i);
                             return nullptr;
                         }),
                    dried);
        },
        8);
}

// the razor's blade: one downward stroke along each line of hair
void shaveLines(Plan& plan) {
    auto shaved = [] { return !stageBelow(&UnderArm::razorLeft, 5); };
    rounds(
        plan, [shaved] { return !shaved(); },
        [shaved](Plan& p) {
            useTool(p, 3,
                    through(3, Part::TopLeft,
                            [](UnderArm* u) {
                                std::vector<const eng::Sprite*> pts;
                                for (bool left : {true, false})
                                    for (int i = 0; i < UnderArm::kRazorPoints; ++i)
                                        pts.push_back(u->razorPoint(left, i));
                                return pts;
                            }),
                    shaved, 3.0f);
        },
        6);
}

// the pimples, one pick each: the remover's tip (its top right) on each
void pickPimples(Plan& plan) {
    auto popped = [] { return !stageBelow(&UnderArm::pimplesRemoved, 3); };
    rounds(
        plan, [popped] { return !popped(); },
        [popped](Plan& p) {
            useTool(p, 4,
                    onto(4, Part::TopRight,
                         [](UnderArm* u) -> const eng::Sprite* {
                             for (int k = 0; k < 3; ++k)
                                 if (u->pimple(k)->getScaleX() > 0.99f) return u->pimple(k);
                             return nullptr;
                         }),
                    popped);
        },
        8);
}

// the sponge on both dirty spots
void scrubSpots(Plan& plan) {
    auto scrubbed = [] {
        UnderArm* u = scene();
        return u && u->sponged(true) && u->sponged(false);
    };
    rounds(
        plan, [scrubbed] { return !scrubbed(); },
        [scrubbed](Plan& p) {
            useTool(p, 5,
                    onto(5, Part::Centre,
                         [](UnderArm* u) -> const eng::Sprite* {
                             for (int k = 0; k < 2; ++k)
                                 if (!u->sponged(k == 0)) return u->dust(k);
                             return nullptr;
                         }),
                    scrubbed);
        },
        6);
}

// the arm mask: the brush's tip (its top right) over every spot of both arms
void paintArmMask(Plan& plan) {
    auto painted = [] { return !stageBelow(&UnderArm::maskLeft, 62); };
    rounds(
        plan, [painted] { return !painted(); },
        [painted](Plan& p) {
            useTool(p, 6,
                    through(6, Part::TopRight,
                            [](UnderArm* u) {
                                std::vector<const eng::Sprite*> pts;
                                for (int i = 0; i < UnderArm::kMarkers; ++i)
                                    if (!u->markerCovered(i)) pts.push_back(u->marker(i));
                                return pts;
                            }),
                    painted, 6.0f);
        },
        6);
}

// the shower over both masks
void rinseMasks(Plan& plan) {
    auto washed = [] {
        UnderArm* u = scene();
        return u && u->maskLeft() == 63 && u->maskRight() == 63;
    };
    rounds(
        plan, [washed] { return !washed(); },
        [washed](Plan& p) {
            useShower(p,
                      toolOnto(shower, Part::Top,
                               []() -> std::optional<Vec2> {
                                   UnderArm* u = scene();
                                   if (!u) return std::nullopt;
                                   if (u->maskLeft() == 62) return *seen(u->mask(true)) + kAboveWater;
                                   if (u->maskRight() == 62) return *seen(u->mask(false)) + kAboveWater;
                                   return std::nullopt;
                               }),
                      washed);
        },
        6);
}

// the deodorant held on one armpit at a time
void sprayDeodorant(Plan& plan) {
    auto sprayed = [] {
        UnderArm* u = scene();
        return u && u->sprayed(true) && u->sprayed(false);
    };
    rounds(
        plan, [sprayed] { return !sprayed(); },
        [sprayed](Plan& p) {
            useTool(p, 7,
                    onto(7, Part::Centre,
                         [](UnderArm* u) -> const eng::Sprite* {
                             if (!u->sprayed(true)) return u->odour(true);
                             if (!u->sprayed(false)) return u->odour(false);
                             return nullptr;
                         }),
                    sprayed);
        },
        6);
}

void underarmScript(Plan& plan) {
    soapBubbles(plan);
    rinseBubbles(plan);
    dryDrops(plan);
    shaveLines(plan);
    pickPimples(plan);
    scrubSpots(plan);
    paintArmMask(plan);
    rinseMasks(plan);
    sprayDeodorant(plan);
}

}  // namespace
}  // namespace underarm_play

void addUnderArmScript() {
    if (!hasLevelScript(6)) setLevelScript(6, underarm_play::underarmScript);
}

}  // namespace autoplay
