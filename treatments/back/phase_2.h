// Level 2, the back: the princess lies on her tummy and the player scrubs her back with a
// sponge, rinses and dries it, waxes four hairs, presses out six pimples, shines a light on a
// red patch, lays six hot stones along the spine and puts them on a plate, then oils and
// massages the back. Eight tools on a two-page panel.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "treatments/common/TreatmentScene.h"

class phase_2 : public treatment::TreatmentFamilyB {
public:
    static eng::Scene* scene();
    static phase_2* create();
    bool init() override;

    static constexpr int kTools = 8;
    // The tools by the numbers the scene gives them (panel icons, use sprites, hints).
    struct Tool {
        enum : int { Sponge = 1, Shower, Towel, Wax, Presser, Laser, Stones, Oil };
    };
    static constexpr int kBubbles = 19;
    static constexpr int kWax = 4;
    static constexpr int kPimples = 6;
    static constexpr int kStones = 6;
    static constexpr int kMassageTotal = 60;
    // A massage contact is this much rubbing (design units of the finger's path over the oiled
    // back): what one move of a finger rubbing at a child's pace covers in a 1/60 s frame. The
    // rub is measured along the path, so it counts the same in many small moves or a few long
    // ones, however the device or window delivers them.
    static constexpr float kMassageStroke = 6.0f;
    static constexpr std::array<int, 4> kHairOfStrip{0, 1, 3, 2};

    // ---- steps
    void create_tool();
    void enableTool(treatment::Integer* tool);
    void ShowToolPickHint(int tool);
    void reset_vex();
    void check_wex_cmplt();
    void change_value_dot();
    void change_value_plate_dot();
    void stop_last_tool();
    void complete_view();
    void eye_blink();

    // ---- touches
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchMovedStep(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    // ---- read access for tests and the autoplay (nothing here changes the scene)
    // The area the held tool works on, where the last move put it (scene layer space).
    eng::Rect toolReach(int tool) const;
    eng::Sprite* icon(int k) const { return (k >= 1 && k <= kTools) ? m_icons[size_t(k)] : nullptr; }
    eng::Sprite* useSprite(int k) const { return (k >= 1 && k <= kTools) ? m_use[size_t(k)] : nullptr; }
    eng::Vec2 slot(int k) const { return m_slot[size_t(k)]; }
    eng::Sprite* bubble(int i) const { return m_bubbles[size_t(i)]; }
    eng::Sprite* drop(int i) const { return m_drops[size_t(i)]; }
    eng::Sprite* waxStrip(int i) const { return m_strips[size_t(i)]; }
    eng::Sprite* hair(int i) const { return m_hairs[size_t(i)]; }
    // The hair (0-based) that strip `strip` (0-based) pulls.
    static int hairOfStrip(int strip) { return kHairOfStrip[size_t(strip)]; }
    eng::Sprite* pimple(int i) const { return m_pimples[size_t(i)]; }
    eng::Sprite* laserSpot(int i) const { return m_laserSpots[size_t(i)]; }
    eng::Sprite* stone(int i) const { return m_stones[size_t(i)]; }
    eng::Sprite* stoneMark(int i) const { return m_marks[size_t(i)]; }
    eng::Sprite* plate() const { return m_plate; }
    eng::Layer* stoneLayer() const { return m_stoneLayer; }
    eng::Sprite* waterArea() const { return m_waterArea; }
    eng::Sprite* dirt() const { return m_dirt; }
    eng::Sprite* character() const { return m_character; }
    eng::Sprite* redArea() const { return m_redArea; }
    eng::Sprite* oilFilm() const { return m_oilFilm; }
    eng::Sprite* massageArrow() const { return m_massageArrow; }
    eng::Sprite* plateArrow() const { return m_plateArrow; }
    eng::Sprite* relaxedPicture() const { return m_relaxed; }
    eng::ParticleSystem* showerParticles() const { return m_showerParticles; }
    const treatment::RubTargets& foamTargets() const { return m_foam; }
    const treatment::RubTargets& dropTargets() const { return m_dropTargets; }
    eng::Vec2 waxPoint(int i) const { return m_waxPoints[size_t(i)]; }
    eng::Vec2 spinePoint(int i) const { return m_spine[size_t(i)]; }
    eng::Vec2 platePoint(int i) const { return m_platePoints[size_t(i)]; }
    int currentTool() const { return m_tool; }
    bool toolHeld() const { return m_held; }
    bool waxMode() const { return m_waxMode; }
    int currentStrip() const { return m_strip; }
    int stripsPulled() const { return m_stripsPulled; }
    int bubblesRinsed() const { return m_rinsed; }
    int pimplesPressed() const { return m_pimplesPressed; }
    int laserContacts() const { return m_laser; }
    int backStone() const { return m_backStone; }
    int plateStone() const { return m_plateStone; }
    bool stoneToPlate() const { return m_plateMode; }
    bool stoneHeld() const { return m_stoneHeld; }
    int massageContacts() const { return m_massage; }

protected:
    phase_2();

private:
    // The steps of create_tool, in order.
    void createBackMarks();
    void createFoamAndShower();
    void createWaxAndProbes();
    void createStones();
    void createOilAndMassage();
    void sayAfter(float delay, const char* line, float length);
    void enableAfter(float delay, int tool);
    void burstHere();
    void returnUseSprite(int tool);
    void pickTool(int tool, eng::Vec2 p);
    void pullStrip(eng::Vec2 p);
    void pageFlip();
    void sponge();
    void shower(eng::Vec2 p);
    void towel();
    void wax();
    void presser(eng::Vec2 p);
    void laser(eng::Vec2 p);
    void stonesOnBack();
    void stoneToPlateMove(eng::Vec2 p);
    void oil();
    void massage(eng::Vec2 from, eng::Vec2 p);
    void massageContact();
    eng::Rect useRect(int tool) const;

    std::vector<eng::Sprite*> m_icons = std::vector<eng::Sprite*>(kTools + 1, nullptr);
    std::array<eng::Sprite*, kTools + 1> m_use{};
    std::array<eng::Vec2, kTools + 1> m_slot{};

    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_character = nullptr;
    eng::Sprite* m_eye = nullptr;
    eng::Sprite* m_redArea = nullptr;
    eng::Sprite* m_whiteLine = nullptr;
    eng::Sprite* m_dirt = nullptr;
    std::array<eng::Sprite*, 4> m_hairs{};
    std::array<eng::Sprite*, kPimples> m_pimples{};
    std::array<eng::Sprite*, kBubbles> m_bubbles{};
    std::array<eng::Sprite*, kBubbles> m_drops{};
    eng::Sprite* m_waterArea = nullptr;
    eng::ParticleSystem* m_showerParticles = nullptr;
    std::array<eng::Sprite*, kWax> m_strips{};
    std::array<eng::Vec2, kWax> m_waxPoints{};
    eng::Sprite* m_pimpleProbe = nullptr;
    eng::Sprite* m_laserProbe = nullptr;
    std::array<eng::Sprite*, 2> m_laserSpots{};
    eng::Layer* m_stoneLayer = nullptr;
    eng::Sprite* m_plate = nullptr;
    std::array<eng::Sprite*, kStones> m_marks{};
    std::array<eng::Sprite*, kStones> m_stones{};
    std::array<eng::Vec2, kStones> m_spine{};
    std::array<eng::Vec2, kStones> m_platePoints{};
    eng::Sprite* m_oilDrop = nullptr;
    eng::Sprite* m_oilFilm = nullptr;
    eng::Sprite* m_relaxed = nullptr;
    eng::Sprite* m_massageProbe = nullptr;
    eng::Sprite* m_plateArrow = nullptr;
    eng::Sprite* m_massageArrow = nullptr;

    treatment::RubTargets m_foam;
    treatment::RubTargets m_dropTargets;

    int m_tool = 0;
    bool m_held = false;
    bool m_waxMode = false;
    int m_strip = 0;
    int m_backStone = 1;
    int m_plateStone = 1;
    bool m_plateMode = false;
    bool m_stoneHeld = false;
    int m_rinsed = 0;
    int m_stripsPulled = 0;
    int m_pimplesPressed = 0;
    int m_laser = 0;
    int m_massage = 0;
    float m_massageRubbed = 0;  // rubbing not yet counted as a contact (design units)
    int m_logNumber = 1;
    bool m_showerPlaying = false;
    uint32_t m_showerId = 0;
};
