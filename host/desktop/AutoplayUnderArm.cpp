// Autoplay of the underarm treatment: from the soap to the Done and Paint buttons. Every touch
// lands where a player would put the finger: on the pulsing icon or shower head, then where the
// held tool's tip meets its target on the princess.
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "host/desktop/Autoplay.h"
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
Vec2 world(UnderArm* u, Vec2 scenePoint) { return u->convertToWorldSpace(scenePoint); }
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
    UnderArm* u = scene();
    return world(u, centre(u, u->icon(tool)));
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
    UnderArm* u = scene();
    return world(u, u->showerHead()->getPosition());
}

// Stays on the point `pick` gives (recomputed every frame; targets may move). A still finger
// still trembles, so every frame carries a move.
Target onto(std::function<std::optional<Vec2>(UnderArm*)> pick) {
    return [pick = std::move(pick)](Vec2) -> std::optional<Vec2> {
        UnderArm* u = scene();
        if (!u) return std::nullopt;
        auto p = pick(u);
        if (!p) return std::nullopt;
        return world(u, *p);
    };
}

// Goes through `points` (scene space, finger positions) in order, then starts over.
Target through(std::function<std::vector<Vec2>(UnderArm*)> points) {
    auto index = std::make_shared<size_t>(0);
    return [points = std::move(points), index](Vec2 finger) -> std::optional<Vec2> {
        UnderArm* u = scene();
        if (!u) return std::nullopt;
        std::vector<Vec2> list = points(u);
        if (list.empty()) return std::nullopt;
        if (*index >= list.size()) *index = 0;
        Vec2 target = world(u, list[*index]);
        if (target.distance(finger) < 1.0f) {
            *index = (*index + 1) % list.size();
            target = world(u, list[*index]);
        }
        return target;
    };
}

// Rounds of a step: each ends once the scene takes touches again.
void rounds(Plan& plan, std::function<bool()> condition, std::function<void(Plan&)> body, int count = 16) {
    plan.loop(std::move(condition),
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
    plan.drag(showerTouch, std::move(target),
              [finished] {
                  UnderArm* u = scene();
                  return finished() || !u || !u->showerHeld();
              },
              10.0f, 4000);
}

// The water lands this far from the finger.
const Vec2 kWater(-140, 130);

void underarmScript(Plan& plan) {
    // ---- soap on every bubble
    auto soaped = [] { return !stageBelow(&UnderArm::soapStage, 15); };
    rounds(plan, [soaped] { return !soaped(); }, [soaped](Plan& p) {
        useTool(p, 1, onto([](UnderArm* u) -> std::optional<Vec2> {
                    for (int i = 0; i < UnderArm::kBubbles; ++i)
                        if (u->bubble(i)->getOpacity() < 255) return centre(u, u->bubble(i)) - Vec2(5, 55);
                    return std::nullopt;
                }),
                soaped);
    });

    // ---- the shower over every bubble
    auto rinsed = [] { return !stageBelow(&UnderArm::soapStage, 16); };
    rounds(plan, [rinsed] { return !rinsed(); }, [rinsed](Plan& p) {
        useShower(p, onto([](UnderArm* u) -> std::optional<Vec2> {
                      for (int i = 0; i < UnderArm::kBubbles; ++i)
                          if (u->bubble(i)->getOpacity() > 0) return centre(u, u->bubble(i)) - kWater;
                      return std::nullopt;
                  }),
                  rinsed);
    }, 6);

    // ---- the towel over every drop
    auto dried = [] { return !stageBelow(&UnderArm::wipeCount, 18); };
    rounds(plan, [dried] { return !dried(); }, [dried](Plan& p) {
        useTool(p, 2, onto([](UnderArm* u) -> std::optional<Vec2> {
                    for (int i = 0; i < UnderArm::kDrops; ++i)
                        if (onStage(u, u->drop(i))) return centre(u, u->drop(i)) - Vec2(25, 165);
                    return std::nullopt;
                }),
                dried);
    }, 8);

    // ---- the razor: one downward stroke per line
    auto shaved = [] { return !stageBelow(&UnderArm::razorLeft, 5); };
    rounds(plan, [shaved] { return !shaved(); }, [shaved](Plan& p) {
        useTool(p, 3, through([](UnderArm* u) {
                    std::vector<Vec2> pts;
                    for (bool left : {true, false})
                        for (int i = 0; i < UnderArm::kRazorPoints; ++i)
                            pts.push_back(centre(u, u->razorPoint(left, i)) + Vec2(80, -95));
                    return pts;
                }),
                shaved, 3.0f);
    }, 6);

    // ---- the pimples, one pick each
    auto popped = [] { return !stageBelow(&UnderArm::pimplesRemoved, 3); };
    rounds(plan, [popped] { return !popped(); }, [popped](Plan& p) {
        useTool(p, 4, onto([](UnderArm* u) -> std::optional<Vec2> {
                    for (int k = 0; k < 3; ++k)
                        if (u->pimple(k)->getScaleX() > 0.99f) return centre(u, u->pimple(k)) - Vec2(77.5f, 112.5f);
                    return std::nullopt;
                }),
                popped);
    }, 8);

    // ---- the sponge on both dirty spots
    auto scrubbed = [] {
        UnderArm* u = scene();
        return u && u->sponged(true) && u->sponged(false);
    };
    rounds(plan, [scrubbed] { return !scrubbed(); }, [scrubbed](Plan& p) {
        useTool(p, 5, onto([](UnderArm* u) -> std::optional<Vec2> {
                    for (int k = 0; k < 2; ++k)
                        if (!u->sponged(k == 0)) return centre(u, u->dust(k)) - Vec2(5, 55);
                    return std::nullopt;
                }),
                scrubbed);
    }, 6);

    // ---- the arm mask over every marker
    auto painted = [] { return !stageBelow(&UnderArm::maskLeft, 62); };
    rounds(plan, [painted] { return !painted(); }, [painted](Plan& p) {
        useTool(p, 6, through([](UnderArm* u) {
                    std::vector<Vec2> pts;
                    for (int i = 0; i < UnderArm::kMarkers; ++i)
                        if (!u->markerCovered(i)) pts.push_back(centre(u, u->marker(i)) - Vec2(115, 143));
                    return pts;
                }),
                painted, 6.0f);
    }, 6);

    // ---- the shower over both masks
    auto washed = [] {
        UnderArm* u = scene();
        return u && u->maskLeft() == 63 && u->maskRight() == 63;
    };
    rounds(plan, [washed] { return !washed(); }, [washed](Plan& p) {
        useShower(p, onto([](UnderArm* u) -> std::optional<Vec2> {
                      if (u->maskLeft() == 62) return centre(u, u->mask(true)) - kWater;
                      if (u->maskRight() == 62) return centre(u, u->mask(false)) - kWater;
                      return std::nullopt;
                  }),
                  washed);
    }, 6);

    // ---- the deodorant, one armpit at a time
    auto sprayed = [] {
        UnderArm* u = scene();
        return u && u->sprayed(true) && u->sprayed(false);
    };
    rounds(plan, [sprayed] { return !sprayed(); }, [sprayed](Plan& p) {
        useTool(p, 7, onto([](UnderArm* u) -> std::optional<Vec2> {
                    if (!u->sprayed(true)) return Vec2(205, 390);
                    if (!u->sprayed(false)) return Vec2(528, 387);
                    return std::nullopt;
                }),
                sprayed);
    }, 6);
}

}  // namespace
}  // namespace underarm_play

void addUnderArmScript() {
    if (!hasLevelScript(6)) setLevelScript(6, underarm_play::underarmScript);
}

}  // namespace autoplay
