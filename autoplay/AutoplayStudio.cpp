// Autoplay of the painting studio, between a finished treatment and its Done button: open the
// studio, draw a stroke with each of the five pens (and one more with the pencil, which undo
// takes back), stamp two stickers, rub part of the first stroke out; where the album already
// holds pictures, open the gallery, step back to the earlier one and share it through the
// grown-ups' gate; tap back and wait until the photo shows in the treatment. Every step touches
// the screen where the button or the drawing is; the studio is only read, never called.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "autoplay/Autoplay.h"
#include "pieces/ParentGate.h"
#include "studio/Album.h"
#include "studio/Design_Portrait.h"
#include "studio/Gallery_View.h"

using eng::Vec2;

namespace {

using autoplay::Plan;

Design_Portrait* studio() {
    eng::Layer* layer = autoplay::runningLayer();
    if (!layer) return nullptr;
    for (eng::Node* child : layer->getChildren())
        if (auto* s = dynamic_cast<Design_Portrait*>(child)) return s;
    return nullptr;
}

// The studio is open for drawing and neither panel is sliding.
bool settled() {
    Design_Portrait* s = studio();
    if (!s || !s->isRunning() || !s->isTouchEnabled()) return false;
    return !s->isPanelMoving(s->getPaintPanel()) && !s->isPanelMoving(s->getStickerPanel());
}
bool panelsClosed() {
    Design_Portrait* s = studio();
    return settled() && s->isPanelClosed(s->getPaintPanel()) && s->isPanelClosed(s->getStickerPanel());
}
bool paintOpen() {
    Design_Portrait* s = studio();
    return settled() && s->isPanelOpen(s->getPaintPanel());
}
bool stickersOpen() {
    Design_Portrait* s = studio();
    return settled() && s->isPanelOpen(s->getStickerPanel());
}

// Waits for `condition`, giving up (and marking the run failed) after `frames` frames.
void waitFor(Plan& plan, std::function<bool()> condition, int frames = 600) {
    auto left = std::make_shared<int>(frames);
    plan.add([condition = std::move(condition), left] {
        if (condition()) return true;
        if (--*left > 0) return false;
        autoplay::noteGaveUp();
        return true;
    });
}

// The centre of a visible button on screen.
std::optional<Vec2> onScreen(const eng::Node* node) {
    if (!node) return std::nullopt;
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return std::nullopt;
    return autoplay::worldCentre(node);
}

template <typename Get>
autoplay::Locator button(Get get, std::function<bool()> ready) {
    return [get, ready]() -> std::optional<Vec2> {
        Design_Portrait* s = studio();
        if (!s || !ready()) return std::nullopt;
        return onScreen(get(s));
    };
}

// A straight stroke across the picture at height y, in screen units.
void stroke(Plan& plan, Vec2 from, Vec2 to) {
    plan.drag([from]() -> std::optional<Vec2> { return panelsClosed() ? std::optional<Vec2>(from) : std::nullopt; },
              [to](Vec2 finger) -> std::optional<Vec2> {
                  if (finger.distance(to) < 0.5f) return std::nullopt;
                  return to;
              },
              nullptr, 10.0f);
    plan.waitFrames(2);
}

void openPaintPanel(Plan& plan) {
    plan.tap(button([](Design_Portrait* s) { return s->getTopButton(Design_Portrait::kTopPaintTag); }, panelsClosed));
    waitFor(plan, paintOpen);
}

void pen(Plan& plan, int penTag, int colour, float y) {
    openPaintPanel(plan);
    plan.tap(button([penTag](Design_Portrait* s) { return s->getPenButton(penTag); }, paintOpen));
    plan.waitFrames(30);  // the palette spins in
    if (penTag == Design_Portrait::kRainbowPenTag) {
        plan.tap(button([](Design_Portrait* s) { return s->getRainbowItem(); }, paintOpen));
    } else {
        const int tag = (penTag - Design_Portrait::kPencilTag + 1) * 1000 + colour;
        plan.tap(button([tag](Design_Portrait* s) { return s->getColourButton(tag); }, paintOpen));
    }
    waitFor(plan, panelsClosed);
    stroke(plan, Vec2(160, y), Vec2(600, y));
}

void sticker(Plan& plan, int thumbTag, Vec2 at) {
    plan.tap(button([](Design_Portrait* s) { return s->getTopButton(Design_Portrait::kTopStickerTag); }, panelsClosed));
    waitFor(plan, stickersOpen);
    plan.tap(button([thumbTag](Design_Portrait* s) { return s->getStickerThumb(thumbTag); }, stickersOpen));
    waitFor(plan, panelsClosed);
    plan.tap([at]() -> std::optional<Vec2> { return panelsClosed() ? std::optional<Vec2>(at) : std::nullopt; });
    plan.waitFrames(2);
}

Gallery_View* gallery() {
    Design_Portrait* s = studio();
    return s ? s->getGallery() : nullptr;
}

// The gallery, open over the studio: walk back to the oldest picture, share it (the gate asks
// its sum first; the autoplay reads it like a grown-up), close the gallery.
void galleryVisit(Plan& plan) {
    plan.tap(button([](Design_Portrait* s) { return s->getGalleryButton(); }, panelsClosed));
    waitFor(plan, [] { return gallery() != nullptr; });
    plan.loop([] { return gallery() && gallery()->index() > 0; },
              [](Plan& p) {
                  p.tap([]() -> std::optional<Vec2> {
                      return gallery() ? onScreen(gallery()->getPreviousButton()) : std::nullopt;
                  });
                  p.waitFrames(2);
              });
    plan.tap([]() -> std::optional<Vec2> { return gallery() ? onScreen(gallery()->getShareButton()) : std::nullopt; });
    waitFor(plan, [] { return gallery() && gallery()->getGate(); });
    for (int k = 0; k < 2; ++k) {
        plan.tap([k]() -> std::optional<Vec2> {
            ParentGate* gate = gallery() ? gallery()->getGate() : nullptr;
            if (!gate) return std::nullopt;
            const int digit = k == 0 ? gate->answer() / 10 : gate->answer() % 10;
            return gate->convertToWorldSpace(gate->keyPosition(digit));
        });
        plan.waitFrames(2);
    }
    waitFor(plan, [] { return gallery() && !gallery()->getGate(); });
    plan.tap([]() -> std::optional<Vec2> { return gallery() ? onScreen(gallery()->getCloseButton()) : std::nullopt; });
    waitFor(plan, [] { return gallery() == nullptr; });
}

bool photoShown(const std::string& file) {
    eng::Layer* layer = autoplay::runningLayer();
    return layer && !studio() && autoplay::findSprite(layer, file) != nullptr;
}

}  // namespace

void autoplayStudioSteps(autoplay::Plan& plan, int level) {
    const char* photo = studioPhotoFileForLevel(level);
    if (!photo) return;
    const std::string file = photo;

    plan.tap([]() -> std::optional<Vec2> {
        eng::Layer* layer = autoplay::runningLayer();
        if (!layer || !layer->isTouchEnabled() || studio()) return std::nullopt;
        eng::Sprite* paint = autoplay::findSprite(layer, "common_Paint.png");
        return paint ? std::optional<Vec2>(autoplay::worldCentre(paint)) : std::nullopt;
    });
    waitFor(plan, panelsClosed);

    // One stroke per pen, each in its own colour, one above the other.
    pen(plan, Design_Portrait::kPencilTag, 4, 330);
    // A second pencil stroke high up, taken back at once with undo.
    stroke(plan, Vec2(160, 840), Vec2(600, 840));
    plan.tap(button([](Design_Portrait* s) { return s->getUndoButton(); }, panelsClosed));
    plan.waitFrames(2);
    pen(plan, Design_Portrait::kHighlighterTag, 22, 400);
    pen(plan, Design_Portrait::kChalkTag, 13, 470);
    pen(plan, Design_Portrait::kTwoColourTag, 9, 540);
    pen(plan, Design_Portrait::kRainbowPenTag, 0, 610);

    sticker(plan, Design_Portrait::kStickerThumbBase + 3, Vec2(250, 700));
    sticker(plan, Design_Portrait::kStickerThumbBase + 11, Vec2(520, 720));

    // The eraser takes out the middle of the pencil stroke.
    plan.tap(button([](Design_Portrait* s) { return s->getTopButton(Design_Portrait::kTopEraserTag); }, panelsClosed));
    plan.waitFrames(2);
    stroke(plan, Vec2(320, 330), Vec2(440, 330));

    // Pictures of earlier levels are in the album: see one again, and share it.
    // (Decided once, when the step comes: the round then runs to its end with the gallery open.)
    auto visiting = std::make_shared<bool>(false);
    plan.loop([visiting] { return *visiting || (!album::pictures().empty() && panelsClosed() && !gallery()); },
              [visiting](Plan& p) {
                  p.call([visiting] { *visiting = true; });
                  galleryVisit(p);
              },
              1);

    plan.tap(button([](Design_Portrait* s) { return s->getBackButton(); }, panelsClosed));
    waitFor(plan, [file] { return photoShown(file); });
}
