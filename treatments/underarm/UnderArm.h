// Level 6, the underarms: the princess with both arms raised, treated with soap, shower, towel,
// razor, pimple remover, sponge, an arm mask painted on and rinsed, and a deodorant spray. Seven
// tools on a two-page panel; the shower comes in twice between them.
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

class UnderArm : public treatment::TreatmentFamilyA {
public:
    static eng::Scene* scene();
    static UnderArm* create();
    bool init() override;

    static constexpr int kTools = 7;
    // The tools by the numbers the scene gives them (panel icons, use sprites, hints).
    // 0 is the shower head, which is no panel icon.
    struct Tool {
        enum : int { Shower = 0, Soap, Towel, Razor, PimpleRemover, Scrubber, Mask, Spray };
    };
    // Soap and rinse counts both jump to 15 once they reach this number, so it may not exceed 15;
    // beyond that an unfinished count would open the next step. kDrops has the same limit at 18,
    // the value that opens the razor.
    static constexpr int kBubbles = 7;
    static constexpr int kDrops = 16;
    // paintMask counts covered markers in m_maskLeftValue and then writes 62, which rinseMasks
    // takes as ready to rinse, so the count may not run past 62.
    static constexpr int kMarkers = 61;
    // passRazorPoint compares progress with a literal 4 to recognise a finished line, so this
    // number cannot change alone.
    static constexpr int kRazorPoints = 4;  // per line
    // The bottom panel layer sits this far below the scene layer.
    static constexpr float kPanelDrop = 126.28f;

    // ---- building
    void CreateCharacter();
    void CreateBottomPanel();
    void PanelEntryEffect();
    void enabletool(int tool);
    void NextPanelCome();

    // ---- hints and eyes
    void ShowToolPickHint(int tool);
    void DoEyeRotation();
    void StopEyeRotation();

    // ---- the shower
    void Shower_Entry();
    void Stop_Shower_Par();
    void Shower_Exit();

    // ---- steps
    void ToolMove();
    void Reset_Sound();
    void tool_complete_particle();
    void view_complete();

    // ---- touches
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchMovedStep(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    // ---- read access for tests and the autoplay (nothing here changes the scene)
    eng::Sprite* icon(int tool) const { return (tool >= 1 && tool <= kTools) ? m_icons[size_t(tool)] : nullptr; }
    // Tool 7 has no separate sprite for the hand; its panel icon is itself carried.
    eng::Sprite* useSprite(int tool) const { return (tool >= 1 && tool <= 6) ? m_useSprites[size_t(tool)] : nullptr; }
    eng::Vec2 iconHome(int tool) const { return m_iconHome[size_t(tool)]; }
    eng::Layer* bottomPanel() const { return m_bottomPanel; }
    eng::Layer* characterLayer() const { return m_characterLayer; }
    eng::Sprite* showerHead() const { return m_showerHead; }
    eng::Sprite* waterBox() const { return m_waterBox; }
    eng::ParticleSystem* showerParticles() const { return m_showerParticles; }
    eng::ParticleSystem* sprayParticles() const { return m_sprayParticles; }
    eng::Sprite* lens() const { return m_lens; }
    eng::Vec2 lensHome() const { return m_lensHome; }
    eng::Sprite* bubble(int i) const { return m_bubbles[size_t(i)]; }
    eng::Sprite* drop(int i) const { return m_drops[size_t(i)]; }
    eng::Sprite* marker(int i) const { return m_markers[size_t(i)]; }
    eng::Sprite* pimple(int i) const { return m_pimples[size_t(i)]; }
    eng::Sprite* dust(int i) const { return m_dust[size_t(i)]; }
    eng::Sprite* hair(bool left) const { return left ? m_hairLeft : m_hairRight; }
    eng::Sprite* odour(bool left) const { return left ? m_odourLeft : m_odourRight; }
    eng::Sprite* mask(bool left) const { return left ? m_maskLeft : m_maskRight; }
    // Null once the mask is fully painted, because paintMask removes the sprite then.
    eng::Sprite* skinCopy() const { return m_skinCopy; }
    eng::RenderTexture* armCanvas() const { return m_armCanvas; }
    eng::Sprite* razorPoint(bool left, int i) const { return (left ? m_razorLeft : m_razorRight)[size_t(i)]; }
    int selectedTool() const { return m_selectedTool; }
    int soapStage() const { return m_soapStage; }
    int rinseCount() const { return m_rinseCount; }
    int wipeCount() const { return m_wipeCount; }
    int razorLeft() const { return m_razorLeftProgress; }
    int razorRight() const { return m_razorRightProgress; }
    int pimplesRemoved() const { return m_pimplesRemoved; }
    bool sponged(bool left) const { return (left ? m_spongeLeft : m_spongeRight) != 0; }
    bool markerCovered(int i) const { return m_markerCovered[size_t(i)] != 0; }
    int maskLeft() const { return m_maskLeftValue; }
    int maskRight() const { return m_maskRightValue; }
    bool sprayed(bool left) const { return (left ? m_sprayLeft : m_sprayRight) != 0; }
    int showerOnScreen() const { return m_showerOnScreen; }
    int showerHeld() const { return m_showerHeld; }
    bool showerSoundPlaying() const { return m_showerPlaying != 0; }
    int extraParticleLayers() const { return m_extraParticleLayers; }
    // The area the held tool `tool` works on when the finger is at `p`, and the shower's rinse
    // area for tool 0 (scene layer space).
    eng::Rect toolReach(int tool, eng::Vec2 p) const;

protected:
    UnderArm();

private:
    // The panel layer lies lower, so a panel child needs a y larger by kPanelDrop to appear at the
    // same place: scene y 100 becomes 226.28.
    eng::Vec2 toPanel(eng::Vec2 scenePoint) const { return scenePoint + eng::Vec2(0, kPanelDrop); }
    // Where the held sprite sits relative to the finger. toolReach has its own offsets for the
    // working area, so changing this moves the picture but not the spot that works.
    eng::Vec2 heldOffset(int tool) const;
    eng::Rect rinseArea() const;
    // The brush paints this far from the finger.
    static eng::Vec2 maskBrushOffset();
    void pickTool(int tool, eng::Vec2 p);
    void takeShower(eng::Vec2 p);
    void moveShower(eng::Vec2 p);
    void soapBubbles(eng::Vec2 p);
    void rinseBubbles();
    void towelDrops(eng::Vec2 p);
    void shave(eng::Vec2 p);
    void passRazorPoint(bool left, int index);
    void removePimples(eng::Vec2 p);
    void scrubDust(eng::Vec2 p);
    void paintMask(eng::Touch* touch, eng::Vec2 p);
    void rinseMasks();
    void sprayUnderarms(eng::Vec2 p);
    void sprayOneSide(bool left);
    void burstAt(eng::Vec2 at);  // a further particle layer, for the second armpit
    // Starts a rub-sound burst if none is playing.
    void rubSound(int& playing, uint32_t& id, const char* file, float seconds);

    // scene sprites
    eng::Sprite* m_showerHead = nullptr;
    eng::Sprite* m_waterBox = nullptr;
    eng::ParticleSystem* m_showerParticles = nullptr;
    eng::ParticleSystem* m_sprayParticles = nullptr;
    std::array<eng::Sprite*, kRazorPoints> m_razorLeft{};
    std::array<eng::Sprite*, kRazorPoints> m_razorRight{};
    eng::Sprite* m_eraser = nullptr;

    // panel
    eng::Layer* m_bottomPanel = nullptr;
    eng::Sprite* m_panelSprite = nullptr;
    std::vector<eng::Sprite*> m_icons = std::vector<eng::Sprite*>(kTools + 1, nullptr);
    std::array<eng::Sprite*, 7> m_useSprites{};  // 1..6
    std::array<eng::Vec2, kTools + 1> m_iconHome{};
    // 0 means no panel tool is held; only then does a move carry the shower.
    int m_selectedTool = 0;

    // character
    eng::Layer* m_characterLayer = nullptr;
    eng::Sprite* m_body = nullptr;
    eng::Sprite* m_face = nullptr;
    eng::Sprite* m_lens = nullptr;
    eng::Vec2 m_lensHome;
    // Index 0 is scrubbed for the left side and 1 for the right; 2 is cleared together with 1.
    std::array<eng::Sprite*, 3> m_dust{};
    std::array<eng::Sprite*, 3> m_pimples{};
    eng::Sprite* m_hairLeft = nullptr;
    eng::Sprite* m_hairRight = nullptr;
    eng::Sprite* m_odourLeft = nullptr;
    eng::Sprite* m_odourRight = nullptr;
    eng::Sprite* m_skinCopy = nullptr;
    eng::Sprite* m_maskLeft = nullptr;
    eng::Sprite* m_maskRight = nullptr;
    eng::RenderTexture* m_armCanvas = nullptr;
    std::array<eng::Sprite*, kBubbles> m_bubbles{};
    std::array<eng::Sprite*, kDrops> m_drops{};
    std::array<eng::Sprite*, kMarkers> m_markers{};

    // progress
    int m_soapStage = 0;
    int m_showerOnScreen = 0;
    int m_showerHeld = 0;
    std::array<int, kBubbles> m_bubbleFoamed{};
    std::array<int, kBubbles> m_bubbleRinsed{};
    // 0 to 6 counts rinsed bubbles, 15 opens the towel step, 16 closes it.
    int m_rinseCount = 0;
    // 0 to 15 counts dried drops; 18 opens the razor step.
    int m_wipeCount = 0;
    // The next point due on the line, 0 to 3, or 4 for a finished line. The left value goes on to
    // 5 when both lines are finished, which opens the pimple step.
    int m_razorLeftProgress = 0;
    int m_razorRightProgress = 0;
    int m_pimplesRemoved = 0;
    int m_spongeLeft = 0;
    int m_spongeRight = 0;
    std::array<int, kMarkers> m_markerCovered{};
    // While painting, the left value counts markers for both arms. Then both values are 62 until
    // rinsed, and each becomes 63 with its own mask.
    int m_maskLeftValue = 0;
    int m_maskRightValue = 0;
    int m_sprayLeft = 0;
    int m_sprayRight = 0;
    int m_extraParticleLayers = 0;

    // sound bookkeeping
    int m_soapPlaying = 0, m_towelPlaying = 0, m_spongePlaying = 0, m_maskPlaying = 0, m_showerPlaying = 0;
    uint32_t m_soapSoundId = 0, m_towelSoundId = 0, m_spongeSoundId = 0, m_maskSoundId = 0, m_showerSoundId = 0;
};
