// Fingertips, not pixels, in every level: each level is played through by the autoplay, and
// while a tool is held its targets are measured as the scene tests them. Every reach test the
// scene makes is watched; a target's finger window is every finger position at which the tool's
// working part meets it with the fingertip the scene gave it (tried an eighth of a unit apart
// along each way), in design units as the screen shows them: under 48 x 48 fails, and so does a
// target the scene never tests with a fingertip's reach. Each target must show while its step
// lasts: the screen drawn with and without its picture must differ where it reacts (a picture
// with no pixels, or one hidden behind another, fails). Every hint arrow shown on the way must
// point at a place that reacts: its tip lies on, or within half a fingertip of, a live reacting
// area. The table of windows is printed. The measure itself is checked on a tip shrunk to a
// point over the targets as drawn, which it must find too small.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Language.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "autoplay/Autoplay.h"
#include "app/Screens.h"
#include "support/Harness.h"
#include "treatments/back/phase_2.h"
#include "treatments/common/HintAnimation.h"
#include "treatments/common/Reprompt.h"
#include "treatments/common/TreatmentScene.h"
#include "treatments/face/Face_Spa.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/hands/phase_5_handSpa.h"
#include "treatments/legs/Phase_1_legView.h"
#include "treatments/support/TouchMap.h"
#include "treatments/underarm/UnderArm.h"

using eng::Rect;
using eng::Size;
using eng::Vec2;
using treatment::TreatmentLayer;

namespace {

struct Target {
    Rect box;                                   // as the scene tests it, in its layer's space
    const eng::Sprite* drawn;                   // what the child sees for it
    std::vector<const eng::Sprite*> also = {};  // with these, when they show it together
};

struct Group {
    int level;
    const char* name;
    int tool;  // measured while this tool is held
    // the tool's working part, for the finger where it is now (layer space); a window's size
    // does not depend on where the finger is, so the test moves this box about
    std::function<Rect(eng::Layer*)> reach;
    std::function<std::vector<Target>(eng::Layer*)> targets;
};

// ---- reading the scenes

template <class S>
S* as(eng::Layer* l) {
    return dynamic_cast<S*>(l);
}

// The tool the child holds now in `level`'s scene (0: none).
int heldTool(int level, eng::Layer* l) {
    switch (level) {
    case 1: return as<Phase_1_legView>(l)->toolHeld() ? as<Phase_1_legView>(l)->currentTool() : 0;
    case 2: return as<phase_2>(l)->toolHeld() ? as<phase_2>(l)->currentTool() : 0;
    case 3: return as<Face_Spa>(l)->selectedTool();
    case 4: return as<Leg_Spa>(l)->currentTool();
    case 5: return as<phase_5_handSpa>(l)->toolHeld() ? as<phase_5_handSpa>(l)->currentTool() : 0;
    case 6: return as<UnderArm>(l)->selectedTool();
    default: return 0;
    }
}

template <class S, int N>
std::function<std::vector<Target>(eng::Layer*)> spritesOf(eng::Sprite* (S::*get)(int) const) {
    return [get](eng::Layer* l) {
        std::vector<Target> out;
        for (int i = 0; i < N; ++i)
            if (eng::Sprite* sp = (as<S>(l)->*get)(i)) out.push_back({sp->getBoundingBox(), sp});
        return out;
    };
}

// Live rub targets, each seen as the picture `drawn(i)`.
std::vector<Target> rubTargets(const treatment::RubTargets& t, Size size,
                               const std::function<eng::Sprite*(int)>& drawn) {
    std::vector<Target> out;
    for (size_t i = 0; i < t.size(); ++i) out.push_back({Rect(t.point(i), size), drawn(int(i))});  // done: parked
    return out;
}

template <class S>
std::function<Rect(eng::Layer*)> reachOf(int tool) {
    return [tool](eng::Layer* l) { return as<S>(l)->toolReach(tool, Vec2()); };
}
std::function<Rect(eng::Layer*)> backReach(int tool) {
    return [tool](eng::Layer* l) { return as<phase_2>(l)->toolReach(tool); };
}

// Pictures 0..N-1 of `get`.
template <int N>
std::vector<const eng::Sprite*> allOf(const std::function<eng::Sprite*(int)>& get) {
    std::vector<const eng::Sprite*> out;
    for (int i = 0; i < N; ++i) out.push_back(get(i));
    return out;
}

// The underarm mask a marker lies on (the nearer one).
eng::Sprite* maskUnder(UnderArm* s, int marker) {
    const Vec2 at = s->marker(marker)->getPosition();
    return (s->mask(true)->getPosition() - at).length() < (s->mask(false)->getPosition() - at).length()
               ? s->mask(true)
               : s->mask(false);
}

const std::vector<Group>& groups() {
    using L = Phase_1_legView;
    using B = phase_2;
    using F = Face_Spa;
    using P = Leg_Spa;
    using H = phase_5_handSpa;
    using U = UnderArm;
    static const Size k50(50, 50);
    static const std::vector<Group> all = {
        {1, "legs soap on the foam", 1, reachOf<L>(1),
         [](eng::Layer* l) {
             return rubTargets(as<L>(l)->foamPoints(), k50, [l](int i) { return as<L>(l)->bubble(i); });
         }},
        {1, "legs towel on the drops", 2, reachOf<L>(2),
         [](eng::Layer* l) {
             return rubTargets(as<L>(l)->dropPoints(), k50, [l](int i) { return as<L>(l)->drop(i); });
         }},
        {1, "legs plucker on the hairs", 3, reachOf<L>(3), spritesOf<L, 5>(&L::ingrownHair)},
        {1, "legs wax on the hairs", 4, reachOf<L>(4),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int i = 0; i < 4; ++i)
                 out.push_back({Rect(as<L>(l)->waxPoint(i), k50), as<L>(l)->legHair(0),
                                allOf<12>([l](int k) { return as<L>(l)->legHair(k); })});
             return out;
         }},
        {1, "legs ointment on the cuts", 5, reachOf<L>(5), spritesOf<L, 7>(&L::cut)},
        {1, "legs bandage on the grazes", 6, reachOf<L>(6), spritesOf<L, 3>(&L::graze)},
        {1, "legs mask brush on the leg", 7, [](eng::Layer* l) { return as<L>(l)->eraser()->getBoundingBox(); },
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int i = 0; i < L::kChecks; ++i)
                 out.push_back({as<L>(l)->checkPoint(i)->getBoundingBox(), as<L>(l)->legMask()});
             return out;
         }},
        {1, "legs spray on its spots", 8, reachOf<L>(8),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int i = 0; i < 4; ++i) out.push_back({as<L>(l)->spraySpot(i)->getBoundingBox(), as<L>(l)->leg()});
             return out;
         }},
        {2, "back sponge on the foam", 1, backReach(1),
         [](eng::Layer* l) {
             return rubTargets(as<B>(l)->foamTargets(), k50, [l](int) { return as<B>(l)->character(); });
         }},
        {2, "back towel on the drops", 3, backReach(3),
         [](eng::Layer* l) {
             return rubTargets(as<B>(l)->dropTargets(), k50, [l](int i) { return as<B>(l)->drop(i); });
         }},
        {2, "back wax on the hairs", 4, backReach(4),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int k = 0; k < B::kWax; ++k)
                 out.push_back(
                     {as<B>(l)->hair(B::hairOfStrip(k))->getBoundingBox(), as<B>(l)->hair(B::hairOfStrip(k))});
             return out;
         }},
        {2, "back presser on the pimples", 5, backReach(5), spritesOf<B, B::kPimples>(&B::pimple)},
        {2, "back lamp on the red patch", 6, backReach(6),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int k = 0; k < 2; ++k) out.push_back({as<B>(l)->laserSpot(k)->getBoundingBox(), as<B>(l)->redArea()});
             return out;
         }},
        {2, "back oil on the back", 8, backReach(8),
         [](eng::Layer* l) {
             return std::vector<Target>{{Rect(242, 397, 70, 70), as<B>(l)->character()}};
         }},
        {3, "face towel on the drops", 2, reachOf<F>(2), spritesOf<F, F::kDrops>(&F::drop)},
        {3, "face presser on the pimples", 3, reachOf<F>(3), spritesOf<F, 4>(&F::pimple)},
        {3, "face cream on the marks", 4, reachOf<F>(4), spritesOf<F, 4>(&F::pimpleMark)},
        {3, "face nose strip on its spot", 6, reachOf<F>(6),
         [](eng::Layer* l) {
             return std::vector<Target>{{Rect(381, 417, 10, 10), as<F>(l)->blackheads()}};
         }},
        {3, "face pads on the dark circles", 5, reachOf<F>(5),
         [](eng::Layer* l) {
             return std::vector<Target>{{as<F>(l)->darkCircleLeft()->getBoundingBox(), as<F>(l)->darkCircleLeft()},
                                        {as<F>(l)->darkCircleRight()->getBoundingBox(), as<F>(l)->darkCircleRight()}};
         }},
        {3, "face cream tube on the dabs", 9, reachOf<F>(9), spritesOf<F, 5>(&F::dab)},
        {3, "face green mask on the face", 7, reachOf<F>(7),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int i = 0; i < F::kMarkers; ++i)
                 out.push_back({as<F>(l)->marker(i)->getBoundingBox(), as<F>(l)->mask()});
             return out;
         }},
        {3, "face yellow mask on the face", 8, reachOf<F>(8),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int i = 0; i < F::kMarkers; ++i)
                 out.push_back({as<F>(l)->marker(i)->getBoundingBox(), as<F>(l)->mask()});
             return out;
         }},
        {4, "feet soap on the dirt", 1, reachOf<P>(1),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int k = 0; k < P::kSpots; ++k)
                 out.push_back({as<P>(l)->soapSpot(k)->getBoundingBox(), as<P>(l)->dirt(0), {as<P>(l)->dirt(1)}});
             return out;
         }},
        {4, "feet cutter on the long nails", 3, reachOf<P>(3), spritesOf<P, 4>(&P::longNail)},
        {4, "feet remover on the painted nails", 4, reachOf<P>(4),
         [](eng::Layer* l) {
             auto v = spritesOf<P, 3>(&P::rightNail)(l);
             auto w = spritesOf<P, 3>(&P::leftNail)(l);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }},
        {4, "feet tweezer on the specks", 5, reachOf<P>(5), spritesOf<P, 4>(&P::speck)},
        {5, "hands sponge on the foam", 1, reachOf<H>(1),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int k = 0; k < H::kSpots; ++k) out.push_back({Rect(as<H>(l)->bubblePoint(k), k50), as<H>(l)->hand()});
             return out;
         }},
        {5, "hands cutter on the long nails", 4, reachOf<H>(4), spritesOf<H, 4>(&H::longNail)},
        {5, "hands remover on the old polish", 5, reachOf<H>(5), spritesOf<H, 4>(&H::oldPolish)},
        {5, "hands tweezer on the dead skin", 6, reachOf<H>(6), spritesOf<H, 4>(&H::deadSkin)},
        {5, "hands cream on the backs of the hands", 8, reachOf<H>(8),
         [](eng::Layer* l) {
             return std::vector<Target>{{Rect(290, 451, 50, 50), as<H>(l)->hand()},
                                        {Rect(581, 451, 50, 50), as<H>(l)->hand()}};
         }},
        {5, "hands brush on the nails", 7, reachOf<H>(7),
         [](eng::Layer* l) {
             auto v = spritesOf<H, 5>(&H::leftNail)(l);
             auto w = spritesOf<H, 5>(&H::rightNail)(l);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }},
        {6, "underarm soap on the bubbles", 1, reachOf<U>(1), spritesOf<U, U::kBubbles>(&U::bubble)},
        {6, "underarm towel on the drops", 2, reachOf<U>(2), spritesOf<U, U::kDrops>(&U::drop)},
        {6, "underarm razor along the hair", 3, reachOf<U>(3),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (bool left : {true, false})
                 for (int i = 0; i < U::kRazorPoints; ++i)
                     out.push_back({as<U>(l)->razorPoint(left, i)->getBoundingBox(), as<U>(l)->hair(left)});
             return out;
         }},
        {6, "underarm presser on the pimples", 4, reachOf<U>(4), spritesOf<U, 3>(&U::pimple)},
        {6, "underarm sponge on the dust", 5, reachOf<U>(5), spritesOf<U, 2>(&U::dust)},
        {6, "underarm mask brush on the arms", 6, reachOf<U>(6),
         [](eng::Layer* l) {
             std::vector<Target> out;
             for (int i = 0; i < U::kMarkers; ++i)
                 out.push_back({as<U>(l)->marker(i)->getBoundingBox(), maskUnder(as<U>(l), i)});
             return out;
         }},
        {6, "underarm spray on the odour", 7, reachOf<U>(7),
         [](eng::Layer* l) {
             return std::vector<Target>{{as<U>(l)->odour(true)->getBoundingBox(), as<U>(l)->odour(true)},
                                        {as<U>(l)->odour(false)->getBoundingBox(), as<U>(l)->odour(false)}};
         }},
    };
    return all;
}

// ---- measures

// The finger window of one target: the finger positions at which `meets` holds for the tool's
// part there, in the layer's units. The part and the target are boxes, so the window is one
// too: its width is found along the row through the finger position that puts the part's
// centre on the target's, its height along the column, an eighth of a unit apart.
Size fingerWindow(const Rect& target, const std::function<Rect(Vec2)>& part,
                  const std::function<bool(const Rect&, const Rect&)>& meets) {
    const Rect atZero = part(Vec2());
    const Vec2 aim(target.getMidX() - atZero.getMidX(), target.getMidY() - atZero.getMidY());
    constexpr float kStep = 0.125f;
    auto extent = [&](Vec2 along) {
        float lo = 1e9f, hi = -1e9f;
        for (float d = -150; d <= 150; d += kStep)
            if (meets(part(aim + along * d), target)) lo = std::min(lo, d), hi = std::max(hi, d);
        return hi < lo ? 0.0f : hi - lo + kStep;
    };
    return Size(extent(Vec2(1, 0)), extent(Vec2(0, 1)));
}

// One unit of `layer`, a way, on screen.
Size screenUnit(const eng::Node* layer) { return layer->getNodeToWorldTransform().applyToRect(Rect(0, 0, 1, 1)).size; }

float distanceTo(const Rect& r, Vec2 p) {
    const float dx = std::max({r.getMinX() - p.x, 0.0f, p.x - r.getMaxX()});
    const float dy = std::max({r.getMinY() - p.y, 0.0f, p.y - r.getMaxY()});
    return std::hypot(dx, dy);
}

bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The running scene drawn whole, as the screen shows it.
class Screen {
public:
    const std::vector<uint32_t>& draw() {
        eng::Director& d = eng::Director::getInstance();
        const eng::Viewport v = d.getViewport();
        const size_t n = size_t(v.frameWidth()) * size_t(v.frameHeight());
        if (!m_target) {
            m_target = eng::Texture::createWithPixels(v.frameWidth(), v.frameHeight(), std::vector<uint32_t>(n));
            m_renderer = eng::createPixmanRenderer(m_target.get());
        }
        m_renderer->setClip(nullptr);
        m_renderer->clear(eng::Color4F{0, 0, 0, 1});
        if (eng::Scene* s = d.getRunningScene()) s->visit(*m_renderer, v.designToTarget(), 255);
        m_pixels.assign(m_target->data(), m_target->data() + n);
        return m_pixels;
    }
    int width() const { return m_target ? m_target->getPixelsWide() : 0; }
    int height() const { return m_target ? m_target->getPixelsHigh() : 0; }

private:
    eng::RefPtr<eng::Texture> m_target;
    std::unique_ptr<eng::Renderer> m_renderer;
    std::vector<uint32_t> m_pixels;
};

// Pixels that differ between two drawings inside `area` (world = design units; the harness
// draws at the design size, rows top to bottom).
int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int h, const Rect& area) {
    const int x0 = std::max(0, int(std::floor(area.getMinX()))), x1 = std::min(w, int(std::ceil(area.getMaxX())));
    const int y0 = std::max(0, int(std::floor(h - area.getMaxY()))),
              y1 = std::min(h, int(std::ceil(h - area.getMinY())));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a[size_t(y) * size_t(w) + size_t(x)] != b[size_t(y) * size_t(w) + size_t(x)];
    return n;
}

struct Row {
    std::string group;
    int level = 0;
    size_t targets = 0;
    Size drawn{1e9f, 1e9f}, window{1e9f, 1e9f};  // the smallest seen
};

struct ArrowMiss {
    Vec2 tip;
    float distance;
    int heldTool;
};

// A level in a language: the hint boards and the lines' lengths are each language's own.
struct PlayCase {
    int level;
    std::string language;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << "level " << c.level << " in " << c.language; }

class FingerWindowTest : public gdtest::HarnessTest, public ::testing::WithParamInterface<PlayCase> {
protected:
    void TearDown() override { resetGameLanguageForTests(); }

    TreatmentLayer* open(int level) {
        resetGlobals();
        My_ScreenSize = Size(768, 1024);
        Which_level = level;
        h.run(createTreatmentScene(level));
        return dynamic_cast<TreatmentLayer*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
    }

    // A target's reacting area on screen (null when it is done with and parked).
    static std::optional<Rect> reactingArea(const Group& g, TreatmentLayer* layer, const Target& t) {
        const Rect area =
            touchmap::worldRect(layer, treatment::fingerReach(t.box, g.reach(layer), layer->fingerWindowHere()));
        if (!area.intersectsRect(Rect(0, 0, 768, 1024))) return std::nullopt;
        return area;
    }

    // What the scene tested as it played: each target as drawn, with the fingertip it gave it.
    static std::map<std::array<long, 4>, Size>& tested() {
        static std::map<std::array<long, 4>, Size> seen;
        return seen;
    }
    static std::array<long, 4> key(const Rect& r) {
        auto at = [](float v) { return std::lround(v * 64); };
        return {at(r.origin.x), at(r.origin.y), at(r.size.width), at(r.size.height)};
    }
    static void recordReach(const Rect&, const Rect& target, Size window) { tested()[key(target)] = window; }

    // The targets of a group and its tool's working part, as they were while the tool was held.
    struct Snapshot {
        const Group* group;
        Rect part;
        Size unit;
        std::vector<Rect> boxes;
    };

    // The finger window of every target of a snapshot, in screen units, with the fingertip the
    // scene itself gave it in its reach tests (a target it never tested that way fails).
    static void measureWindows(const Snapshot& s, Row& row) {
        auto partAt = [&](Vec2 p) { return Rect(s.part.origin + p, s.part.size); };
        for (const Rect& box : s.boxes) {
            ++row.targets;
            auto it = tested().find(key(box));
            if (it == tested().end()) {
                ADD_FAILURE() << s.group->name << ": the target at " << box.getMidX() << "," << box.getMidY()
                              << " was never tested with a fingertip's reach";
                continue;
            }
            const Size window = it->second;
            auto hits = [&](const Rect& tool, const Rect& target) {
                return treatment::sweptHit(tool, Vec2(), target, window);
            };
            const Size w = fingerWindow(box, partAt, hits);
            const Size onScreen(w.width * s.unit.width, w.height * s.unit.height);
            EXPECT_GE(onScreen.width, treatment::kFingerWindow - 0.25f) << s.group->name << " at " << box.getMidX();
            EXPECT_GE(onScreen.height, treatment::kFingerWindow - 0.25f) << s.group->name << " at " << box.getMidX();
            row.window = Size(std::min(row.window.width, onScreen.width), std::min(row.window.height, onScreen.height));
            const Size drawn(box.size.width * s.unit.width, box.size.height * s.unit.height);
            row.drawn = Size(std::min(row.drawn.width, drawn.width), std::min(row.drawn.height, drawn.height));
        }
    }

    // Whether target `t` shows now: its pictures, as its step shows them (their own blinking
    // aside), change what the screen shows where it reacts; the tool in the hand is set aside
    // (it moves on with the finger).
    bool shows(const Group& g, TreatmentLayer* layer, const Target& t) {
        const std::optional<Rect> area = reactingArea(g, layer, t);
        if (!area || !t.drawn) return false;
        std::vector<eng::Sprite*> probes{const_cast<eng::Sprite*>(t.drawn)};
        for (const eng::Sprite* s : t.also) probes.push_back(const_cast<eng::Sprite*>(s));
        std::vector<std::pair<bool, uint8_t>> was;
        for (eng::Sprite* p : probes) {
            was.emplace_back(p->isVisible(), p->getOpacity());
            p->setVisible(true);
            p->setOpacity(255);
        }
        std::vector<std::pair<eng::Sprite*, bool>> inHand;
        std::vector<touchmap::Reach> live;
        touchmap::collect(layer, live);
        for (const auto& r : live)
            if (!r.touch && r.drawn) {
                auto* tool = const_cast<eng::Sprite*>(r.drawn);
                inHand.emplace_back(tool, tool->isVisible());
                tool->setVisible(false);
            }
        const std::vector<uint32_t> with = m_screen.draw();
        for (eng::Sprite* p : probes) p->setVisible(false);
        const std::vector<uint32_t> without = m_screen.draw();
        for (size_t i = 0; i < probes.size(); ++i) {
            probes[i]->setVisible(was[i].first);
            probes[i]->setOpacity(was[i].second);
        }
        for (auto& [tool, visible] : inHand) tool->setVisible(visible);
        return differing(with, without, m_screen.width(), m_screen.height(), *area) > 0;
    }

    // Every shown hint arrow (the scene's and the re-prompt's), with its tip in world space.
    static std::vector<std::pair<const eng::Sprite*, Vec2>> arrows(TreatmentLayer* layer) {
        std::vector<const eng::Sprite*> all;
        for (int i = 0; i < 10; ++i)
            if (layer->hintHand(i)) all.push_back(layer->hintHand(i)->getArrow());
        if (layer->reprompt() && layer->reprompt()->arrow()) all.push_back(layer->reprompt()->arrow()->getArrow());
        if (auto* back = dynamic_cast<phase_2*>(layer)) {  // the back's own: to the plate, to rub the oil
            all.push_back(back->plateArrow());
            all.push_back(back->massageArrow());
        }
        std::vector<std::pair<const eng::Sprite*, Vec2>> out;
        for (const eng::Sprite* arrow : all) {
            if (!arrow || !shown(arrow) || arrow->getOpacity() < 128) continue;
            const Size unit = screenUnit(arrow);
            if (unit.width < 0.05f || unit.height < 0.05f) continue;  // shrunk away
            const Vec2 at = arrow->getPosition();
            if (std::abs(at.x) >= 5000 || std::abs(at.y) >= 5000) continue;  // parked
            // the picture points down, its tip at the middle of its bottom edge
            const Vec2 tip = arrow->getNodeToWorldTransform().apply(Vec2(arrow->getContentSize().width / 2, 0));
            out.emplace_back(arrow, tip);
        }
        return out;
    }

    // Plays `level` through, measuring each group the first time its tool has been held a
    // moment, and every arrow on the way against what reacts.
    void playAndMeasure(int level) {
        TreatmentLayer* layer = open(level);
        ASSERT_NE(layer, nullptr);
        autoplay::Plan plan;
        autoplay::levelScript(level)(plan);
        std::map<std::string, Row> rows;
        std::map<int, int> heldFor;  // tool: frames held in a row
        std::vector<ArrowMiss> misses;
        std::map<std::string, std::set<size_t>> unseen;  // group: targets not seen yet
        std::vector<Snapshot> snapshots;
        tested().clear();
        treatment::watchReaches(&recordReach);
        struct Unwatch {
            ~Unwatch() { treatment::watchReaches(nullptr); }
        } unwatch;
        const Rect screen(0, 0, 768, 1024);
        bool done = false;
        for (int frame = 0; frame < 60 * 240 && !done; ++frame) {
            plan.tick();
            h.step(1);
            const int held = heldTool(level, layer);
            for (auto& [tool, frames] : heldFor) {
                if (tool != held) frames = 0;
            }
            const int framesHeld = held ? ++heldFor[held] : 0;
            // a tool is measured once it has followed the finger a few frames (its step set up)
            if (framesHeld == 8)
                for (const Group& g : groups())
                    if (g.level == level && g.tool == held && !rows.count(g.name)) {
                        Row& row = rows[g.name];
                        row.group = g.name, row.level = level;
                        Snapshot snap{&g, g.reach(layer), screenUnit(layer), {}};
                        const std::vector<Target> targets = g.targets(layer);
                        for (size_t i = 0; i < targets.size(); ++i)
                            if (reactingArea(g, layer, targets[i])) {
                                unseen[g.name].insert(i);
                                snap.boxes.push_back(targets[i].box);
                            }
                        snapshots.push_back(snap);
                    }
            // Each target must show while its step lasts (a board or a tool may lie over it a
            // moment): the ones not seen yet are looked at again now and then.
            if (held && framesHeld >= 8 && (framesHeld - 8) % 20 == 0)
                for (const Group& g : groups()) {
                    if (g.level != level || g.tool != held || unseen[g.name].empty()) continue;
                    const std::vector<Target> targets = g.targets(layer);
                    for (auto it = unseen[g.name].begin(); it != unseen[g.name].end();) {
                        if (*it < targets.size() && shows(g, layer, targets[*it])) it = unseen[g.name].erase(it);
                        else ++it;
                    }
                }
            // the arrows, against every live reacting area: the targets of the tool held (or
            // of every tool when none is), the icons, grabs and buttons
            if (frame % 3 == 0) {
                const auto shownArrows = arrows(layer);
                const bool measuredTool = std::any_of(groups().begin(), groups().end(), [&](const Group& g) {
                    return g.level == level && g.tool == held;
                });
                // (an arrow for a tool with no group here is not judged, nor one while the scene
                // takes no touch: what it points at may be live only once touches are back)
                if (!shownArrows.empty() && (measuredTool || !held) && layer->isTouchEnabled()) {
                    std::vector<Rect> areas;
                    std::vector<touchmap::Reach> live;
                    touchmap::collect(layer, live);
                    for (const auto& r : live)
                        if (r.touch) areas.push_back(r.area);
                    if (auto* back = dynamic_cast<phase_2*>(layer)) {
                        // where the stones go on the plate (between two, the plate waits for the
                        // next), and the oil's rubbing spot
                        const bool plate = back->plateStone() >= 1 && back->plateStone() <= phase_2::kStones;
                        for (int k = 0; plate && k < phase_2::kStones; ++k)
                            areas.push_back(touchmap::worldRect(layer, Rect(back->platePoint(k), Size(70, 70))));
                        areas.push_back(touchmap::worldRect(layer, Rect(376, 404, 70, 70)));
                    }
                    for (const Group& g : groups()) {
                        if (g.level != level || (measuredTool && g.tool != held)) continue;
                        const Rect part = g.reach(layer);
                        for (const Target& t : g.targets(layer)) {
                            // with no tool in the hand, a target done with is gone from sight (or
                            // parked): nothing to point at (a held tool's own may show only as
                            // they are reached)
                            bool inSight = held || (t.drawn && shown(t.drawn) && t.drawn->getOpacity() > 0);
                            for (const eng::Sprite* s : t.also) inSight |= shown(s) && s->getOpacity() > 0;
                            const Rect a = touchmap::worldRect(
                                layer, treatment::fingerReach(t.box, part, layer->fingerWindowHere()));
                            if (inSight && a.intersectsRect(screen)) areas.push_back(a);
                        }
                    }
                    for (const auto& [hint, tip] : shownArrows) {
                        float nearest = 1e9f;
                        for (const Rect& a : areas) nearest = std::min(nearest, distanceTo(a, tip));
                        if (nearest > kArrowSlack) misses.push_back({tip, nearest, held});
                    }
                }
            }
            for (auto& e : h.events("milestone"))
                if (e.value("what", "") == "complete") done = true;
        }
        EXPECT_TRUE(done) << "the autoplay did not finish the level";
        treatment::watchReaches(nullptr);
        for (const Snapshot& snap : snapshots) measureWindows(snap, rows[snap.group->name]);
        for (const Group& g : groups()) {
            if (g.level != level || unseen[g.name].empty()) continue;
            std::string which;
            for (size_t i : unseen[g.name]) which += " " + std::to_string(i);
            ADD_FAILURE() << g.name << ": nothing to see where these targets react while the tool is held:" << which;
        }
        for (const Group& g : groups())
            if (g.level == level) {
                EXPECT_TRUE(rows.count(g.name)) << g.name << ": its tool was never held";
            }
        for (auto& [name, row] : rows)
            std::printf("%-5s level %d  %-36s %3zu targets  drawn (min) %3.0f x %-3.0f  window (min) %3.0f x %-3.0f\n",
                        GetParam().language.c_str(), row.level, name.c_str(), row.targets, row.drawn.width,
                        row.drawn.height, row.window.width, row.window.height);
        // one line per place an arrow missed at
        std::map<std::pair<int, int>, ArrowMiss> places;
        for (const ArrowMiss& m : misses) places.emplace(std::make_pair(int(m.tip.x), int(m.tip.y)), m);
        for (auto& [at, m] : places)
            ADD_FAILURE() << "a hint arrow points at " << at.first << "," << at.second << " (tool " << m.heldTool
                          << " held), " << m.distance << " units from anything that reacts";
    }

    static constexpr float kArrowSlack = 24.0f;  // half a fingertip
    Screen m_screen;
};

TEST_P(FingerWindowTest, EveryTargetOffersAFingertipShowsAndIsPointedAtRightly) {
    ASSERT_TRUE(gameForceLanguage(GetParam().language));
    restoreGameLanguage(std::nullopt);  // its folder first, as at launch
    ASSERT_EQ(gameLanguage(), GetParam().language);
    playAndMeasure(GetParam().level);
}

std::vector<PlayCase> everyLevelInEveryLanguage() {
    std::vector<PlayCase> cases;
    for (int level = 1; level <= 6; ++level)
        for (const std::string& language : shippedLanguages()) cases.push_back({level, language});
    return cases;
}
std::string caseName(const ::testing::TestParamInfo<PlayCase>& p) {
    static const char* names[] = {"", "legs", "back", "face", "feet", "hands", "underarms"};
    std::string name = std::string(names[p.param.level]) + "_" + p.param.language;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}
INSTANTIATE_TEST_SUITE_P(Levels, FingerWindowTest, ::testing::ValuesIn(everyLevelInEveryLanguage()), caseName);

// The measure sees the tool: a tip shrunk to a point over the targets as drawn (no reach about
// them) gives windows under a fingertip, which the check above would fail.
class FingerWindowMeasure : public gdtest::HarnessTest {};

TEST_F(FingerWindowMeasure, FailsAShrunkTip) {
    auto drawnOnly = [](const Rect& part, const Rect& target) { return part.intersectsRect(target); };
    int tooSmall = 0, measured = 0;
    for (const Group& g : groups()) {
        resetGlobals();
        My_ScreenSize = Size(768, 1024);
        Which_level = g.level;
        h.run(createTreatmentScene(g.level));
        h.step();
        auto* layer = dynamic_cast<eng::Layer*>(eng::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(layer, nullptr);
        for (const Target& t : g.targets(layer)) {
            const Rect r = g.reach(layer);
            auto point = [&](Vec2 p) { return Rect(r.getMidX() + p.x, r.getMidY() + p.y, 0.01f, 0.01f); };
            const Size w = fingerWindow(t.box, point, drawnOnly);
            ++measured;
            tooSmall += w.width < treatment::kFingerWindow || w.height < treatment::kFingerWindow;
        }
    }
    EXPECT_GT(measured, 100);
    EXPECT_GT(tooSmall, measured / 2);
}

}  // namespace
