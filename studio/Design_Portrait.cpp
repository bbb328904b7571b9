// The painting studio overlay: canvases, strokes, stickers and the capture into the photo file.
// Its panels (pens, palettes, stickers) live in Design_PortraitPanels.cpp.
#include "studio/Design_Portrait.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cstdio>

#include "app/EntryEffects.h"
#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/core/MessageBox.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "pieces/SettingPanel.h"
#include "studio/Album.h"
#include "studio/Gallery_View.h"

using namespace eng;

namespace {

constexpr std::array<Color3B, Design_Portrait::kColours> kColourTable{{
    {0, 0, 0},     {255, 255, 255}, {132, 130, 132}, {206, 0, 0},   {123, 0, 0},   {255, 101, 165},
    {0, 121, 255}, {0, 19, 255},    {81, 0, 255},    {148, 0, 255}, {255, 0, 255}, {255, 121, 255},
    {0, 199, 255}, {139, 239, 255}, {99, 255, 188},  {0, 255, 41},  {24, 190, 8},  {0, 108, 24},
    {255, 0, 0},   {255, 121, 0},   {255, 182, 0},   {255, 223, 0}, {255, 255, 0}, {231, 255, 0},
}};

// A double tap on the treatment's Paint button must not close the studio at once: its back
// button lies where Paint was, so it waits this long after the studio opens.
constexpr float kOpeningSeconds = 0.5f;

constexpr const char* kPhotoFiles[6] = {
    "paint_Save3.png",  // legs
    "paint_Save4.png",  // back
    "paint_Save.png",   // face
    "paint_Save1.png",  // feet
    "paint_Save5.png",  // hands
    "paint_Save2.png",  // underarms
};

}  // namespace

const char* studioPhotoFileForLevel(int level) {
    if (level < 1 || level > 6) return nullptr;
    return kPhotoFiles[level - 1];
}

void notePhotoShown(const std::string& scene, const std::string& file) {
    trace::milestone("photo_shown", scene, trace::Fields{{"file", file}});
}

Color3B Design_Portrait::colourFor(int index) {
    if (index < 1 || index > kColours) return Color3B::WHITE;
    return kColourTable[size_t(index - 1)];
}

Design_Portrait* Design_Portrait::create() { return initAutoreleased(new (std::nothrow) Design_Portrait()); }

Design_Portrait::~Design_Portrait() = default;

bool Design_Portrait::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);

    const Size win = Director::getInstance().getWinSize();
    m_winW = win.width;
    m_winH = win.height;
    m_scaleX = m_winW / 768.0f;
    m_scaleY = m_winH / 1024.0f;
    m_avgScale = (m_scaleX + m_scaleY) / 2.0f;

    m_pencil = true;
    m_highlighter = m_chalk = m_twoColour = m_rainbow = m_stickerMode = m_eraser = false;
    m_selectedColour = 2;
    m_selectedSticker = 1;
    m_currentMainButton = 0;
    m_sliderDragging = false;
    m_rainbowR = 255;
    m_rainbowG = 0;
    m_rainbowB = 0;
    m_rainbowPhase = 1;

    createTopMenu();
    if (!createCornerButtons()) return false;
    if (!createCanvases()) return false;

    Create_PaintView();
    Create_StickerView();
    if (!m_paintPanel || !m_stickerPanel) return false;

    // Open for drawing only once everything it draws with exists.
    ispaintpopupopen = true;
    m_ownsPopupFlag = true;

    Button_Animation(2);
    if (m_sliderKnob) m_sliderKnob->setPositionX(366 * m_scaleX);
    m_brush->setScale(0.45f * m_avgScale);

    m_settingPanel = SettingPanel::create();
    if (m_settingPanel) addChild(m_settingPanel, 100);

    startTopPulse(m_topButtons[0]);
    return true;
}

// Back, undo and the album; false when the pictures are missing.
bool Design_Portrait::createCornerButtons() {
    m_backButton = Sprite::create("paint_Back.png");
    if (!m_backButton) return false;
    m_backButton->setPosition(56 * POSX, 264 + 961 * POSY);
    m_backButton->setScale(POSX, 0.8f * POSY);
    addChild(m_backButton, 4);
    // Undo and the album sit in the top right corner, mirroring the back button, over the
    // room's wall and never over the princess; the legs reach into that corner, so there they
    // stand under the back button instead.
    const bool leftColumn = Which_level == 1;
    const float buttonX = leftColumn ? 56 : 712, undoY = leftColumn ? 841 : 961;
    m_undoButton = Sprite::create("paint_Undo.png");
    m_undoButton->setPosition(buttonX * POSX, 264 + undoY * POSY);
    m_undoButton->setScale(POSX, 0.8f * POSY);
    addChild(m_undoButton, 4);
    m_galleryButton = Sprite::create("paint_Gallery.png");
    m_galleryButton->setPosition(buttonX * POSX, 264 + (undoY - 120) * POSY);
    m_galleryButton->setScale(POSX, 0.8f * POSY);
    addChild(m_galleryButton, 4);
    return true;
}

// The two canvases, the halo and the brushes, and the undo history watching the canvases;
// false when one cannot be made.
bool Design_Portrait::createCanvases() {
    // The under canvas takes the two-colour pen's halo and the eraser; the main canvas, added
    // after it, lies above and takes every other stroke and the stickers.
    m_underCanvas = RenderTexture::create(768, 1024);
    if (!m_underCanvas) return false;
    m_underCanvas->setPosition(384, 512);
    addChild(m_underCanvas.get(), 0);

    m_halo = Sprite::create("particleTexture.png");
    if (!m_halo) return false;
    m_halo->setPosition(kBrushPark);
    m_halo->setColor(Color3B::WHITE);
    m_halo->setScale(m_scaleX + 0.4f, m_scaleY + 0.4f);
    m_halo->setOpacity(50);
    addChild(m_halo, -1);

    m_mainCanvas = RenderTexture::create(768, 1024);
    if (!m_mainCanvas) return false;
    m_mainCanvas->setPosition(384, 512);
    addChild(m_mainCanvas.get(), 0);

    m_brush = Sprite::create("Pencil_Brush.png");
    if (!m_brush) return false;
    m_brush->setPosition(kBrushPark);
    m_brush->setColor(Color3B::WHITE);
    addChild(m_brush, -1);

    m_eraserBrush = Sprite::create("Pencil_Brush.png");
    if (!m_eraserBrush) return false;
    m_eraserBrush->setPosition(kBrushPark);
    m_eraserBrush->setColor(Color3B::WHITE);
    m_eraserBrush->setScale(m_scaleX, m_scaleY);
    m_eraserBrush->setBlendFunc(BlendFunc::ERASE);
    addChild(m_eraserBrush, -1);

    m_history.watch({RefPtr<Texture>(m_underCanvas->getTexture()), RefPtr<Texture>(m_mainCanvas->getTexture())});
    return true;
}

void Design_Portrait::onEnter() {
    Layer::onEnter();
    if (!m_openNoted) {
        m_openNoted = true;
        trace::milestone("studio_open", sceneName());
        scheduleOnce([this](float) { m_backArmed = true; }, kOpeningSeconds, "armBackButton");
    }
}

void Design_Portrait::onExit() {
    // Leaving with the scene (the Back key in the treatment) must not leave the next
    // treatment ignoring every touch.
    if (m_ownsPopupFlag) {
        m_ownsPopupFlag = false;
        ispaintpopupopen = false;
    }
    Layer::onExit();
}

std::string Design_Portrait::sceneName() const {
    if (Scene* scene = getScene()) return scene->getTraceName();
    if (Scene* running = Director::getInstance().getRunningScene()) return running->getTraceName();
    return std::string();
}

void Design_Portrait::createTopMenu() {
    const char* files[3] = {"Paint.png", "Sticker.png", "Eraser.png"};
    std::vector<MenuItem*> items;
    for (int k = 0; k < 3; ++k) {
        auto* item = MenuItemImage::create(files[k], files[k], [this](Ref* s) { ParentViewMenu_Method(s); });
        if (!item) continue;
        item->setTag(kTopPaintTag + k);
        item->setScale(POSX, 0.8f * POSY);
        m_topButtons[k] = item;
        items.push_back(item);
    }
    m_topMenu = Menu::createWithArray(items);
    if (!m_topMenu) return;
    m_topMenu->alignItemsHorizontallyWithPadding(50 * m_scaleX);
    m_topMenu->setPosition(384 * m_scaleX, 88 + 150 * m_scaleY);
    addChild(m_topMenu, 4);
}

MenuItem* Design_Portrait::getTopButton(int tag) const {
    if (tag < kTopPaintTag || tag > kTopEraserTag) return nullptr;
    return m_topButtons[tag - kTopPaintTag];
}

// ---- drawing

void Design_Portrait::stamp(Sprite* sprite, Vec2 point, RenderTexture* canvas) {
    sprite->setPosition(point);
    canvas->begin();
    drawStamp(sprite);
    canvas->end();
}

void Design_Portrait::drawStamp(Sprite* sprite) {
    StampCopy* copy = sprite == m_brush         ? &m_stampCopies[0]
                      : sprite == m_halo        ? &m_stampCopies[1]
                      : sprite == m_eraserBrush ? &m_stampCopies[2]
                                                : nullptr;
    Texture* source = sprite->getTexture();
    const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
    const Rect rect = sprite->getTextureRect();
    if (!copy || !source || sprite->getRotation() != 0 || sprite->isFlippedX() || sprite->isFlippedY() || sx <= 0 ||
        sy <= 0 || rect.size.width <= 0 || rect.size.height <= 0 || !sprite->getChildren().empty()) {
        sprite->visit();
        return;
    }
    if (copy->source.get() != source || copy->generation != source->generation() || !(copy->rect == rect) ||
        copy->scaleX != sx || copy->scaleY != sy || !copy->stamp) {
        const int w = std::max(1, int(std::lround(rect.size.width * sx)));
        const int h = std::max(1, int(std::lround(rect.size.height * sy)));
        RefPtr<Texture> scaled = Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0));
        std::unique_ptr<Renderer> painter = createPixmanRenderer(scaled.get());
        if (!scaled || !painter) {
            sprite->visit();
            return;
        }
        Quad quad;
        quad.texture = source;
        quad.texRect = rect;
        quad.transform = AffineTransform::scaling(float(w) / rect.size.width, float(h) / rect.size.height);
        painter->drawQuad(quad);
        copy->source = source;
        copy->generation = source->generation();
        copy->rect = rect;
        copy->scaleX = sx;
        copy->scaleY = sy;
        copy->stamp = Sprite::createWithTexture(scaled.get());
        if (!copy->stamp) {
            sprite->visit();
            return;
        }
    }
    Sprite* s = copy->stamp.get();
    s->setAnchorPoint(sprite->getAnchorPoint());
    s->setPosition(sprite->getPosition());
    s->setColor(sprite->getColor());
    s->setOpacity(sprite->getOpacity());
    s->setBlendFunc(sprite->getBlendFunc());
    s->setVisible(sprite->isVisible());
    s->visit();
}

void Design_Portrait::stampSticker(Vec2 point) {
    char name[64];
    std::snprintf(name, sizeof name, "Stickers (%d).png", m_selectedSticker);
    Sprite* sticker = Sprite::create(name);
    if (!sticker) return;
    sticker->setPosition(point);
    sticker->setScale(m_avgScale);
    addChild(sticker);
    m_mainCanvas->begin();
    sticker->visit();
    m_mainCanvas->end();
    sticker->setVisible(false);
    sticker->removeFromParentAndCleanup(true);
}

void Design_Portrait::fitCanvasesToScene() {
    if (m_canvasesFitted) return;
    Scene* scene = getScene();
    if (!scene) return;
    m_canvasesFitted = true;
    // The studio hangs in the treatment, which is squeezed and lowered; the canvases undo that,
    // so each canvas pixel is one unit of the scene and they cover the whole screen.
    const AffineTransform studioToScene = scene->getWorldToNodeTransform() * getNodeToWorldTransform();
    const AffineTransform sceneToStudio = studioToScene.inverse();
    for (RenderTexture* canvas : {m_underCanvas.get(), m_mainCanvas.get()}) {
        canvas->setScale(sceneToStudio.a, sceneToStudio.d);
        canvas->setPosition(sceneToStudio.apply(Vec2(m_winW / 2, m_winH / 2)));
    }
}

// The canvas is shown by its sprite, whose own space counts the canvas's pixels.
Vec2 Design_Portrait::canvasPoint(Vec2 gl) const { return m_mainCanvas->getSprite()->convertToNodeSpace(gl); }

void Design_Portrait::openGallery() {
    Scene* scene = getScene();
    if (!scene || m_gallery) return;
    TapSound();
    // The top buttons would take the gallery's taps (a menu claims its touches): off meanwhile.
    if (m_topMenu) m_topMenu->setEnabled(false);
    m_gallery = Gallery_View::open(scene, [this] {
        m_gallery = nullptr;
        if (m_topMenu) m_topMenu->setEnabled(true);
    });
}

void Design_Portrait::onTouchesBegan(const TouchSet& touches) {
    if (!ispaintpopupopen || m_gallery || touches.empty() || !touches[0]) return;
    fitCanvasesToScene();
    m_fingerDown = true;
    const Vec2 gl = touches[0]->getLocation();
    m_touchPoint = convertToNodeSpace(gl);

    // The knob is hit where it is drawn: in its panel's space, which is squeezed.
    if (m_sliderKnob && isPanelOpen(m_paintPanel) &&
        m_sliderKnob->getBoundingBox().containsPoint(m_paintPanel->convertToNodeSpace(gl)))
        m_sliderDragging = true;

    // The back button takes its touch whole, so tapping it leaves no mark in the photo; while
    // the studio is still opening it takes the touch and does nothing.
    if (m_backButton->getBoundingBox().containsPoint(m_touchPoint)) {
        if (m_backArmed) captureToPhoto();
        return;
    }
    // Undo and the album, likewise, take their touch whole and leave no mark.
    const bool panelsAway = !m_paintPanel->isVisible() && !m_stickerPanel->isVisible();
    if (m_undoButton->getBoundingBox().containsPoint(m_touchPoint)) {
        m_fingerDown = false;
        if (panelsAway) undoLast();
        return;
    }
    if (m_galleryButton->getBoundingBox().containsPoint(m_touchPoint)) {
        m_fingerDown = false;
        if (panelsAway && m_backArmed) openGallery();
        return;
    }

    if (panelsAway) {
        const Vec2 at = canvasPoint(gl);
        m_history.begin();  // finger down to finger up is one step of undo
        playUseSound();
        if (m_stickerMode) {
            stampSticker(at);
        } else if (m_eraser) {
            stamp(m_eraserBrush, at, m_underCanvas.get());
            stamp(m_eraserBrush, at, m_mainCanvas.get());
        } else {
            if (m_twoColour) stamp(m_halo, at, m_underCanvas.get());
            stamp(m_brush, at, m_mainCanvas.get());
        }
        parkBrushes();
    }
}

void Design_Portrait::onTouchesMoved(const TouchSet& touches) {
    // Only a finger that came down in the studio draws: the drag of the tap that opened it
    // does not.
    if (!ispaintpopupopen || m_gallery || !m_fingerDown || touches.empty() || !touches[0]) return;
    const Touch* touch = touches[0];
    const Vec2 current = canvasPoint(touch->getLocation());
    const Vec2 previous = canvasPoint(touch->getPreviousLocation());
    m_touchPoint = convertToNodeSpace(touch->getLocation());

    // Size slider: the knob follows the finger strictly inside its track.
    const float knobX = m_paintPanel->convertToNodeSpace(touch->getLocation()).x;
    if (m_sliderDragging && isPanelOpen(m_paintPanel) && knobX > 211 * m_scaleX && knobX < 540 * m_scaleX) {
        m_sliderKnob->setPositionX(knobX);
        const float d = knobX / (540 * m_scaleX);
        m_brush->setScale((d - d / 5) * m_avgScale);
    }

    // One stamp per pixel of travel, so fast strokes stay continuous. A finger that did not
    // move still leaves one stamp at its place.
    if (isPanelClosed(m_paintPanel) && !m_stickerMode) {
        const float D = current.distance(previous);
        const int steps = stampSteps(D);
        const Vec2 delta = previous - current;
        auto pointAt = [&](int n) { return n > 0 ? current + delta * (float(n) / D) : current; };

        if (m_twoColour || m_eraser) {
            Sprite* under = m_eraser ? m_eraserBrush : m_halo;
            m_underCanvas->begin();
            for (int n = steps; n >= 0; --n) {
                under->setPosition(pointAt(n));
                drawStamp(under);
            }
            m_underCanvas->end();
        }

        m_mainCanvas->begin();
        for (int n = steps; n >= 0; --n) {
            const Vec2 p = pointAt(n);
            if (m_eraser) {
                m_eraserBrush->setPosition(p);
                drawStamp(m_eraserBrush);
                continue;
            }
            m_brush->setPosition(p);
            if (!m_chalk || (random::arc4random() & 1u)) drawStamp(m_brush);
            if (m_rainbow) Change_Color_Scheduler();
        }
        m_mainCanvas->end();
        parkBrushes();
    }

    m_halo->setScale(m_brush->getScale() + 0.4f * m_avgScale);
}

void Design_Portrait::onTouchesEnded(const TouchSet& touches) {
    (void)touches;
    if (!ispaintpopupopen) return;
    m_fingerDown = false;
    parkBrushes();
    m_sliderDragging = false;
    m_history.end();
}

bool Design_Portrait::undoLast() {
    if (!m_history.undo()) return false;
    AudioEngine::getInstance().playEffect("studio undo.mp3");
    m_undoButton->runAction(
        Sequence::create(ScaleTo::create(0.1f, 0.9f * POSX, 0.72f * POSY), ScaleTo::create(0.1f, POSX, 0.8f * POSY)));
    trace::milestone("studio_undo", sceneName());
    return true;
}

const char* Design_Portrait::penSound(int penTag) {
    switch (penTag) {
    case kPencilTag: return "studio pencil.mp3";
    case kHighlighterTag: return "studio highlighter.mp3";
    case kChalkTag: return "studio chalk.mp3";
    case kTwoColourTag: return "studio two colour.mp3";
    case kRainbowPenTag: return "studio rainbow.mp3";
    default: return "studio eraser.mp3";
    }
}

// Stickers come in five kinds, each with its own sound: sparkly things, flowers, animals,
// sweets and party things.
const char* Design_Portrait::stickerSound(int sticker) {
    switch (sticker) {
    case 1:
    case 6:
    case 15:
    case 16:
    case 19:
    case 24: return "sticker sparkle.mp3";
    case 2:
    case 10:
    case 17:
    case 22: return "sticker flower.mp3";
    case 3:
    case 7:
    case 11:
    case 12:
    case 18:
    case 21: return "sticker animal.mp3";
    case 8:
    case 13:
    case 14:
    case 23: return "sticker sweet.mp3";
    default: return "sticker party.mp3";
    }
}

void Design_Portrait::playUseSound() {
    const char* file = m_stickerMode   ? stickerSound(m_selectedSticker)
                       : m_eraser      ? penSound(0)
                       : m_rainbow     ? penSound(kRainbowPenTag)
                       : m_twoColour   ? penSound(kTwoColourTag)
                       : m_chalk       ? penSound(kChalkTag)
                       : m_highlighter ? penSound(kHighlighterTag)
                                       : penSound(kPencilTag);
    AudioEngine::getInstance().playEffect(file);
}

// The brushes are placed in the canvases' space only while they stamp; left there they would
// show on screen beside the stroke (the eraser as a hole), and in the photo.
void Design_Portrait::parkBrushes() {
    m_brush->setPosition(kBrushPark);
    m_halo->setPosition(kBrushPark);
    m_eraserBrush->setPosition(kBrushPark);
}

void Design_Portrait::Change_Color_Scheduler() {
    switch (m_rainbowPhase) {
    case 1:  // red to magenta
        m_rainbowR = 255, m_rainbowG = 0;
        if (++m_rainbowB >= 255) m_rainbowB = 255, m_rainbowPhase = 2;
        break;
    case 2:  // magenta to blue
        m_rainbowG = 0, m_rainbowB = 255;
        if (--m_rainbowR <= 0) m_rainbowR = 0, m_rainbowPhase = 3;
        break;
    case 3:  // blue to cyan
        m_rainbowR = 0, m_rainbowB = 255;
        if (++m_rainbowG >= 255) m_rainbowG = 255, m_rainbowPhase = 4;
        break;
    case 4:  // cyan to green
        m_rainbowR = 0, m_rainbowG = 255;
        if (--m_rainbowB <= 0) m_rainbowB = 0, m_rainbowPhase = 5;
        break;
    case 5:  // green to yellow
        m_rainbowG = 255, m_rainbowB = 0;
        if (++m_rainbowR >= 255) m_rainbowR = 255, m_rainbowPhase = 6;
        break;
    default:  // yellow back to red
        m_rainbowR = 255, m_rainbowB = 0;
        if (--m_rainbowG <= 0) m_rainbowG = 0, m_rainbowPhase = 1;
        break;
    }
    m_brush->setColor(Color3B{uint8_t(m_rainbowR), uint8_t(m_rainbowG), uint8_t(m_rainbowB)});
}

// ---- capture and hand-over

namespace {
// A photo that cannot be written (a read-only folder, a full disk) is told once to the grown-up
// looking after the device, in the log and the message box; the treatment then shows its
// fallback picture, never an older photo.
void tellPhotoNotSaved(const char* file) {
    eng::logError("Design_Portrait: could not save %s", file);
    static std::optional<std::string> toldFor;  // the writable folder it was told for
    const std::string& folder = FileUtils::instance().getWritablePath();
    if (toldFor == folder) return;
    toldFor = folder;
    // The reason the disk gave (no space, read-only, no permission), when the write got that far.
    const std::string& why = FileUtils::instance().lastWriteReason();
    eng::MessageBox(why.empty() ? "The painting could not be saved on this device. Check that it has free space."
                                : "The painting could not be saved on this device: " + why + ".",
                    "Picture not saved");
}
}  // namespace

void Design_Portrait::captureToPhoto() {
    TapSound();
    EntryEffects::EntryAction(m_backButton, 0.2f, 0.0f, PressIn);

    ispaintpopupopen = false;
    m_ownsPopupFlag = false;
    // Make room for the large capture texture.
    TextureCache& cache = TextureCache::instance();
    cache.removeAllTextures();
    cache.removeUnusedTextures();
    cache.purge();

    const float captureHeight = 1500 * POSY;
    RefPtr<RenderTexture> capture = RenderTexture::create(int(m_winW), int(captureHeight));
    if (capture) capture->setPosition(m_winW / 2, captureHeight / 2);

    for (MenuItem* button : m_topButtons)
        if (button) button->setVisible(false);
    m_backButton->setVisible(false);
    m_undoButton->setVisible(false);
    m_galleryButton->setVisible(false);
    m_history.end();

    parkBrushes();

    Node* parent = getParent();
    const char* file = studioPhotoFileForLevel(Which_level);
    bool saved = false;
    if (capture && parent) {
        // The treatment shows the photo centred on its layer at its layer's scale. Drawn
        // unsqueezed from this place, each point of the layer lands on the photo pixel that is
        // later shown at that point, so the photo lies exactly over the live scene, however the
        // layer itself was moved, and using the studio again never shifts it.
        const float oldScaleX = parent->getScaleX(), oldScaleY = parent->getScaleY();
        const Vec2 oldPosition = parent->getPosition();
        parent->setScaleX(1);
        parent->setScaleY(1);
        parent->setPosition(0, captureHeight / 2 - m_winH / 2);

        capture->begin();
        parent->visit();
        capture->end();

        parent->setPosition(oldPosition);
        parent->setScaleX(oldScaleX);
        parent->setScaleY(oldScaleY);
        if (file) saved = capture->saveToFile(file, RenderTexture::Format::JPEG);
        // Every saved picture also goes into the child's album, for the gallery.
        if (saved) album::keepCopyOf(file);
        // Not written: the treatment shows the picture from memory instead.
        if (!saved && capture->getTexture())
            if (auto* receiver = dynamic_cast<PhotoReceiver*>(parent)) {
                const Texture* canvas = capture->getTexture();
                const size_t n = size_t(canvas->getPixelsWide()) * size_t(canvas->getPixelsHigh());
                receiver->setPhotoInMemory(
                    Texture::createWithPixels(canvas->getPixelsWide(), canvas->getPixelsHigh(),
                                              std::vector<uint32_t>(canvas->data(), canvas->data() + n)));
            }
        capture->clear(0, 0, 0, 0);
    }
    if (file && !saved) tellPhotoNotSaved(file);
    if (auto* receiver = dynamic_cast<PhotoReceiver*>(parent)) {
        receiver->setPhotoWritten(saved);
        if (saved) receiver->setPhotoInMemory(nullptr);
    }

    scheduleOnce(SEL0(Design_Portrait::Replace_Scene), 0.2f);
}

void Design_Portrait::Replace_Scene() {
    Node* parent = getParent();
    if (parent && Which_level >= 1 && Which_level <= 6) {
        if (auto* receiver = dynamic_cast<PhotoReceiver*>(parent))
            parent->scheduleOnce([receiver](float) { receiver->Photo_Save(); }, 0.0f, "Photo_Save");
    }
    trace::milestone("studio_closed", sceneName());
    // Stay alive until the end of the frame: the timer that called us is still on the stack.
    retain();
    removeFromParentAndCleanup(true);
    autorelease();
}
