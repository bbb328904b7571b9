// Level 3, the face: a close-up of the princess with eyes that blink and follow the finger, and
// ten tools on a two-page panel: face-wash spray, towel, pimple, mark and dark-circle removers,
// then nose strip, green and yellow masks (each rinsed with the shower), cream and perfume.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "treatments/common/TreatmentScene.h"

class Face_Spa : public treatment::TreatmentFamilyA {
public:
    static eng::Scene* scene();
    static Face_Spa* create();
    bool init() override;

    static constexpr int kTools = 10;
    // The tools by the numbers the scene gives them (panel icons, use sprites, hints).
    // 0 is the shower head, which is no panel icon.
    struct Tool {
        enum : int {
            Shower = 0,
            FaceWash,
            Towel,
            PimpleRemover,
            MarkRemover,
            DarkCircleRemover,
            NoseStrip,
            GreenMask,
            YellowMask,
            Cream,
            Perfume
        };
    };
    // This and the next two counts size both a table in the source file and the arrays below. A
    // table with too few rows still compiles and is filled up with zeros, so count and rows must
    // change together.
    static constexpr int kBubbles = 19;
    static constexpr int kDrops = 16;
    static constexpr int kMarkers = 34;
    // Panel icons live in the bottom panel layer, this far below the scene layer.
    static constexpr float kPanelDrop = 126.28f;
    // The parked shower leans so that its hose runs up through its handle area, head on top.
    static constexpr float kParkedShowerTilt = 40.0f;

    // ---- building
    void CreateCharacter();
    // The steps of CreateCharacter after the princess herself.
    void createFaceMarks();
    void createWaterAndFoam();
    void CreateBottomPanel();
    void PanelEntryEffect();
    void enabletool(int tool);
    void NextPanelItemCome();

    // ---- eyes
    void EyeBlink();
    void Stop_Eyeblink();
    // Reads m_touchPoint, which has to hold the current finger position before the call.
    void DoEyeRotation();
    void StopEyeRotation();

    // ---- hints
    void ShowToolPickHint(int tool);
    void show_hint();

    // ---- steps
    void ToolMoveAtoriginalPlace(float delay);
    void ShowerEntry();
    void ShowerExit();
    void Bubble_COmplete();
    void Pimple_Remove_Automatic();
    void Visit_Rendertexture();
    void view_complete();
    void reset_sound();

    // ---- touches
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchMovedStep(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    // ---- read access for tests and the autoplay (nothing here changes the scene)
    // Where a touch picks icon `tool` (scene layer space).
    eng::Rect iconReach(int tool) const;
    // The area the held tool `tool` works on when the finger is at `p`; tool 0: the shower's
    // water (scene layer space).
    eng::Rect toolReach(int tool, eng::Vec2 p) const;
    // The shower's head as drawn, which picks the shower up as its handle area does.
    eng::Rect showerHeadArea() const;
    eng::Sprite* icon(int tool) const { return (tool >= 1 && tool <= kTools) ? m_icons[size_t(tool)] : nullptr; }
    eng::Vec2 iconHome(int tool) const { return m_iconHome[size_t(tool)]; }
    eng::Layer* bottomPanel() const { return m_bottomPanel; }
    eng::Layer* characterLayer() const { return m_characterLayer; }
    eng::Sprite* showerHead() const { return m_showerHead; }
    eng::Sprite* showerHandle() const { return m_showerHandle; }
    eng::Sprite* sprayBox() const { return m_sprayBox; }
    eng::Sprite* lensLeft() const { return m_lensLeft; }
    eng::Sprite* lensRight() const { return m_lensRight; }
    eng::Vec2 lensHomeLeft() const { return m_lensHomeLeft; }
    eng::Vec2 lensHomeRight() const { return m_lensHomeRight; }
    eng::Sprite* eyesClosed() const { return m_eyesClosed; }
    eng::Sprite* bubble(int i) const { return m_bubbles[size_t(i)]; }
    eng::Sprite* drop(int i) const { return m_drops[size_t(i)]; }
    eng::Sprite* marker(int i) const { return m_markers[size_t(i)]; }
    eng::Sprite* pimple(int i) const { return m_pimples[size_t(i)]; }
    eng::Sprite* pimpleMark(int i) const { return m_marks[size_t(i)]; }
    eng::Sprite* dustSpot(int i) const { return m_dust[size_t(i)]; }
    eng::Sprite* dab(int i) const { return m_dabs[size_t(i)]; }
    eng::Sprite* darkCircleLeft() const { return m_darkLeft; }
    eng::Sprite* darkCircleRight() const { return m_darkRight; }
    eng::Sprite* noseStrip() const { return m_noseStripUse; }
    eng::Sprite* blackheads() const { return m_blackheads; }
    eng::Sprite* towel() const { return m_towelUse; }
    eng::Sprite* greenBrush() const { return m_greenBrush; }
    eng::Sprite* yellowBrush() const { return m_yellowBrush; }
    eng::Sprite* creamTube() const { return m_creamTube; }
    eng::Sprite* mask() const { return m_mask; }
    eng::Sprite* faceCopy() const { return m_faceCopy; }
    eng::RenderTexture* faceCanvas() const { return m_faceCanvas; }
    eng::ParticleSystem* perfumeParticles() const { return m_perfumeParticles; }
    eng::ParticleSystem* showerParticles() const { return m_showerParticles; }
    int selectedTool() const { return m_selectedTool; }
    int foamStage() const { return m_foamStage; }
    int rinseCount() const { return m_rinseCount; }
    int wipeCount() const { return m_wipeCount; }
    int pimplesRemoved() const { return m_pimplesRemoved; }
    int markStage() const { return m_markStage; }
    int noseStage() const { return m_noseStage; }
    int greenCoverage() const { return m_greenCoverage; }
    int yellowCoverage() const { return m_yellowCoverage; }
    int dabsPut() const { return m_dabsPut; }
    int dabWaiting() const { return m_dabWaiting; }
    int perfumeStage() const { return m_perfumeStage; }
    int showerOnScreen() const { return m_showerOnScreen; }
    int showerHeld() const { return m_showerHeld; }
    bool perfumeLooping() const { return m_perfumeLoop != 0; }

protected:
    // Protected, so outside code has to go through create() or scene() and cannot hold an object
    // that was merely constructed.
    Face_Spa();

private:
    // Undoes the lowering of the panel layer: the scene point (300, 500) becomes (300, 626.28) in
    // the panel. Without this an icon would be drawn below the finger by the panel's drop.
    eng::Vec2 iconPositionFor(eng::Vec2 scenePoint) const { return scenePoint + eng::Vec2(0, kPanelDrop); }
    void sayAfter(float delay, const char* line, float length);
    void moveHeldTool(eng::Vec2 p);
    void testFoam();
    void testDrops(eng::Vec2 p);
    void testPimplesAndMarks(eng::Vec2 p);
    void testDarkCircles(eng::Vec2 p);
    void testNoseStrip(eng::Vec2 p);
    void paintMask(eng::Touch* touch, eng::Vec2 p);
    void testPerfume(eng::Vec2 p);
    void testCreamDabs(eng::Vec2 p);
    void spreadDab(eng::Vec2 p);
    void showerMove(eng::Vec2 p);
    // Returns true when the event must not test further bubbles.
    bool rinseBubble(int i);
    void rinseMarkers();
    void finishMask(bool yellow);
    void finishRinse(bool yellow);
    void removeDarkCircle(bool left);
    bool pullNoseStrip(eng::Vec2 p);
    void pickTool(int tool, eng::Vec2 p);
    void takeShower();
    void parkUseSprites();

    // scene sprites
    eng::Sprite* m_showerHead = nullptr;
    eng::Sprite* m_towelUse = nullptr;
    eng::Sprite* m_noseStripUse = nullptr;
    eng::Sprite* m_greenBrush = nullptr;
    eng::Sprite* m_yellowBrush = nullptr;
    eng::Sprite* m_creamTube = nullptr;
    eng::Sprite* m_showerHandle = nullptr;
    // A child of m_showerHead, so it moves with the shower and needs no position of its own.
    eng::ParticleSystem* m_showerParticles = nullptr;
    // A child of icon 10, so it exists only once the panel has been built.
    eng::ParticleSystem* m_perfumeParticles = nullptr;

    // panel
    eng::Layer* m_bottomPanel = nullptr;
    eng::Sprite* m_panelSprite = nullptr;
    // Slot 0 stays null, so loops over the icons start at 1. The whole vector is handed to
    // panelEntry and openTool.
    std::vector<eng::Sprite*> m_icons = std::vector<eng::Sprite*>(kTools + 1, nullptr);
    // Scaled once when the panel is built, in panel layer space.
    std::array<eng::Vec2, kTools + 1> m_iconHome{};
    // Starts at 0, a number that no icon has.
    int m_selectedTool = 0;

    // character
    eng::Layer* m_characterLayer = nullptr;
    eng::Sprite* m_body = nullptr;
    eng::Sprite* m_headTowel = nullptr;
    eng::Sprite* m_eyeWhiteLeft = nullptr;
    eng::Sprite* m_eyeWhiteRight = nullptr;
    eng::Sprite* m_lensLeft = nullptr;
    eng::Sprite* m_lensRight = nullptr;
    eng::Sprite* m_eyeLash = nullptr;
    eng::Sprite* m_eyeLiner = nullptr;
    eng::Sprite* m_eyesClosed = nullptr;
    eng::Sprite* m_lips = nullptr;
    eng::Sprite* m_brows = nullptr;
    std::array<eng::Sprite*, 4> m_pimples{};
    // Same length as m_pimples, with one hint hand per index in either case.
    std::array<eng::Sprite*, 4> m_marks{};
    // Indexed by spot, whereas m_dustWashed is indexed by foam group. ShowToolPickHint holds the
    // table that links them.
    std::array<eng::Sprite*, 4> m_dust{};
    std::array<eng::Sprite*, 5> m_dabs{};
    eng::Sprite* m_blackheads = nullptr;
    eng::Sprite* m_darkLeft = nullptr;
    eng::Sprite* m_darkRight = nullptr;
    eng::Sprite* m_mask = nullptr;
    eng::Sprite* m_faceCopy = nullptr;
    // Stays null if the render texture cannot be created, so test it before each use as
    // CreateCharacter does.
    eng::RenderTexture* m_faceCanvas = nullptr;
    // A child of the scene, not of the character layer like the canvas it is drawn into.
    eng::Sprite* m_eraser = nullptr;
    eng::Sprite* m_sprayBox = nullptr;
    std::array<eng::Sprite*, kDrops> m_drops{};
    std::array<eng::Sprite*, kBubbles> m_bubbles{};
    std::array<eng::Sprite*, kMarkers> m_markers{};
    // Set once while the character is built. Both lenses are always placed relative to these.
    eng::Vec2 m_lensHomeLeft, m_lensHomeRight;
    // This and the two arrays below hold finished positions, already scaled and shifted, so they
    // must not go through P() again.
    std::array<eng::Vec2, kMarkers> m_markerPoints{};
    std::array<eng::Vec2, kDrops> m_dropPoints{};
    std::array<eng::Vec2, kBubbles> m_bubblePoints{};

    // progress
    std::array<int, 5> m_dustWashed{};  // 1..4 by foam group
    int m_foamStage = 0;
    int m_showerOnScreen = 0;
    int m_showerHeld = 0;
    int m_pimplesRemoved = 0;
    int m_markStage = 0;
    // Set to 2 when the second panel page comes in, together with m_rightDarkCircle.
    int m_noseStage = 0;
    int m_rightDarkCircle = 0;
    int m_rinseCount = 0;
    std::array<int, kDrops> m_dropWiped{};
    int m_wipeCount = 0;
    std::array<int, kMarkers> m_markerCovered{};
    int m_greenCoverage = 0;
    int m_yellowCoverage = 0;
    uint8_t m_yellowPrepared = 0;
    // By dab index. While an entry is 0, the cream hint still points at that dab.
    std::array<int, 5> m_dabPut{};
    int m_dabsPut = 0;
    int m_dabWaiting = 0;
    std::array<int, 5> m_dabSpread{};
    int m_perfumeStage = 0;

    // sound bookkeeping
    uint32_t m_showerSoundId = 0;
    uint32_t m_maskSoundId = 0;
    uint32_t m_darkSpotSoundId = 0;
    uint32_t m_towelSoundId = 0;
    // For this and the next two flags, 1 is the value that reset_sound() sets back to 0.
    int m_showerPlaying = 0;
    int m_maskPlaying = 0;
    int m_towelPlaying = 0;
    // Not among the flags that reset_sound() clears, so it keeps its value through that call.
    int m_perfumeLoop = 0;
};
