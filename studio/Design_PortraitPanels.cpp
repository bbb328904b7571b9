// The painting studio's controls: the top menu's actions, the paint panel (pens, four palettes,
// the rainbow item, the size slider) and the sticker panel, with their slide-in and slide-out.
#include <cstdio>

#include "app/Globals.h"
#include "app/Language.h"
#include "app/Toolkit.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Label.h"
#include "pieces/SettingPanel.h"
#include "studio/Design_Portrait.h"

using namespace eng;

namespace {

// Action tags of the studio's animations.
constexpr int kPanelSlideTag = 7100;
// Marks a button that is still spinning in, so Button_Animation can find it and leave the spin
// alone.
constexpr int kSpinTag = 7101;
// A tag of its own lets the highlight be stopped without touching a spin on the same button.
constexpr int kColourPulseTag = 7102;

// Columns and rows in 768 x 1024 design units, top row first. 6 columns by 4 rows hold exactly
// kColours entries; the palettes and the sticker thumbnails share this grid.
constexpr float kGridX[6] = {160, 250, 340, 430, 520, 610};
constexpr float kGridY[4] = {671, 561, 451, 341};

const char* const kPaletteImages[4] = {"Pencil_Color_%d.png", "Highlighter_Color_%d.png", "Chalk_Color_%d.png",
                                       "TwoColor_Color_%d.png"};
const char* const kPenImages[5] = {"Main_Button_pencil1.png", "Main_Button_highlighter2.png", "Main_Button_CHalk3.png",
                                   "Main_Button_two_colour_pen4.png", "Main_Button_RainbowPen5.png"};
const char* const kPenBrushes[4] = {"Pencil_Brush.png", "HighLighter_Brush.png", "Chalk_Brush.png", "Pencil_Brush.png"};

std::string formatName(const char* format, int i) {
    char name[96];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

// A null sender or one that is no Node gives -1, which matches none of the tags handled in this
// file.
int tagOf(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : -1;
}

}  // namespace

// ---- building

void Design_Portrait::Create_PaintView() {
    m_paintPanel = Layer::create();
    if (!m_paintPanel) return;
    m_paintPanel->setScaleY(0.8f);
    addChild(m_paintPanel, 5);
    const Vec2 centre(m_winW / 2, m_winH / 2);

    Sprite* background = Sprite::create("Portrait_background.png");
    background->setPosition(centre);
    background->setScale(m_scaleX, m_scaleY);
    m_paintPanel->addChild(background);

    auto* close =
        MenuItemImage::create("Setting_close.png", "Setting_close.png", [this](Ref* s) { Paint_Close_Method(s); });
    close->setScale(m_avgScale);
    Menu* closeMenu = Menu::create(close);
    closeMenu->setPosition(690 * m_scaleX, 825 * m_scaleY);
    m_paintPanel->addChild(closeMenu, 2);

    Sprite* track = Sprite::create("opacity-panel.png");
    track->setPosition(381 * m_scaleX, 199 * m_scaleY);
    m_paintPanel->addChild(track, 1);
    m_sliderKnob = Sprite::create("opacity_button.png");
    m_sliderKnob->setPosition(533 * m_scaleX, 207 * m_scaleY);
    m_sliderKnob->setScale(m_avgScale);
    m_paintPanel->addChild(m_sliderKnob, 2);

    std::vector<MenuItem*> pens;
    for (int k = 0; k < 5; ++k) {
        auto* pen = MenuItemImage::create(kPenImages[k], kPenImages[k], [this](Ref* s) { Main_Button_Method(s); });
        pen->setTag(kPencilTag + k);
        pen->setScale(m_scaleX, m_scaleY);
        m_penButtons[k] = pen;
        pens.push_back(pen);
    }
    m_penMenu = Menu::createWithArray(pens);
    m_penMenu->alignItemsHorizontallyWithPadding(10 * m_scaleX);
    m_penMenu->setPosition(375 * m_scaleX, 840 * m_scaleY);
    m_paintPanel->addChild(m_penMenu, 2);

    // The palettes' menus sit at the window centre, so each button's position is its design
    // position minus half the window.
    const MenuCallback callbacks[4] = {
        [this](Ref* s) { Pencil_Color_Menu_Method(s); },
        [this](Ref* s) { Highlighter_Color_Menu_Method(s); },
        [this](Ref* s) { Chalk_Color_Menu_Method(s); },
        [this](Ref* s) { TwoColor_Color_Menu_Method(s); },
    };
    for (int p = 0; p < 4; ++p) {
        std::vector<MenuItem*> buttons;
        for (int i = 1; i <= kColours; ++i) {
            const std::string file = formatName(kPaletteImages[p], i);
            auto* button = MenuItemImage::create(file, file, callbacks[p]);
            button->setTag((p + 1) * 1000 + i);
            button->setScale(m_avgScale);
            button->setPosition(kGridX[(i - 1) % 6] * m_scaleX - centre.x, kGridY[(i - 1) / 6] * m_scaleY - centre.y);
            m_colourButtons[p][i - 1] = button;
            buttons.push_back(button);
        }
        m_palettes[p] = Menu::createWithArray(buttons);
        m_palettes[p]->setPosition(centre);
        m_paintPanel->addChild(m_palettes[p], 3);
    }

    m_rainbowItem = MenuItemImage::create("RainbowPen_pen.png", "RainbowPen_pen.png",
                                          [this](Ref* s) { Rainbow_Color_Menu_Method(s); });
    m_rainbowItem->setTag(kRainbowItemTag);
    m_rainbowItem->setScale(m_avgScale);
    m_rainbowMenu = Menu::create(m_rainbowItem);
    m_rainbowMenu->setPosition(centre);
    m_paintPanel->addChild(m_rainbowMenu, 3);

    // Ready above the screen, showing the pencil palette, with the pencil pulsing.
    PaintView_HideAll();
    m_palettes[0]->setVisible(true);
    m_palettes[0]->setEnabled(true);
    endlessPulse(m_penButtons[0], 0.95f, 0.1f, -1);
    m_paintPanel->setPosition(0, m_winH);
    m_paintPanel->setVisible(false);
    m_paintPanel->setTouchEnabled(false);
}

void Design_Portrait::Create_StickerView() {
    m_stickerPanel = Layer::create();
    if (!m_stickerPanel) return;
    m_stickerPanel->setScaleY(0.8f);
    addChild(m_stickerPanel, 5);
    const Vec2 centre(m_winW / 2, m_winH / 2);

    Sprite* background = Sprite::create("Portrait_background.png");
    background->setPosition(centre);
    m_stickerPanel->addChild(background);

    m_stickerTitle =
        Label::createWithTTF(localizedText("Choose Your Stickers"), "Carter One", LanguageID == 6 ? 25.0f : 30.0f);
    if (m_stickerTitle) {
        m_stickerTitle->setPosition(375 * m_scaleX, 840 * m_scaleY);
        m_stickerTitle->setScale(m_scaleX, m_scaleY);
        m_stickerTitle->setTextColor(Color4B{196, 48, 122, 255});  // readable on the pale board
        m_stickerPanel->addChild(m_stickerTitle, 2);
    }

    auto* close =
        MenuItemImage::create("Setting_close.png", "Setting_close.png", [this](Ref* s) { Sticker_Close_Method(s); });
    Menu* closeMenu = Menu::create(close);
    closeMenu->setPosition(690 * m_scaleX, 825 * m_scaleY);
    m_stickerPanel->addChild(closeMenu, 2);

    std::vector<MenuItem*> thumbs;
    for (int i = 1; i <= kColours; ++i) {
        const std::string file = formatName("Stickers_Thumbs (%d).png", i);
        auto* thumb = MenuItemImage::create(file, file, [this](Ref* s) { Sticker_Method(s); });
        thumb->setTag(kStickerThumbBase + i);
        thumb->setScale(m_avgScale);
        thumb->setPosition(kGridX[(i - 1) % 6] * m_scaleX - centre.x, kGridY[(i - 1) / 6] * m_scaleY - centre.y);
        m_stickerThumbs[i - 1] = thumb;
        thumbs.push_back(thumb);
    }
    Menu* thumbMenu = Menu::createWithArray(thumbs);
    thumbMenu->setPosition(centre);
    m_stickerPanel->addChild(thumbMenu, 3);
    endlessPulse(m_stickerThumbs[0], 0.95f, 0.15f, -1);

    m_stickerPanel->setPosition(0, m_winH);
    m_stickerPanel->setVisible(false);
    m_stickerPanel->setTouchEnabled(false);
}

MenuItem* Design_Portrait::getPenButton(int tag) const {
    if (tag < kPencilTag || tag > kRainbowPenTag) return nullptr;
    return m_penButtons[tag - kPencilTag];
}

// Splits the tag into palette and colour: 3007 gives p = 2, i = 7. Other tags fall out of range
// and return null, such as 2500 of the top menu (i = 500) or 5000 of the rainbow item (p = 4).
MenuItem* Design_Portrait::getColourButton(int tag) const {
    const int p = tag / 1000 - 1, i = tag % 1000;
    if (p < 0 || p > 3 || i < 1 || i > kColours) return nullptr;
    return m_colourButtons[p][i - 1];
}

MenuItem* Design_Portrait::getStickerThumb(int tag) const {
    const int i = tag - kStickerThumbBase;
    if (i < 1 || i > kColours) return nullptr;
    return m_stickerThumbs[i - 1];
}

Menu* Design_Portrait::getPaletteMenu(int penTag) const {
    // Tested first because the rainbow menu is not part of m_palettes, which has only four
    // entries.
    if (penTag == kRainbowPenTag) return m_rainbowMenu;
    if (penTag < kPencilTag || penTag > kTwoColourTag) return nullptr;
    return m_palettes[penTag - kPencilTag];
}

// ---- panel states and movement

bool Design_Portrait::isPanelOpen(Layer* panel) const { return panel && panel->getPositionY() == 0.0f; }
// Exact float comparison works here because each slide ends with a Place at the very value tested.
bool Design_Portrait::isPanelClosed(Layer* panel) const { return panel && panel->getPositionY() == m_winH; }
// A null panel is neither open, closed nor moving.
bool Design_Portrait::isPanelMoving(Layer* panel) const {
    return panel && !isPanelOpen(panel) && !isPanelClosed(panel);
}

void Design_Portrait::openPanel(Layer* panel) {
    panel->stopActionByTag(kPanelSlideTag);
    auto* slide =
        Sequence::create(EaseElasticOut::create(MoveTo::create(1.0f, Vec2(0, 0)), 0.5f), Place::create(Vec2(0, 0)));
    slide->setTag(kPanelSlideTag);
    panel->runAction(slide);
    panel->setVisible(true);
    panel->setTouchEnabled(true);
    // The top menu lies under the panel: its buttons must not take touches meant for the
    // panel (the Sticker button sits right under the size slider).
    if (m_topMenu) m_topMenu->setEnabled(false);
}

void Design_Portrait::closePanel(Layer* panel) {
    panel->stopActionByTag(kPanelSlideTag);
    // The order matters: Place sets y to m_winH and Hide takes the panel away before the callback
    // runs, so the callback already finds this panel closed.
    auto* slide = Sequence::create(EaseElasticIn::create(MoveTo::create(1.0f, Vec2(0, m_winH)), 0.8f),
                                   Place::create(Vec2(0, m_winH)), Hide::create(), CallFunc::create([this] {
                                       // Both panels are checked, because openPanel disables the
                                       // top menu for either of them.
                                       if (m_topMenu && isPanelClosed(m_paintPanel) && isPanelClosed(m_stickerPanel))
                                           m_topMenu->setEnabled(true);
                                   }));
    slide->setTag(kPanelSlideTag);
    panel->runAction(slide);
}

void Design_Portrait::showSettingPanel() {
    // init() carries on without a setting panel, so the pointer may be null.
    if (m_settingPanel) m_settingPanel->ShowSettingPanel();
}

void Design_Portrait::hideSettingPanel() {
    if (m_settingPanel) m_settingPanel->HideSettingPanel();
}

// ---- animations

void Design_Portrait::startTopPulse(Node* button) {
    if (!button) return;
    button->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.3f, 0.9f * POSX, 0.9f * POSY), ScaleTo::create(0.3f, POSX, 0.8f * POSY))));
}

void Design_Portrait::shortPulse(Node* node, float to) {
    if (!node) return;
    // Takes 0.3 s and ends at m_avgScale, whatever scale the node had before.
    node->runAction(Sequence::create(ScaleTo::create(0.15f, to * m_avgScale), ScaleTo::create(0.15f, m_avgScale)));
}

// `half` is the time of one direction, so a full beat lasts twice as long. Pulses given tag -1 are
// ended with stopAllActions(); the colour highlight has its own tag because it must be stoppable
// alone.
void Design_Portrait::endlessPulse(Node* node, float to, float half, int tag) {
    if (!node) return;
    auto* pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(half, to * m_avgScale), ScaleTo::create(half, m_avgScale)));
    pulse->setTag(tag);
    node->runAction(pulse);
}

// A palette comes in with its buttons spinning up from nothing. The selected colour starts its
// highlight once its spin has finished, so the highlight never cuts the spin short.
void Design_Portrait::spinIn(MenuItem* button, int base) {
    button->stopAllActions();
    button->setScale(0);
    button->setRotation(0);
    auto* spin = Sequence::create(Spawn::create(RotateBy::create(0.4f, 360), ScaleTo::create(0.4f, m_avgScale)),
                                  CallFuncN::create([this, base](Node* n) {
                                      if (n->getTag() - base == m_selectedColour)
                                          endlessPulse(n, 0.9f, 0.15f, kColourPulseTag);
                                  }));
    spin->setTag(kSpinTag);
    button->runAction(spin);
}

// Works on all four palettes, hidden ones included, so the same colour is already marked when
// another pen is opened. An index outside 1..24 changes nothing.
void Design_Portrait::Button_Animation(int i) {
    if (i < 1 || i > kColours) return;
    for (auto& palette : m_colourButtons) {
        for (MenuItem* button : palette) {
            if (!button) continue;
            // A spinning button loses only its highlight. Stopping everything would freeze it at a
            // part-turned angle.
            if (button->getActionByTag(kSpinTag)) {
                button->stopActionByTag(kColourPulseTag);
            } else {
                button->stopAllActions();
                // A pulse stopped mid-beat leaves the button slightly small, so its scale is put
                // back.
                button->setScale(m_avgScale);
            }
        }
    }
    // Stored for spinning buttons as well: their end callback compares against this value.
    m_selectedColour = i;
    for (auto& palette : m_colourButtons) {
        MenuItem* button = palette[size_t(i - 1)];
        // A button still spinning is skipped, since its callback starts the highlight; starting it
        // here too would have two actions setting one scale.
        if (button && !button->getActionByTag(kSpinTag)) endlessPulse(button, 0.9f, 0.15f, kColourPulseTag);
    }
}

void Design_Portrait::PaintView_HideAll() {
    for (MenuItem* pen : m_penButtons) {
        if (!pen) continue;
        pen->stopAllActions();
        pen->setScale(m_avgScale);
    }
    for (Menu* palette : m_palettes) {
        if (!palette) continue;
        palette->setVisible(false);
        // The palettes lie on the same grid places, so a hidden one is disabled too and only the
        // shown one takes the tap.
        palette->setEnabled(false);
    }
    if (m_rainbowMenu) {
        m_rainbowMenu->setVisible(false);
        m_rainbowMenu->setEnabled(false);
    }
}

// ---- pens and colours

void Design_Portrait::selectPen(int penTag) {
    // Each flag is set by comparison, so at most one pen is on afterwards. m_eraser is not
    // touched: the paint panel opens only through the Paint button, which has already cleared it.
    m_pencil = penTag == kPencilTag;
    m_highlighter = penTag == kHighlighterTag;
    m_chalk = penTag == kChalkTag;
    m_twoColour = penTag == kTwoColourTag;
    m_rainbow = penTag == kRainbowPenTag;
    m_stickerMode = false;
}

void Design_Portrait::applyPenColour(int penTag, int colourIndex) {
    const int p = penTag - kPencilTag;
    // The rainbow pen (p = 4) stops here; Change_Color_Scheduler colours its brush during the
    // stroke.
    if (p < 0 || p > 3) return;
    m_brush->setTexture(kPenBrushes[p]);
    // This pen draws a white core on the main canvas and a coloured halo on the under canvas. With
    // colour 4 the halo becomes {206, 0, 0} and the brush stays white.
    if (penTag == kTwoColourTag) {
        m_brush->setColor(Color3B::WHITE);
        m_halo->setColor(colourFor(colourIndex));
        m_brush->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
        m_halo->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    } else {
        m_brush->setColor(colourFor(colourIndex));
    }
}

void Design_Portrait::ParentViewMenu_Method(Ref* sender) {
    const int tag = tagOf(sender);
    TapSound();
    if (!isPanelClosed(m_paintPanel) || !isPanelClosed(m_stickerPanel)) return;
    for (MenuItem* button : m_topButtons)
        if (button) button->stopAllActions();

    switch (tag) {
    case kTopPaintTag:
        shortPulse(m_topButtons[0], 0.95f);
        hideSettingPanel();
        openPanel(m_paintPanel);
        m_eraser = false;
        m_stickerMode = false;
        break;
    case kTopStickerTag:
        shortPulse(m_topButtons[1], 0.95f);
        hideSettingPanel();
        openPanel(m_stickerPanel);
        m_eraser = false;
        m_stickerMode = true;
        break;
    case kTopEraserTag:
        startTopPulse(m_topButtons[2]);
        shortPulse(m_topButtons[2], 0.95f);
        m_stickerMode = false;
        m_eraser = true;
        break;
    default: break;
    }
}

void Design_Portrait::Main_Button_Method(Ref* sender) {
    const int tag = tagOf(sender);
    // Everything is hidden first, so the branches below only have to show the one palette that was
    // asked for.
    PaintView_HideAll();
    TapSound();
    if (tag >= kPencilTag && tag <= kTwoColourTag) {
        const int p = tag - kPencilTag;
        // Tapping the current pen again does not replay the spin. The value starts at 0, so the
        // first tap on any pen, even the pencil already shown, spins its buttons in.
        if (m_currentMainButton != tag) {
            for (MenuItem* button : m_colourButtons[p])
                if (button) spinIn(button, (p + 1) * 1000);
            m_currentMainButton = tag;
        }
        m_palettes[p]->setVisible(true);
        m_palettes[p]->setEnabled(true);
        endlessPulse(m_penButtons[p], 0.95f, 0.1f, -1);
        selectPen(tag);
        // The selected colour is shared by the pens: it carries over when the player changes from
        // pencil to chalk.
        applyPenColour(tag, m_selectedColour);
    } else if (tag == kRainbowPenTag) {
        // Recording the rainbow pen here makes the next colour pen count as a change, so its
        // buttons spin in again.
        m_currentMainButton = kRainbowPenTag;
        m_rainbowMenu->setVisible(true);
        m_rainbowMenu->setEnabled(true);
        endlessPulse(m_penButtons[4], 0.95f, 0.1f, -1);
        selectPen(kRainbowPenTag);
    }
    // Must follow spinIn: the new spins carry kSpinTag by now, so this call leaves them running.
    Button_Animation(m_selectedColour);
}

void Design_Portrait::colourButtonTapped(Ref* sender, int base) {
    const int i = tagOf(sender) - base;
    if (i < 1 || i > kColours) return;
    // The base gives the pen: 2000 becomes 101 + 2 - 1 = 102, the highlighter. Tag 2005 is then
    // its colour 5.
    const int penTag = kPencilTag + base / 1000 - 1;
    TapSound();
    shortPulse(dynamic_cast<Node*>(sender), 0.9f);
    applyPenColour(penTag, i);
    if (penTag == kPencilTag && m_topButtons[0]) {
        m_topButtons[0]->stopAllActions();
        startTopPulse(m_topButtons[0]);
    }
    // A tap while the panel is still sliding picks the colour but does not close the panel, as
    // that would cut the slide short.
    if (!isPanelMoving(m_paintPanel)) {
        showSettingPanel();
        closePanel(m_paintPanel);
    }
    selectPen(penTag);
    Button_Animation(i);
}

// The base passed here is what tells colourButtonTapped both the pen and the colour number.
void Design_Portrait::Pencil_Color_Menu_Method(Ref* sender) { colourButtonTapped(sender, kPencilColourBase); }
void Design_Portrait::Highlighter_Color_Menu_Method(Ref* sender) { colourButtonTapped(sender, kHighlighterColourBase); }
void Design_Portrait::Chalk_Color_Menu_Method(Ref* sender) { colourButtonTapped(sender, kChalkColourBase); }
void Design_Portrait::TwoColor_Color_Menu_Method(Ref* sender) { colourButtonTapped(sender, kTwoColourColourBase); }

void Design_Portrait::Rainbow_Color_Menu_Method(Ref* sender) {
    TapSound();
    shortPulse(dynamic_cast<Node*>(sender), 0.9f);
    if (!isPanelMoving(m_paintPanel)) {
        showSettingPanel();
        closePanel(m_paintPanel);
    }
    // Only the blend is set; brush picture and m_selectedColour stay as they are. Choosing a
    // colour pen later brings that colour back through applyPenColour.
    m_brush->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    selectPen(kRainbowPenTag);
}

// ---- stickers and closing

void Design_Portrait::Sticker_Method(Ref* sender) {
    const int i = tagOf(sender) - kStickerThumbBase;
    if (i < 1 || i > kColours) return;
    if (m_topButtons[1]) {
        m_topButtons[1]->stopAllActions();
        startTopPulse(m_topButtons[1]);
    }
    // stampSticker builds the picture's file name from this number at each stamp.
    m_selectedSticker = i;
    for (MenuItem* thumb : m_stickerThumbs) {
        if (!thumb) continue;
        thumb->stopAllActions();
        // Whichever thumbnail was pulsing may have stopped between sizes, so all go back to full
        // scale before the new one starts.
        thumb->setScale(m_avgScale);
    }
    endlessPulse(m_stickerThumbs[i - 1], 0.95f, 0.15f, -1);
    // As with the colours, a choice made during the slide is kept and the panel stays.
    if (!isPanelMoving(m_stickerPanel)) {
        showSettingPanel();
        TapSound();
        closePanel(m_stickerPanel);
    }
}

// Moves only the panel and restarts the Paint button's pulse; pen, colour and brush size stay as
// they were.
void Design_Portrait::Paint_Close_Method(Ref* sender) {
    (void)sender;
    if (m_topButtons[0]) {
        m_topButtons[0]->stopAllActions();
        startTopPulse(m_topButtons[0]);
    }
    // A second tap during the slide is ignored, or it would start the one-second slide afresh.
    if (!isPanelMoving(m_paintPanel)) {
        showSettingPanel();
        TapSound();
        closePanel(m_paintPanel);
    }
}

// Sticker mode stays on after closing, so the next touch on the picture stamps the selected
// sticker. The Paint or Eraser button ends it.
void Design_Portrait::Sticker_Close_Method(Ref* sender) {
    (void)sender;
    if (m_topButtons[1]) {
        m_topButtons[1]->stopAllActions();
        startTopPulse(m_topButtons[1]);
    }
    if (!isPanelMoving(m_stickerPanel)) {
        showSettingPanel();
        TapSound();
        closePanel(m_stickerPanel);
    }
}
