// Autoplay of the face treatment: from the first tool to the Done and Paint buttons. Every
// touch lands where the player would put the finger: on the pulsing icon, then where the
// held tool's tip meets its target on the face.
#include <optional>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "treatments/face/Face_Spa.h"

namespace autoplay {

using eng::Vec2;

namespace {

Face_Spa* face() { return dynamic_cast<Face_Spa*>(runningLayer("Face_Spa")); }
bool ready(Face_Spa* f) { return f && f->isTouchEnabled(); }
bool held() { return ready(face()); }

// Centre of a node's box, in the scene layer's space.
Vec2 sceneCentre(Face_Spa* f, const eng::Node* n) { return f->convertToNodeSpace(worldCentre(n)); }
bool onStage(Face_Spa* f, const eng::Node* n) {
    Vec2 c = sceneCentre(f, n);
    return n->isVisible() && c.x > -200 && c.x < 1000 && c.y > -400 && c.y < 1400;
}
std::optional<Vec2> world(Face_Spa* f, Vec2 scenePoint) { return f->convertToWorldSpace(scenePoint); }

// The finger on the icon as drawn.
std::optional<Vec2> iconTouch(int tool) {
    Face_Spa* f = face();
    if (!ready(f)) return std::nullopt;
    eng::Sprite* icon = f->icon(tool);
    if (!icon || !icon->isVisible() || icon->getOpacity() != 255) return std::nullopt;
    return drawnPoint(icon);
}

bool pickable(int tool) {
    Face_Spa* f = face();
    if (!ready(f)) return false;
    eng::Sprite* icon = f->icon(tool);
    return icon->isVisible() && icon->getOpacity() == 255 && icon->getPosition() == f->iconHome(tool);
}

// The shower head has settled at its place.
bool showerWaiting() {
    Face_Spa* f = face();
    if (!ready(f) || !f->showerOnScreen() || f->showerHeld()) return false;
    return f->showerHead()->getPosition().distance(Vec2(650, 46)) < 0.5f;
}

std::optional<Vec2> showerTouch() {
    Face_Spa* f = face();
    if (!showerWaiting()) return std::nullopt;
    // by its head as drawn: the top of the standing shower, a little inside
    auto head = drawnPeak(f->showerHead());
    if (!head) return std::nullopt;
    return *head - Vec2(0, 12);
}

// Goes through `points` (scene space, finger positions) in order, then starts over.
Target through(std::function<std::vector<Vec2>(Face_Spa*)> points) {
    auto index = std::make_shared<size_t>(0);
    return [points = std::move(points), index](Vec2 finger) -> std::optional<Vec2> {
        Face_Spa* f = face();
        if (!f) return std::nullopt;
        std::vector<Vec2> list = points(f);
        if (list.empty()) return std::nullopt;
        if (*index >= list.size()) *index = 0;
        Vec2 target = *world(f, list[*index]);
        if (target.distance(finger) < 1.0f) {
            *index = (*index + 1) % list.size();
            target = *world(f, list[*index]);
        }
        return target;
    };
}

// Stays on the first point `pick` gives (recomputed every frame; targets may move).
Target onto(std::function<std::optional<Vec2>(Face_Spa*)> pick) {
    return [pick = std::move(pick)](Vec2) -> std::optional<Vec2> {
        Face_Spa* f = face();
        if (!f) return std::nullopt;
        auto p = pick(f);
        if (!p) return std::nullopt;
        return world(f, *p);
    };
}

// Rounds of a step: each round ends once the scene takes touches again, so the test of the
// next round sees the scene settled.
void loopRounds(Plan& plan, std::function<bool()> condition, std::function<void(Plan&)> body, int rounds = 16) {
    plan.loop(
        std::move(condition),
        [body = std::move(body)](Plan& p) {
            body(p);
            p.wait(held);
        },
        rounds);
}

// Where the held shower's head (its top as drawn) goes from what its water rinses.
const Vec2 kHeadAboveWater(-60, 60);

// Foam groups by dust spot (0-based): the bubble whose box decides the hit.
constexpr int kAnchorOfSpot[4] = {4, 0, 15, 6};

// face wash: one stroke per dust spot
void washFace(Plan& plan) {
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->foamStage() != 21;
        },
        [](Plan& p) {
            p.wait([] { return pickable(1); });
            p.drag([] { return iconTouch(1); }, onto([](Face_Spa* f) -> std::optional<Vec2> {
                       for (int s = 0; s < 4; ++s)
                           if (f->dustSpot(s)->isVisible())
                               return sceneCentre(f, f->bubble(kAnchorOfSpot[s])) - Vec2(50, 200);
                       return std::nullopt;
                   }),
                   [] { return !held(); });
        });
}

// shower: the jet over every bubble until the foam is gone
void showerFoam(Plan& plan) {
    auto rinseFoam = [](Plan& p) {
        p.wait(showerWaiting);
        p.drag(
            showerTouch,
            // the water falls from the head just left of what it rinses: the head's top goes
            // a little up and left of each bubble as drawn
            [](Vec2 finger) -> std::optional<Vec2> {
                Face_Spa* f = face();
                if (!f) return std::nullopt;
                const auto head = drawnPeak(f->showerHead());
                for (int i = 0; i < Face_Spa::kBubbles; ++i) {
                    eng::Sprite* b = f->bubble(i);
                    if (!b->isVisible() || b->getOpacity() == 0) continue;
                    const auto at = drawnPoint(b);
                    if (!head || !at) return finger;
                    return finger + (*at + kHeadAboveWater - *head);
                }
                return std::nullopt;
            },
            [] {
                Face_Spa* f = face();
                return !f || !f->showerHeld();
            },
            12.0f, 4000);
    };
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->rinseCount() < 19;
        },
        rinseFoam, 4);
}

// towel: every drop
void dryFace(Plan& plan) {
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->wipeCount() < 17;
        },
        [](Plan& p) {
            p.wait([] { return pickable(2); });
            p.drag([] { return iconTouch(2); }, onto([](Face_Spa* f) -> std::optional<Vec2> {
                       for (int i = 0; i < Face_Spa::kDrops; ++i)
                           if (onStage(f, f->drop(i))) return sceneCentre(f, f->drop(i)) - Vec2(2.5f, 102.5f);
                       return std::nullopt;
                   }),
                   [] { return !held(); }, 12.0f, 3000);
        },
        6);
}

// pimples, one stroke
void squeezePimples(Plan& plan) {
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->pimplesRemoved() < 5;
        },
        [](Plan& p) {
            p.wait([] { return pickable(3); });
            p.drag([] { return iconTouch(3); }, onto([](Face_Spa* f) -> std::optional<Vec2> {
                       for (int k = 0; k < 4; ++k)
                           if (f->pimple(k)->isVisible()) return sceneCentre(f, f->pimple(k)) - Vec2(1, 151);
                       return std::nullopt;
                   }),
                   [] { return !held(); });
        },
        6);
}

// marks, one pick each
void pickMarks(Plan& plan) {
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->markStage() < 4;
        },
        [](Plan& p) {
            p.wait([] { return pickable(4); });
            p.drag([] { return iconTouch(4); }, onto([](Face_Spa* f) -> std::optional<Vec2> {
                       for (int k = 0; k < 4; ++k)
                           if (onStage(f, f->pimpleMark(k)) && f->pimpleMark(k)->getOpacity() == 255)
                               return sceneCentre(f, f->pimpleMark(k)) - Vec2(2.5f, 132.5f);
                       return std::nullopt;
                   }),
                   [] { return !held(); });
        },
        8);
}

// dark circles, left then right
void lightenDarkCircles(Plan& plan) {
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->noseStage() < 2;
        },
        [](Plan& p) {
            p.wait([] { return pickable(5) || (face() && face()->noseStage() >= 2); });
            p.drag([] { return iconTouch(5); }, onto([](Face_Spa* f) -> std::optional<Vec2> {
                       for (eng::Sprite* c : {f->darkCircleLeft(), f->darkCircleRight()})
                           if (c->isVisible() && c->getOpacity() == 255) return sceneCentre(f, c) - Vec2(2.5f, 152.5f);
                       return std::nullopt;
                   }),
                   [] { return !held(); });
        },
        6);
}

// nose strip on, then off with a tap
void noseStrip(Plan& plan) {
    plan.wait([] { return pickable(6); });
    plan.drag([] { return iconTouch(6); }, onto([](Face_Spa* f) -> std::optional<Vec2> {
                  // the strip's middle over the blackheads
                  eng::Sprite* nose = findSprite(f->characterLayer(), "ph3_charNose_Injury.png");
                  if (!nose) return std::nullopt;
                  return sceneCentre(f, nose) - Vec2(5, 99);
              }),
              [] { return !held(); });
    plan.tap([]() -> std::optional<Vec2> {
        Face_Spa* f = face();
        if (!ready(f) || f->noseStage() != 3) return std::nullopt;
        return worldCentre(f->noseStrip());
    });
}

// the two masks, each painted over every marker, then rinsed
void paintAndRinseMasks(Plan& plan) {
    auto paint = [](int tool) {
        return [tool](Plan& p) {
            p.wait([tool] { return pickable(tool); });
            p.drag([tool] { return iconTouch(tool); }, through([](Face_Spa* f) {
                       std::vector<Vec2> pts;
                       for (int i = 0; i < Face_Spa::kMarkers; ++i)
                           pts.push_back(sceneCentre(f, f->marker(i)) + Vec2(105, -125));
                       return pts;
                   }),
                   [tool] {
                       Face_Spa* f = face();
                       return !ready(f) || f->icon(tool)->getOpacity() != 255;
                   },
                   8.0f, 4000);
        };
    };
    auto rinseMask = [](int nextTool) {
        return [nextTool](Plan& p) {
            p.wait(showerWaiting);
            // the head's top over the mask, spot after spot, as for the foam
            auto index = std::make_shared<int>(0);
            p.drag(
                showerTouch,
                [index](Vec2 finger) -> std::optional<Vec2> {
                    Face_Spa* f = face();
                    if (!f) return std::nullopt;
                    std::vector<const eng::Sprite*> left;
                    for (int i = 0; i < Face_Spa::kMarkers; ++i)
                        if (f->marker(i)->getOpacity() == 255) left.push_back(f->marker(i));
                    if (left.empty()) return std::nullopt;
                    const auto head = drawnPeak(f->showerHead());
                    if (!head) return finger;
                    *index %= int(left.size());
                    Vec2 to = worldCentre(left[size_t(*index)]) + kHeadAboveWater;
                    if (to.distance(*head) < 1.0f) {
                        *index = (*index + 1) % int(left.size());
                        to = worldCentre(left[size_t(*index)]) + kHeadAboveWater;
                    }
                    return finger + (to - *head);
                },
                [nextTool] {
                    Face_Spa* f = face();
                    return !f || !f->showerHeld() || f->icon(nextTool)->getOpacity() == 255;
                },
                12.0f, 3000);
        };
    };
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->greenCoverage() < 34;
        },
        paint(7), 4);
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->greenCoverage() < 35;
        },
        rinseMask(8), 4);
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->yellowCoverage() < 34;
        },
        paint(8), 4);
    loopRounds(
        plan,
        [] {
            Face_Spa* f = face();
            return f && f->yellowCoverage() < 35;
        },
        rinseMask(9), 4);
}

// cream: put a dab with the tube, spread it with a bare finger; five times
void spreadCream(Plan& plan) {
    auto spread = std::make_shared<std::array<bool, 5>>();
    spread->fill(false);
    loopRounds(
        plan,
        [spread] {
            Face_Spa* f = face();
            return f && f->perfumeStage() < 5 && f->dabsPut() < 7;
        },
        [spread](Plan& p) {
            p.wait([] {
                Face_Spa* f = face();
                return pickable(9) || (ready(f) && f->dabWaiting());
            });
            p.drag([] { return iconTouch(9); }, onto([spread](Face_Spa* f) -> std::optional<Vec2> {
                       for (int k = 0; k < 5; ++k)
                           if (!(*spread)[size_t(k)]) return sceneCentre(f, f->dab(k)) + Vec2(117.5f, -72.5f);
                       return std::nullopt;
                   }),
                   [] {
                       Face_Spa* f = face();
                       return !ready(f) || f->dabWaiting();
                   });
            p.wait([] {
                Face_Spa* f = face();
                return ready(f) && f->dabWaiting();
            });
            p.drag(
                []() -> std::optional<Vec2> {
                    Face_Spa* f = face();
                    for (int k = 0; k < 5; ++k)
                        if (f && f->dab(k)->getOpacity() > 0) return worldCentre(f->dab(k));
                    return std::nullopt;
                },
                [spread](Vec2 finger) -> std::optional<Vec2> {
                    Face_Spa* f = face();
                    if (!f) return std::nullopt;
                    for (int k = 0; k < 5; ++k)
                        if (f->dab(k)->getOpacity() > 0) {
                            (*spread)[size_t(k)] = true;
                            Vec2 c = worldCentre(f->dab(k));
                            return c + Vec2(finger.x > c.x ? -3.0f : 3.0f, 0);  // rub across it
                        }
                    return std::nullopt;
                },
                [] {
                    Face_Spa* f = face();
                    return !f || !f->dabWaiting();
                });
        },
        8);
}

// perfume at the neck
void sprayPerfume(Plan& plan) {
    plan.wait([] { return pickable(10); });
    plan.drag([] { return iconTouch(10); }, onto([](Face_Spa*) -> std::optional<Vec2> { return Vec2(488, 335); }),
              [] { return !held(); });
}

void faceScript(Plan& plan) {
    washFace(plan);
    showerFoam(plan);
    dryFace(plan);
    squeezePimples(plan);
    pickMarks(plan);
    lightenDarkCircles(plan);
    noseStrip(plan);
    paintAndRinseMasks(plan);
    spreadCream(plan);
    sprayPerfume(plan);
}

}  // namespace

void addFaceScript() {
    if (!hasLevelScript(3)) setLevelScript(3, faceScript);
}

}  // namespace autoplay
