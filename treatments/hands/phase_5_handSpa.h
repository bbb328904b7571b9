// Level 5, the hands: a manicure. Soap the backs of both hands, rinse them, soak them in warm
// milk while a little clock turns, dry them, cut four long nails; then the second shelf of
// tools: wipe off old polish, pluck dead skin, paint all ten nails, put cream on each hand from
// a tube and rub it in.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "treatments/common/TreatmentScene.h"

// Only pointers to these classes are used here, so the declarations are enough and their headers
// stay out of this one.
class SettingPanel;
class ParticleSetup;
class HintAnimation;

// The manicure reaches its setting panel, completion bursts and hint hands through these while
// it runs (hint entries 1 to 10 are its hands; 0 and 11-19 stay empty). They are cleared when
// the scene goes away.
extern SettingPanel* p5_setting;
extern ParticleSetup* phase_5_handSpa_Particle;
extern HintAnimation* hint[20];

class phase_5_handSpa : public treatment::TreatmentFamilyB {
public:
    static eng::Scene* scene();
    static phase_5_handSpa* create();
    bool init() override;
    ~phase_5_handSpa() override;

    static constexpr int kTools = 8;
    // The tools by the numbers the scene gives them (panel icons, use sprites, hints).
    struct Tool {
        enum : int { Sponge = 1, Shower, Towel, Cutter, PolishRemover, Tweezer, Polish, Cream };
    };
    // Sizes both position tables in the source file. If it grows without new rows there, the extra
    // spots silently land at (0, 0).
    static constexpr int kSpots = 13;  // foam spots, drops

    // ---- steps named by the game
    void enableTool(treatment::Integer* tool);
    void setIsSFX();
    void stop_last_tool();
    void ShowToolPickHint(int tool);
    // The sponge's arrows at the dirt patches, on the foam still to do by each.
    void pointAtDirt();
    void complete_view();
    void Photo_Save() override;
    void checktool5();
    void checktool7();
    void check_nail_cmplt();
    void cream_reset_two();
    void get_touch_first_cream();
    void get_touch_second_cream();

    // ---- touches
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchMovedStep(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    // ---- read access for tests and the autoplay (nothing here changes the scene)
    // The area the held tool `tool` works on when the finger is at `p` (scene layer space).
    eng::Rect toolReach(int tool, eng::Vec2 p) const;
    eng::Sprite* icon(int tool) const { return (tool >= 1 && tool <= kTools) ? m_icons[size_t(tool)] : nullptr; }
    eng::Sprite* useSprite(int tool) const { return (tool >= 1 && tool <= kTools) ? m_use[size_t(tool)] : nullptr; }
    eng::Vec2 slotPoint(int tool) const { return m_slot[size_t(tool)]; }
    eng::Layer* handLayer() const { return m_handLayer; }
    eng::Sprite* hand() const { return m_hand; }
    eng::Sprite* panelSprite() const { return m_panel; }
    eng::Sprite* bubble(int i) const { return m_bubbles[size_t(i)]; }
    eng::Sprite* drop(int i) const { return m_drops[size_t(i)]; }
    eng::Sprite* dirt(int i) const { return m_dust[size_t(i)]; }
    eng::Vec2 bubblePoint(int i) const { return m_bubblePoints[size_t(i)]; }
    eng::Vec2 dropPoint(int i) const { return m_dropPoints[size_t(i)]; }
    eng::Sprite* longNail(int i) const { return m_longNails[size_t(i)]; }
    eng::Sprite* oldPolish(int i) const { return m_oldPolish[size_t(i)]; }
    eng::Sprite* deadSkin(int i) const { return m_deadSkin[size_t(i)]; }
    eng::Sprite* leftNail(int i) const { return m_leftPaint[size_t(i)]; }
    eng::Sprite* rightNail(int i) const { return m_rightPaint[size_t(i)]; }
    eng::Sprite* panelBowl() const { return m_panelBowl; }
    eng::Sprite* heldBowl() const { return m_heldBowl; }
    eng::Sprite* creamSpread(int i) const { return m_creamSpread[size_t(i)]; }
    eng::Sprite* pointerHand() const { return m_pointer; }
    eng::ParticleSystem* showerParticles() const { return m_showerParticles; }
    int currentTool() const { return m_currentTool; }
    bool toolHeld() const { return m_toolHeld; }
    bool bowlDragged() const { return m_bowlDragged; }
    bool bowlDropped() const { return m_bowlDropped; }
    bool handsAway() const { return m_handsAway; }
    int foamCount() const { return m_foam; }
    int rinseCount() const { return m_rinse; }
    int dryCount() const { return m_dry; }
    int cutCount() const { return m_cut; }
    int wipedCount() const { return m_wiped; }
    bool skinPlucked(int i) const { return m_skinFlag[size_t(i)] != 0; }
    bool leftPainted(int i) const { return m_leftFlag[size_t(i)] != 0; }
    bool rightPainted(int i) const { return m_rightFlag[size_t(i)] != 0; }
    int leftPaintCount() const { return m_leftCount; }
    int rightPaintCount() const { return m_rightCount; }
    bool firstTubeApplied() const { return !m_firstTubePending; }
    bool secondTubeAllowed() const { return m_secondTubeAllowed; }
    bool secondTubeApplied() const { return !m_secondTubePending; }
    bool firstRubAllowed() const { return m_firstRubAllowed; }
    bool secondRubAllowed() const { return m_secondRubAllowed; }
    int firstRubCount() const { return m_firstRubs; }
    int secondRubCount() const { return m_secondRubs; }
    bool firstRubDone() const { return m_firstRubDone; }
    bool secondRubDone() const { return m_secondRubDone; }
    bool rubSoundPlaying() const { return m_sfxPlaying; }

protected:
    phase_5_handSpa();

private:
    void buildHand();
    void buildPanel();
    void buildTargets();
    // The steps of buildTargets after the dust, skin, nails, foam and drops.
    void buildNailTargets();
    void buildCreamTargets();
    void sayAfter(float delay, const char* line, float length);
    void enableAfter(float delay, int tool);
    void touchOffFor(float seconds);
    void rubBurst(const char* file, float seconds);

    void pick(int slot, eng::Vec2 p);
    void spongeStep();
    void showerStep(eng::Vec2 p);
    void towelStep();
    void cutterStep();
    void removerStep(eng::Vec2 p);
    void tweezerStep(eng::Vec2 p);
    void polishStep(eng::Vec2 p);
    void tubeStep();
    void creamRubStep(eng::Vec2 p);
    void bowlDrag(eng::Vec2 p);
    void bowlDrop();
    void handsBack();  // the end of the milk bath
    void bowlPutBack();
    void paintNail(eng::Sprite* nail, bool left);

    // panel
    eng::Sprite* m_panel = nullptr;
    // Entry 0 stays null so that tool numbers index directly. The whole vector is passed to
    // enableToolFrom, and anything that walks it must start at 1.
    std::vector<eng::Sprite*> m_icons = std::vector<eng::Sprite*>(kTools + 1, nullptr);
    std::array<eng::Sprite*, kTools + 1> m_use{};
    // Places on the visible shelf, already scaled. For tools 5 to 8 this is where the icon will
    // end up, not where it starts.
    std::array<eng::Vec2, kTools + 1> m_slot{};
    eng::ParticleSystem* m_showerParticles = nullptr;
    eng::Sprite* m_showerMarker = nullptr;

    // the hands and everything on them
    eng::Layer* m_handLayer = nullptr;
    eng::Sprite* m_hand = nullptr;
    std::array<eng::Sprite*, 3> m_dust{};
    std::array<eng::Sprite*, 4> m_deadSkin{};
    std::array<eng::Sprite*, 4> m_longNails{};
    std::array<eng::Sprite*, 4> m_cutPictures{};
    std::array<eng::Sprite*, 4> m_oldPolish{};
    std::array<eng::Sprite*, 5> m_leftPaint{};
    std::array<eng::Sprite*, 5> m_rightPaint{};
    std::array<eng::Sprite*, kSpots> m_bubbles{};
    std::array<eng::Sprite*, kSpots> m_drops{};
    // Index i here is the same spot as index i in m_bubbles; m_dropPoints and m_drops pair up in
    // the same way.
    std::array<eng::Vec2, kSpots> m_bubblePoints{};
    std::array<eng::Vec2, kSpots> m_dropPoints{};
    eng::Sprite* m_cottonMarker = nullptr;
    eng::Sprite* m_milkMarker = nullptr;
    eng::Sprite* m_panelBowl = nullptr;
    eng::Sprite* m_heldBowl = nullptr;
    eng::Sprite* m_milkSurface = nullptr;
    std::array<eng::Sprite*, 2> m_tubeDrop{};
    std::array<eng::Sprite*, 2> m_creamSpread{};
    std::array<eng::Sprite*, 2> m_rubMarker{};
    std::array<eng::Sprite*, 2> m_arrow{};
    eng::Sprite* m_pointer = nullptr;

    // state
    int m_currentTool = 0;
    bool m_toolHeld = false;
    bool m_sfxPlaying = false;
    uint32_t m_sfxId = 0;
    int m_spongeHits = 0, m_showerHits = 0, m_towelHits = 0;
    int m_foam = 0, m_rinse = 0, m_dry = 0;
    int m_cut = 0, m_wiped = 0;
    std::array<int, 4> m_skinFlag{};
    std::array<int, 4> m_wipedFlag{};
    std::array<int, 5> m_leftFlag{}, m_rightFlag{};
    int m_leftCount = 0, m_rightCount = 0;
    bool m_bowlDragged = false;
    bool m_bowlDropped = false;
    bool m_handsAway = false;  // lifted out of the milk bath and not yet back
    int m_boardWaiting = 0;    // a tool picked meanwhile, whose board shows when they are back
    // These start out false and become true in init, the opposite way round from the allowed and
    // done flags below.
    bool m_firstTubePending = false, m_secondTubePending = false;
    // Keeps the second hand's cream hint back until cream_reset_two sets it.
    bool m_secondTubeAllowed = false;
    bool m_firstRubAllowed = false, m_secondRubAllowed = false;
    int m_firstRubs = 0, m_secondRubs = 0;
    bool m_firstRubDone = false, m_secondRubDone = false;
};
