// Level 1, the legs: the princess's leg is soaped, rinsed, dried, plucked (by tilting the
// device), waxed, treated with ointment and bandages, covered with a mask that is washed off,
// and sprayed with perfume. Eight tools on two panel pages plus a shower head that comes in
// for the two rinses.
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

class Phase_1_legView : public treatment::TreatmentFamilyB {
public:
    static eng::Scene* scene();
    static Phase_1_legView* create();
    bool init() override;

    static constexpr int kTools = 8;
    // The tools by the numbers the scene gives them (panel icons, use sprites, hints).
    struct Tool {
        enum : int { Soap = 1, Towel, Plucker, Wax, Ointment, Bandage, Mask, Spray };
    };
    static constexpr int kFoam = 19;
    // Must not be smaller than kFoam: the first rinse uses a bubble's index to find its drop.
    static constexpr int kDrops = 19;
    static constexpr int kChecks = 73;

    // ---- timed steps
    void shower_tool();
    void check_plucker_cmplt();
    void check_wex_cmplt();
    void tool_bandage_particle();
    void complete_view();
    void plucker_visible();
    void reset_vex();
    void ShowToolPickHint(int tool);

    // ---- input
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchMovedStep(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void onAcceleration(const eng::Acceleration& acc) override;

    // ---- read access for tests and the autoplay (nothing here changes the scene)
    // The area the held tool `k` works on when the finger is at `p`; 0: the shower's water
    // (scene layer space).
    eng::Rect toolReach(int k, eng::Vec2 p) const;
    // Gives null outside 1 to kTools. The accessors below that take an index do no such check, so
    // the caller must stay in range.
    eng::Sprite* icon(int k) const { return (k >= 1 && k <= kTools) ? m_icons[size_t(k)] : nullptr; }
    eng::Sprite* useSprite(int k) const { return (k >= 1 && k <= kTools) ? m_use[size_t(k)] : nullptr; }
    eng::Vec2 slot(int k) const { return m_slots[size_t(k)]; }
    eng::Layer* content() const { return m_content; }
    eng::Sprite* leg() const { return m_leg; }
    eng::Sprite* legMask() const { return m_legMask; }
    eng::RenderTexture* legCanvas() const { return m_legCanvas; }
    eng::Sprite* showerHead() const { return m_shower; }
    eng::Sprite* waterArea() const { return m_waterArea; }
    eng::ParticleSystem* showerParticles() const { return m_showerParticles; }
    eng::Sprite* eraser() const { return m_eraser; }
    eng::Sprite* pluckerPrompt() const { return m_pluckerPrompt; }
    eng::Sprite* maskBowl() const { return m_maskBowl; }
    eng::Sprite* soapWound(int i) const { return m_soapWounds[size_t(i)]; }
    eng::Sprite* ingrownHair(int i) const { return m_ingrown[size_t(i)]; }
    eng::Sprite* legHair(int i) const { return m_hairs[size_t(i)]; }
    eng::Sprite* waxStrip(int i) const { return m_strips[size_t(i)]; }
    eng::Vec2 waxPoint(int i) const { return m_waxPoints[size_t(i)]; }
    eng::Sprite* graze(int i) const { return m_grazes[size_t(i)]; }
    eng::Sprite* bandage(int i) const { return m_bandages[size_t(i)]; }
    eng::Sprite* cut(int i) const { return m_cuts[size_t(i)]; }
    eng::Sprite* ointment(int i) const { return m_blobs[size_t(i)]; }
    eng::Sprite* bubble(int i) const { return m_bubbles[size_t(i)]; }
    eng::Sprite* drop(int i) const { return m_drops[size_t(i)]; }
    eng::Sprite* spraySpot(int i) const { return m_spraySpots[size_t(i)]; }
    eng::Sprite* checkPoint(int i) const { return m_checks[size_t(i)]; }
    const treatment::RubTargets& foamPoints() const { return m_foam; }
    const treatment::RubTargets& dropPoints() const { return m_dropPoints; }
    int currentTool() const { return m_tool; }
    bool toolHeld() const { return m_toolHeld; }
    bool showerHeld() const { return m_showerHeld; }
    bool waxMode() const { return m_waxMode; }
    bool bandageMode() const { return m_bandageMode; }
    bool secondShower() const { return m_secondShower; }
    bool busy() const;
    // Reads kFoam + 1 after a finished round, until shower_tool sets it back to 0.
    int showerBubbles() const { return m_showerDone; }
    int plucks() const { return m_plucks; }
    int stripsPulled() const { return m_stripsPulled; }
    int cutsHealed() const { return m_cutsHealed; }
    int ointmentHits() const { return m_ointmentHits; }
    int bandagesApplied() const { return m_bandagesApplied; }
    int bandagesRemoved() const { return m_bandagesRemoved; }
    int maskPoints() const { return m_maskPoints; }
    int spraySpots() const { return m_spotsDone; }
    int currentStrip() const { return m_currentStrip; }

protected:
    // Not public, so that outside code gets its objects through create(), which also initialises
    // them.
    Phase_1_legView();

private:
    void createScene();
    void createLegTargets();  // the last step of createScene
    void pickTool(int k);
    void takeShower();
    void releaseShower();
    void moveShower(eng::Vec2 p);
    void finishShowerRound();
    void rubSoap();
    void rubTowel();
    void touchHairs();
    void placeStrip();
    bool pullStrip(eng::Vec2 p);
    void rubOintment();
    void stickBandage();
    bool peelBandage(eng::Vec2 p);
    void paintMask(eng::Touch* touch);
    void spray();
    void returnUseSprite(int k);
    void finishHeldTool(int k);
    eng::Rect probeAtCentre(const eng::Node* n) const;
    void hideHand(int i);

    eng::Layer* m_content = nullptr;
    eng::Sprite* m_leg = nullptr;
    eng::Sprite* m_legMask = nullptr;
    // Drawing of the bare leg that covers the mask; parked as a whole once the mask is finished.
    eng::RenderTexture* m_legCanvas = nullptr;
    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_soapStand = nullptr;
    eng::Sprite* m_maskBowl = nullptr;
    eng::Sprite* m_shower = nullptr;
    // Not drawn. It follows the finger during a rinse and is parked on release, so that its box
    // cannot hit bubbles.
    eng::Sprite* m_waterArea = nullptr;
    eng::ParticleSystem* m_showerParticles = nullptr;
    eng::ParticleSystem* m_sprayParticles = nullptr;
    eng::Sprite* m_eraser = nullptr;
    eng::Sprite* m_pluckerPrompt = nullptr;

    std::vector<eng::Sprite*> m_icons = std::vector<eng::Sprite*>(kTools + 1, nullptr);
    std::array<eng::Sprite*, kTools + 1> m_use{};
    // Resting points of the use sprites, filled from the slot table.
    std::array<eng::Vec2, kTools + 1> m_slots{};

    std::array<eng::Sprite*, 4> m_soapWounds{};
    std::array<eng::Sprite*, 5> m_ingrown{};
    std::array<eng::Sprite*, 12> m_hairs{};
    std::array<eng::Sprite*, 4> m_strips{};
    // A point is parked as soon as its strip is placed, before the strip is pulled.
    std::array<eng::Vec2, 4> m_waxPoints{};
    std::array<eng::Sprite*, 3> m_grazes{};
    std::array<eng::Sprite*, 3> m_bandages{};
    std::array<eng::Sprite*, 7> m_cuts{};
    std::array<eng::Sprite*, 7> m_blobs{};
    // Used twice: as visible foam in the first rinse and as hidden targets in the second.
    std::array<eng::Sprite*, kFoam> m_bubbles{};
    std::array<eng::Sprite*, kDrops> m_drops{};
    std::array<eng::Sprite*, 4> m_spraySpots{};
    std::array<eng::Sprite*, kChecks> m_checks{};

    treatment::RubTargets m_foam;        // soap
    treatment::RubTargets m_dropPoints;  // towel

    // state
    int m_tool = 0;
    bool m_toolHeld = false;
    bool m_showerHeld = false;
    // Set from placing a strip until it is pulled. Meanwhile a new touch can do nothing but pull
    // that strip.
    bool m_waxMode = false;
    // Set by the first bandage and left on. Touches try to peel first and go on to the icons if no
    // bandage was hit.
    bool m_bandageMode = false;
    // Set when the mask is complete; it decides what the shower washes off and which tool follows.
    bool m_secondShower = false;
    bool m_showerSoundOn = false;
    uint32_t m_showerSoundId = 0;
    // Counts hits across bubbles, not per bubble: the second hit in a row of counts washes one off
    // and starts again at 0.
    int m_showerHits = 0;
    int m_showerDone = 0;
    int m_plucks = 0;
    int m_stripsPulled = 0;
    // Strip number from 1 to 4; 0 means that none has been placed yet.
    int m_currentStrip = 0;
    // Runs from 0 to 4 and is shared by the seven cuts.
    int m_ointmentHits = 0;
    int m_cutsHealed = 0;
    int m_bandagesApplied = 0;
    int m_bandagesRemoved = 0;
    // Becomes kChecks + 1 at the end, which stops further painting and selects the hint for the
    // second rinse.
    int m_maskPoints = 0;
    int m_spotsDone = 0;
    // Numbers the log lines written on release and has no effect on play.
    int m_touchEnds = 2;
    // Keeps the wounds' fade from being started again by later bubbles.
    bool m_woundsFading = false;
};
