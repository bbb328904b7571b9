// The painting studio: an overlay that a finished treatment opens with its Paint button.
// The player draws with five pens on two canvases, erases, and stamps stickers over the
// finished character; the back button captures the treatment layer with the painting into the
// level's photo file, hands over to the treatment's Photo_Save and removes the overlay.
//
// The treatment creates it with Design_Portrait::create(), adds it to its layer at z 100000
// and lowers it by 150 units. The treatment layer must derive from PhotoReceiver to get the
// picture back.
#pragma once
#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "studio/CanvasHistory.h"
#include "studio/PhotoReceiver.h"

class SettingPanel;
class Gallery_View;
namespace eng {
class Label;
}

// The photo file the studio writes for a level (1..6), or null for any other level.
const char* studioPhotoFileForLevel(int level);
// Writes the `photo_shown` milestone; the treatment's Photo_Save calls it when the photo is on
// screen. `scene` is the treatment layer's class name, `file` the photo file name.
void notePhotoShown(const std::string& scene, const std::string& file);

class Design_Portrait : public eng::Layer {
public:
    // Button tags.
    static constexpr int kTopPaintTag = 2500, kTopStickerTag = 2501, kTopEraserTag = 2502;
    static constexpr int kPencilTag = 101, kHighlighterTag = 102, kChalkTag = 103, kTwoColourTag = 104,
                         kRainbowPenTag = 105;
    static constexpr int kPencilColourBase = 1000, kHighlighterColourBase = 2000, kChalkColourBase = 3000,
                         kTwoColourColourBase = 4000;
    static constexpr int kRainbowItemTag = 5000;
    static constexpr int kStickerThumbBase = 6000;
    static constexpr int kColours = 24;
    // Where idle brushes wait, out of sight.
    static inline const eng::Vec2 kBrushPark{5454.0f, 456645.0f};

    static eng::Color3B colourFor(int index);  // 1..24; anything else gives white

    static Design_Portrait* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    // Advances the rainbow one step and colours the brush with it.
    void Change_Color_Scheduler();
    // Captures the treatment layer with the painting into the level's photo file.
    void captureToPhoto();
    // Hands back to the treatment (its Photo_Save) and removes the overlay.
    void Replace_Scene();
    // Takes back the latest stroke, sticker or erase (the undo button). False when there is none.
    bool undoLast();
    size_t undoDepth() const { return m_history.depth(); }
    // Opens the album of saved pictures over the studio (the gallery button).
    void openGallery();

    // The sound of using a pen (by its tag), the eraser (0) or a sticker (by its number).
    static const char* penSound(int penTag);
    static const char* stickerSound(int sticker);

    // Panels and their buttons.
    void Create_PaintView();
    void Create_StickerView();
    void ParentViewMenu_Method(eng::Ref* sender);
    void Main_Button_Method(eng::Ref* sender);
    void Pencil_Color_Menu_Method(eng::Ref* sender);
    void Highlighter_Color_Menu_Method(eng::Ref* sender);
    void Chalk_Color_Menu_Method(eng::Ref* sender);
    void TwoColor_Color_Menu_Method(eng::Ref* sender);
    void Rainbow_Color_Menu_Method(eng::Ref* sender);
    void Sticker_Method(eng::Ref* sender);
    void Paint_Close_Method(eng::Ref* sender = nullptr);
    void Sticker_Close_Method(eng::Ref* sender = nullptr);
    // Highlights colour i in all four palettes and makes it the selected colour.
    void Button_Animation(int i);
    // Resets the pen buttons and hides every palette.
    void PaintView_HideAll();

    // ---- state, for the game's checks and tests
    bool isPencil() const { return m_pencil; }
    bool isHighlighter() const { return m_highlighter; }
    bool isChalk() const { return m_chalk; }
    bool isTwoColour() const { return m_twoColour; }
    bool isRainbow() const { return m_rainbow; }
    bool isStickerMode() const { return m_stickerMode; }
    bool isEraser() const { return m_eraser; }
    int getSelectedColour() const { return m_selectedColour; }
    int getSelectedSticker() const { return m_selectedSticker; }
    int getCurrentMainButton() const { return m_currentMainButton; }
    bool isSliderDragging() const { return m_sliderDragging; }
    int getRainbowR() const { return m_rainbowR; }
    int getRainbowG() const { return m_rainbowG; }
    int getRainbowB() const { return m_rainbowB; }
    int getRainbowPhase() const { return m_rainbowPhase; }
    float getAvgScale() const { return m_avgScale; }

    eng::RenderTexture* getUnderCanvas() const { return m_underCanvas.get(); }
    eng::RenderTexture* getMainCanvas() const { return m_mainCanvas.get(); }
    eng::Sprite* getBrush() const { return m_brush; }
    eng::Sprite* getHalo() const { return m_halo; }
    eng::Sprite* getEraserBrush() const { return m_eraserBrush; }
    eng::Sprite* getBackButton() const { return m_backButton; }
    eng::Sprite* getUndoButton() const { return m_undoButton; }
    eng::Sprite* getGalleryButton() const { return m_galleryButton; }
    Gallery_View* getGallery() const { return m_gallery; }
    eng::Layer* getPaintPanel() const { return m_paintPanel; }
    eng::Layer* getStickerPanel() const { return m_stickerPanel; }
    eng::Sprite* getSliderKnob() const { return m_sliderKnob; }
    eng::Label* getStickerTitle() const { return m_stickerTitle; }
    SettingPanel* getSettingPanel() const { return m_settingPanel; }
    eng::MenuItem* getTopButton(int tag) const;     // 2500..2502
    eng::MenuItem* getPenButton(int tag) const;     // 101..105
    eng::MenuItem* getColourButton(int tag) const;  // 1001..1024, 2001.., 3001.., 4001..4024
    eng::MenuItem* getRainbowItem() const { return m_rainbowItem; }
    eng::MenuItem* getStickerThumb(int tag) const;  // 6001..6024
    eng::Menu* getPaletteMenu(int penTag) const;    // 101..104; 105 gives the rainbow menu
    eng::Vec2 getTouchPoint() const { return m_touchPoint; }
    // Panel states: open when its y is 0, closed when it is the window height, else sliding.
    bool isPanelOpen(eng::Layer* panel) const;
    bool isPanelClosed(eng::Layer* panel) const;
    bool isPanelMoving(eng::Layer* panel) const;

protected:
    Design_Portrait() = default;
    ~Design_Portrait() override;

    void createTopMenu();
    // Steps of init; false when a picture or canvas cannot be made.
    bool createCornerButtons();
    bool createCanvases();
    void stamp(eng::Sprite* sprite, eng::Vec2 point, eng::RenderTexture* canvas);
    // Draws `sprite` once into the current canvas. Brushes are drawn from a copy of their
    // picture already at their scale, so each stamp is a plain unscaled blend.
    void drawStamp(eng::Sprite* sprite);
    void stampSticker(eng::Vec2 point);
    void parkBrushes();
    void playUseSound();
    // Lays both canvases over the whole scene, one pixel per scene unit, once the treatment has
    // hung the studio in its place (at the first touch).
    void fitCanvasesToScene();
    // A touch location (GL) in the canvases' own space, where strokes and stickers are stamped.
    eng::Vec2 canvasPoint(eng::Vec2 gl) const;
    void openPanel(eng::Layer* panel);
    void closePanel(eng::Layer* panel);
    void showSettingPanel();
    void hideSettingPanel();
    void selectPen(int penTag);                        // only that pen's flag; sticker mode off
    void applyPenColour(int penTag, int colourIndex);  // brush texture, colour and blend of a pen
    void colourButtonTapped(eng::Ref* sender, int base);
    void startTopPulse(eng::Node* button);
    void shortPulse(eng::Node* node, float to);
    void endlessPulse(eng::Node* node, float to, float half, int tag);
    void spinIn(eng::MenuItem* button, int base);
    std::string sceneName() const;

    float m_winW = 0, m_winH = 0;
    eng::Vec2 m_touchPoint;
    float m_scaleX = 1, m_scaleY = 1, m_avgScale = 1;

    eng::RefPtr<eng::RenderTexture> m_underCanvas;
    eng::RefPtr<eng::RenderTexture> m_mainCanvas;
    eng::Sprite* m_brush = nullptr;
    eng::Sprite* m_halo = nullptr;
    eng::Sprite* m_eraserBrush = nullptr;

    bool m_pencil = false, m_highlighter = false, m_chalk = false, m_twoColour = false, m_rainbow = false,
         m_stickerMode = false, m_eraser = false;
    int m_selectedColour = 2;
    int m_selectedSticker = 1;
    int m_currentMainButton = 0;
    bool m_sliderDragging = false;
    int m_rainbowR = 255, m_rainbowG = 0, m_rainbowB = 0, m_rainbowPhase = 1;

    eng::Layer* m_paintPanel = nullptr;
    eng::Layer* m_stickerPanel = nullptr;
    eng::Sprite* m_sliderKnob = nullptr;
    eng::Label* m_stickerTitle = nullptr;
    eng::Menu* m_topMenu = nullptr;
    eng::MenuItem* m_topButtons[3] = {};
    eng::Menu* m_penMenu = nullptr;
    eng::MenuItem* m_penButtons[5] = {};
    eng::Menu* m_palettes[4] = {};
    eng::MenuItem* m_colourButtons[4][kColours] = {};
    eng::Menu* m_rainbowMenu = nullptr;
    eng::MenuItem* m_rainbowItem = nullptr;
    eng::MenuItem* m_stickerThumbs[kColours] = {};
    eng::Sprite* m_backButton = nullptr;
    eng::Sprite* m_undoButton = nullptr;     // top right, clear of the princess
    eng::Sprite* m_galleryButton = nullptr;  // beside it
    CanvasHistory m_history;
    Gallery_View* m_gallery = nullptr;  // open over the scene: the studio takes no touches
    SettingPanel* m_settingPanel = nullptr;

    struct StampCopy {
        eng::RefPtr<eng::Texture> source;
        uint64_t generation = 0;
        eng::Rect rect;
        float scaleX = 0, scaleY = 0;
        eng::RefPtr<eng::Sprite> stamp;  // shows the scaled copy, outside the node tree
    };
    StampCopy m_stampCopies[3];  // brush, halo, eraser

    bool m_openNoted = false;
    bool m_canvasesFitted = false;
    bool m_backArmed = false;      // the studio has finished opening: its back button works
    bool m_fingerDown = false;     // a touch that began in the studio is down
    bool m_ownsPopupFlag = false;  // this overlay set ispaintpopupopen and has not cleared it
};
