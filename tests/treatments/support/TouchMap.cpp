#include "treatments/support/TouchMap.h"

#include <fstream>
#include <map>
#include <sstream>

#include "app/Globals.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "pieces/SettingPanel.h"
#include "treatments/back/phase_2.h"
#include "treatments/face/Face_Spa.h"
#include "treatments/feet/Leg_Spa.h"
#include "treatments/hands/phase_5_handSpa.h"
#include "treatments/legs/Phase_1_legView.h"
#include "treatments/underarm/UnderArm.h"

using eng::Rect;
using eng::Vec2;

namespace touchmap {

namespace {

std::string label(const char* what, int k) { return std::string(what) + " " + std::to_string(k); }

// Climbs from the node to the root, since a visible sprite under a hidden parent is not on the
// screen. A null node counts as shown, so icon() and settingPanel() test the pointer first.
bool shown(const eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The head of a long shower picture: the generator draws it about (nx, ny) of the picture
// (content space, y up), as the content manifest says.
std::optional<Rect> showerHead(const eng::Sprite* shower) {
    // Kept across calls and keyed by bare file name, so the manifest is read once per picture
    // however often the held shower is examined.
    static std::map<std::string, std::optional<Rect>> heads;
    if (!shower || !shower->getTexture()) return std::nullopt;
    std::string file = shower->getTexture()->getFileName();
    // With no slash in the name, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
    // whole name.
    file = file.substr(file.find_last_of('/') + 1);
    auto it = heads.find(file);
    if (it != heads.end()) return it->second;
    std::optional<Rect> head;
    std::ifstream manifest(GD_SOURCE_DIR "/tools/assetgen/manifest.tsv");
    for (std::string line; std::getline(manifest, line);) {
        // Only a line that starts with the name counts, and the tab after it stops a name from
        // matching a longer one that begins the same way.
        if (line.rfind(file + "\t", 0) != 0) continue;
        auto number = [&](const std::string& key) -> std::optional<float> {
            // The bar before the key keeps "nx" from matching the tail of a longer key. The value
            // starts past the bar, the key and the equals sign, four characters on for "nx", and
            // must begin with a number because stof throws otherwise.
            const size_t at = line.find("|" + key + "=");
            if (at == std::string::npos) return std::nullopt;
            return std::stof(line.substr(at + key.size() + 2));
        };
        // Both numbers must be present. The box is 124 by 116 with (nx, ny) at its middle: nx =
        // 100 and ny = 200 give x from 38 to 162 and y from 142 to 258.
        if (auto nx = number("nx"), ny = number("ny"); nx && ny) head = Rect(*nx - 62, *ny - 58, 124, 116);
    }
    // An empty result is stored as well, so a picture without a head in the manifest is not looked
    // up again.
    return heads[file] = head;
}

// ---- what every treatment shares: the setting panel's buttons, Done and Paint

void settingPanel(eng::Layer* layer, std::vector<Reach>& out) {
    for (eng::Node* child : layer->getChildren()) {
        auto* panel = dynamic_cast<SettingPanel*>(child);
        if (!panel || !shown(panel) || !panel->getMenu() || !panel->getMenu()->isEnabled()) continue;
        for (int tag = 1000; tag <= 1006; ++tag) {
            eng::MenuItem* item = panel->getItem(tag);
            if (!item || !shown(item) || !item->isEnabled()) continue;
            auto* image = dynamic_cast<eng::MenuItemSprite*>(item);
            auto* picture = image ? dynamic_cast<eng::Sprite*>(image->getNormalImage()) : nullptr;
            const eng::Size s = item->getContentSize();
            out.push_back(
                {label("setting button", tag), worldRect(item, Rect(0, 0, s.width, s.height)), picture, {}, true});
        }
    }
}

void finishButtons(treatment::TreatmentLayer* t, std::vector<Reach>& out) {
    for (eng::Sprite* b : {t->doneButton(), t->paintButton()})
        if (b && b->isVisible())
            out.push_back({b == t->doneButton() ? "Done button" : "Paint button",
                           worldRect(t, b->getBoundingBox()),
                           b,
                           {},
                           true});
}

// A panel icon that may be picked now, tested against the touch in `space`.
void icon(const char* what, int k, eng::Sprite* icon, const eng::Node* space, bool free, std::vector<Reach>& out) {
    // `space` must be the node in whose coordinates the icon's bounding box is given. That differs
    // by scene: feet passes its panel layer and underarm its bottom panel, while others pass the
    // scene itself.
    if (free && icon && shown(icon) && treatment::isPickable(icon))
        out.push_back({label(what, k), worldRect(space, icon->getBoundingBox()), icon, {}, true});
}

// The held tool: its working area against the tool as drawn.
void tool(const char* what, int k, const Rect& areaInLayer, const eng::Layer* layer, const eng::Sprite* drawn,
          std::vector<Reach>& out, std::optional<Rect> part = {}, float falls = 0,
          const eng::ParticleSystem* water = nullptr) {
    out.push_back({label(what, k), worldRect(layer, areaInLayer), drawn, part, false, falls, {}, water});
}

// ---- the scenes

void legs(Phase_1_legView* s, std::vector<Reach>& out) {
    const bool free = s->isTouchEnabled() && !s->toolHeld() && !s->waxMode() && !s->bandageMode() && !s->showerHeld();
    for (int k = 1; k <= Phase_1_legView::kTools; ++k) icon("legs icon", k, s->icon(k), s, free, out);
    eng::Sprite* shower = s->showerHead();
    if (s->isTouchEnabled() && !s->showerHeld() && treatment::isPickable(shower) && shown(shower))
        out.push_back({"legs shower", worldRect(s, shower->getBoundingBox()), shower, {}, true});
    if (s->isTouchEnabled() && s->waxMode())
        for (int i = 0; i < 4; ++i)
            if (shown(s->waxStrip(i)))
                out.push_back({label("legs wax strip", i),
                               worldRect(s, s->waxStrip(i)->getBoundingBox()),
                               s->waxStrip(i),
                               {},
                               true});
    if (s->isTouchEnabled() && s->bandageMode())
        for (int i = 0; i < 3; ++i)
            if (shown(s->bandage(i)))
                out.push_back(
                    {label("legs bandage", i), worldRect(s, s->bandage(i)->getBoundingBox()), s->bandage(i), {}, true});
    if (s->showerHeld())
        tool("legs tool", 0, s->toolReach(0, s->touchPoint()), s, shower, out, showerHead(shower), 400,
             s->showerParticles());
    const int held = s->currentTool();
    if (s->toolHeld() && held >= 1 && held <= Phase_1_legView::kTools && !s->waxMode())
        tool("legs tool", held, s->toolReach(held, s->touchPoint()), s, s->useSprite(held), out);
}

void back(phase_2* s, std::vector<Reach>& out) {
    const bool free = s->isTouchEnabled() && !s->toolHeld() && !s->waxMode() && !s->stoneHeld();
    for (int k = 1; k <= phase_2::kTools; ++k) icon("back icon", k, s->icon(k), s, free, out);
    const int n = s->plateStone();
    if (free && n >= 1 && n <= phase_2::kStones && s->stone(n - 1)->getOpacity() == 255) {
        eng::Sprite* stone = s->stone(n - 1);
        out.push_back({"back stone", worldRect(s->stoneLayer(), stone->getBoundingBox()), stone, {}, true});
    }
    if (s->isTouchEnabled() && s->waxMode() && s->currentStrip() >= 1) {
        eng::Sprite* strip = s->waxStrip(s->currentStrip() - 1);
        if (shown(strip)) out.push_back({"back wax strip", worldRect(s, strip->getBoundingBox()), strip, {}, true});
    }
    const int held = s->currentTool();
    if (s->toolHeld() && held >= 1 && held <= phase_2::kTools && !s->waxMode()) {
        if (held == 2)
            tool("back tool", held, s->toolReach(held), s, s->useSprite(held), out, showerHead(s->useSprite(held)), 400,
                 s->showerParticles());
        else tool("back tool", held, s->toolReach(held), s, s->useSprite(held), out);
    }
}

void face(Face_Spa* s, std::vector<Reach>& out) {
    const bool free = s->isTouchEnabled() && s->selectedTool() == 0 && !s->showerHeld();
    for (int k = 1; k <= Face_Spa::kTools; ++k)
        if (free && shown(s->icon(k)) && treatment::isPickable(s->icon(k)))
            out.push_back({label("face icon", k), worldRect(s, s->iconReach(k)), s->icon(k), {}, true});
    eng::Sprite* shower = s->showerHead();
    if (free && s->showerOnScreen() && shown(shower)) {
        out.push_back({"face shower handle",
                       worldRect(s, s->showerHandle()->getBoundingBox()),
                       shower,
                       {},
                       true,
                       0,
                       "face shower"});
        out.push_back({"face shower head", worldRect(s, s->showerHeadArea()), shower, showerHead(shower), true, 0,
                       "face shower"});
    }
    if (s->showerHeld())
        tool("face tool", 0, s->toolReach(0, s->touchPoint()), s, shower, out, showerHead(shower), 400,
             s->showerParticles());
    const int held = s->selectedTool();
    if (held >= 1 && held <= Face_Spa::kTools && !s->dabWaiting()) {
        // what the hand holds: the icon itself, or a picture of its own
        const eng::Sprite* drawn = s->icon(held);
        if (held == 2) drawn = s->towel();
        if (held == 6) drawn = s->noseStrip();
        if (held == 7 || held == 8) drawn = held == 7 ? s->greenBrush() : s->yellowBrush();
        if (held == 9) drawn = s->creamTube();
        tool("face tool", held, s->toolReach(held, s->touchPoint()), s, drawn, out);
    }
}

void feet(Leg_Spa* s, std::vector<Reach>& out) {
    const bool free =
        s->isTouchEnabled() && s->currentTool() == 0 && s->fishBowlState() != 1 && s->flowerBowlState() != 1;
    for (int k = 1; k <= Leg_Spa::kTools; ++k) icon("feet icon", k, s->icon(k), s->panelLayer(), free, out);
    if (free && s->nailCut(0) == 2 && s->cottonPad()->getOpacity() == 255 && shown(s->cottonPad()))
        out.push_back({"feet cotton pad",
                       worldRect(s->panelLayer(), s->cottonPad()->getBoundingBox()),
                       s->cottonPad(),
                       {},
                       true,
                       0,
                       "feet icon 4"});  // picks the remover, as its icon does
    // the baths: grabbed by their grab sprites, seen as the bowl in the bath icon
    if (free && s->speckFlag(0) == 2 && s->fishBowlState() == 0)
        out.push_back({"feet fish bath",
                       worldRect(s, s->fishGrab()->getBoundingBox()),
                       autoplay::findSprite(s->fishBathIcon(), "ph4_bowl2use.png"),
                       {},
                       true});
    if (free && s->fishBowlState() == 2 && s->flowerBowlState() == 0)
        out.push_back({"feet flower bath",
                       worldRect(s, s->flowerGrab()->getBoundingBox()),
                       autoplay::findSprite(s->flowerBathIcon(), "ph4_bowl1use.png"),
                       {},
                       true});
    const int held = s->currentTool();
    if (held >= 1 && held <= Leg_Spa::kTools) {
        const Rect area = s->toolReach(held, s->touchPoint());
        if (held == 2)
            tool("feet tool", held, area, s, s->useSprite(held), out, showerHead(s->useSprite(held)), 400,
                 s->showerParticles());
        else tool("feet tool", held, area, s, s->useSprite(held), out);
    }
}

void hands(phase_5_handSpa* s, std::vector<Reach>& out) {
    const bool free = s->isTouchEnabled() && !s->toolHeld() && !s->bowlDragged();
    for (int k = 1; k <= phase_5_handSpa::kTools; ++k) icon("hands icon", k, s->icon(k), s, free, out);
    if (free && s->panelBowl()->getOpacity() == 255)
        out.push_back(
            {"hands milk bowl", worldRect(s->handLayer(), s->panelBowl()->getBoundingBox()), s->panelBowl(), {}, true});
    const int held = s->currentTool();
    if (s->toolHeld() && held >= 1 && held <= phase_5_handSpa::kTools) {
        const Rect area = s->toolReach(held, s->touchPoint());
        if (held == 2)
            tool("hands tool", held, area, s, s->useSprite(held), out, showerHead(s->useSprite(held)), 400,
                 s->showerParticles());
        else tool("hands tool", held, area, s, s->useSprite(held), out);
    }
}

void underarm(UnderArm* s, std::vector<Reach>& out) {
    const bool free = s->isTouchEnabled() && s->selectedTool() == 0 && !s->showerHeld();
    for (int k = 1; k <= UnderArm::kTools; ++k) icon("underarm icon", k, s->icon(k), s->bottomPanel(), free, out);
    eng::Sprite* shower = s->showerHead();
    if (free && s->showerOnScreen() && shown(shower))
        out.push_back({"underarm shower", worldRect(s, shower->getBoundingBox()), shower, {}, true});
    if (s->showerHeld())
        tool("underarm tool", 0, s->toolReach(0, s->touchPoint()), s, shower, out, showerHead(shower), 400,
             s->showerParticles());
    const int held = s->selectedTool();
    if (held >= 1 && held <= UnderArm::kTools)
        tool("underarm tool", held, s->toolReach(held, s->touchPoint()), s,
             held <= 6 ? s->useSprite(held) : s->icon(held), out);
}

}  // namespace

// Converts a rectangle from the node's own coordinates to world ones; with a null node it is taken
// to be in world coordinates already.
Rect worldRect(const eng::Node* space, const Rect& r) {
    return space ? space->getNodeToWorldTransform().applyToRect(r) : r;
}

// Appends to `out` without clearing it, so a caller wanting only the present state must pass an
// empty vector. A layer that is not a treatment, or an open paint popup, adds nothing.
void collect(eng::Layer* layer, std::vector<Reach>& out) {
    auto* t = dynamic_cast<treatment::TreatmentLayer*>(layer);
    if (!t || ispaintpopupopen) return;
    settingPanel(layer, out);
    finishButtons(t, out);
    if (auto* s = dynamic_cast<Phase_1_legView*>(layer)) legs(s, out);
    if (auto* s = dynamic_cast<phase_2*>(layer)) back(s, out);
    if (auto* s = dynamic_cast<Face_Spa*>(layer)) face(s, out);
    if (auto* s = dynamic_cast<Leg_Spa*>(layer)) feet(s, out);
    if (auto* s = dynamic_cast<phase_5_handSpa*>(layer)) hands(s, out);
    if (auto* s = dynamic_cast<UnderArm*>(layer)) underarm(s, out);
}

}  // namespace touchmap
