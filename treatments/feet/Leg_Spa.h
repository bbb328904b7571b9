// Level 4, the feet: a pedicure. Soap ten spots, rinse the foam with the shower, cut four long
// toenails, wipe old paint off six nails, pluck four specks of dirt, soak the feet in a fish bath
// and then a flower bath while a clock turns, and dry eight water drops with a towel.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Skeleton.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "treatments/common/TreatmentScene.h"

class Leg_Spa : public treatment::TreatmentFamilyA {
public:
    static eng::Scene* scene();
    static Leg_Spa* create();
    bool init() override;

    static constexpr int kTools = 6;
    // The tools by the numbers the scene gives them (panel icons, use sprites, hints).
    // 7 and 8 are the baths, offered beside the panel.
    struct Tool {
        enum : int { Soap = 1, Shower, Cutter, PolishRemover, Tweezer, Towel, FishBath, FlowerBath };
    };
    // The soap code also uses 9, 10 and 11 as plain numbers, and kSpotBubbles holds one row per
    // spot, so a new count needs changes there too.
    static constexpr int kSpots = 10;
    // Also sizes m_spotFlags, so it must not drop below kSpots. testBubbles compares with 25 and
    // 26 as plain numbers.
    static constexpr int kBubbles = 25;
    static constexpr int kDrops = 8;
    static constexpr int kFish = 5;
    static constexpr int kFlowers = 7;
    static constexpr float kPanelDrop = 126.28f;

    // ---- building
    // The steps of init that build the scene's objects, back to front.
    void createFeetAndBaths();
    void createFootMarks();
    void createGrabsClockAndDrops();
    void CreateBottomPanel();
    void PanelEntryEffect();
    void enabletool(int n);
    void bowl1_move();
    void bowl2_move();

    // ---- hints
    void ShowToolPickHint(int tool);

    // ---- steps
    void ToolMove();
    void Create_Soap_Bubble();
    void Enable_Nexttool();
    void NailCutterAnimation();
    void NExt_Panel_Come();
    void CheckTool_4_Complete();
    void RunClock(float dt);
    void Start_PAr();
    void reset_sound();
    void view_complete();

    // ---- touches
    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchMovedStep(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;

    // ---- read access for tests and the autoplay (nothing here changes the scene)
    int currentTool() const { return m_currentTool; }
    int soapCount() const { return m_soapCount; }
    int rinseCount() const { return m_rinseCount; }
    int spotFlag(int i) const { return m_spotFlags[size_t(i)]; }
    int nailCut(int i) const { return m_nailCut[size_t(i)]; }
    int leftPaint(int i) const { return m_leftPaint[size_t(i)]; }
    int rightPaint(int i) const { return m_rightPaint[size_t(i)]; }
    int speckFlag(int i) const { return m_speck[size_t(i)]; }
    int towelCount() const { return m_towelCount; }
    int dropFlag(int i) const { return m_dropFlags[size_t(i)]; }
    int fishBowlState() const { return m_fishBowlState; }
    int flowerBowlState() const { return m_flowerBowlState; }
    bool dirtFaded(int i) const { return m_dirtFaded[size_t(i)] != 0; }
    eng::Layer* panelLayer() const { return m_panel; }
    eng::Sprite* panelSprite() const { return m_panelSprite; }
    eng::Sprite* icon(int slot) const { return (slot >= 1 && slot <= kTools) ? m_icons[size_t(slot)] : nullptr; }
    eng::Vec2 slotPoint(int slot) const { return m_slot[size_t(slot)]; }
    eng::Sprite* useSprite(int slot) const { return m_use[size_t(slot)]; }
    eng::Sprite* cottonPad() const { return m_cottonPad; }
    eng::Sprite* cutterAction() const { return m_cutterAction; }
    eng::Sprite* showerMarker() const { return m_showerMarker; }
    eng::ParticleSystem* showerParticles() const { return m_showerParticles; }
    eng::Sprite* soapSpot(int i) const { return m_soapSpots[size_t(i)]; }
    eng::Sprite* bubble(int i) const { return m_bubbles[size_t(i)]; }
    eng::Sprite* longNail(int i) const { return m_longNails[size_t(i)]; }
    eng::Sprite* rightNail(int i) const { return m_rightNails[size_t(i)]; }
    eng::Sprite* leftNail(int i) const { return m_leftNails[size_t(i)]; }
    eng::Sprite* speck(int i) const { return m_specks[size_t(i)]; }
    eng::Sprite* drop(int i) const { return m_drops[size_t(i)]; }
    eng::Sprite* dropMarker(int i) const { return m_dropMarkers[size_t(i)]; }
    eng::Sprite* leg(int i) const { return i == 0 ? m_legLeft : m_legRight; }
    bool legsAway() const { return m_legsAway; }
    eng::Sprite* dirt(int i) const { return i == 0 ? m_dirtLeft : m_dirtRight; }
    eng::Layer* fishBathIcon() const { return m_fishIcon; }
    eng::Layer* flowerBathIcon() const { return m_flowerIcon; }
    eng::Sprite* flowerBowlPicture() const { return m_flowerBowlPicture; }
    // A bath takes the finger on its grab area and anywhere on its bowl as drawn.
    bool onBath(const eng::Sprite* grab, const eng::Sprite* bowl, eng::Vec2 p) const;
    eng::Sprite* fishGrab() const { return m_fishGrab; }
    eng::Sprite* flowerGrab() const { return m_flowerGrab; }
    eng::Sprite* clock() const { return m_clock; }
    eng::Sprite* clockHand() const { return m_clockHand; }
    eng::SkeletonAnimation* sceneFish(int i) const { return m_sceneFish[size_t(i)]; }
    eng::Sprite* sceneFlower(int i) const { return m_sceneFlowers[size_t(i)]; }
    eng::Sprite* fishBathBack() const { return m_fishBack; }
    eng::Sprite* flowerBathBack() const { return m_flowerBack; }
    eng::Sprite* bathWater() const { return m_bathWater; }
    eng::ParticleSystem* waterWaves() const { return m_waves; }
    // The area the held tool `tool` works on when the finger is at `p` (scene layer space).
    eng::Rect toolReach(int tool, eng::Vec2 p) const;
    // Where a bath is dropped: the touch rectangle at (x, y + 50) must meet this.
    static eng::Rect dropTarget();

protected:
    Leg_Spa();

private:
    void pickTool(int slot, eng::Vec2 p);
    bool grabBath(eng::Vec2 p);
    void dragBath(eng::Vec2 p);
    void dropBath(bool fish);
    void putBathBack();
    void legLift(bool startWaves);
    void legsBack();  // the legs are down again after a lift
    void showBoardWithTheLegs(int k);
    void moveHeldTool(eng::Vec2 p);
    bool testSoap(eng::Vec2 p);
    bool testBubbles();
    bool testLongNails(eng::Vec2 p);
    bool testPaintedNails(eng::Vec2 p);
    bool testSpecks(eng::Vec2 p);
    bool testDrops(eng::Vec2 p);
    void wipeNail(eng::Sprite* nail, int hand, bool right);
    void finishTweezer();
    eng::SkeletonAnimation* createFish(eng::Node* parent, eng::Vec2 at, bool mirrored, int z);
    void swim(eng::SkeletonAnimation* fish, eng::Vec2 start, bool mirrored, bool inIcon);
    eng::Layer* buildBathIcon(bool fish);

    // scene objects
    eng::Sprite* m_legLeft = nullptr;
    eng::Sprite* m_legRight = nullptr;
    eng::Sprite* m_dirtLeft = nullptr;
    eng::Sprite* m_dirtRight = nullptr;
    std::array<eng::Sprite*, kBubbles> m_bubbles{};
    std::array<eng::Sprite*, kSpots> m_soapSpots{};
    std::array<eng::Sprite*, 4> m_longNails{};
    // Right nail k shares hint k, while left nail k uses hint 3 + k.
    std::array<eng::Sprite*, 3> m_rightNails{};
    std::array<eng::Sprite*, 3> m_leftNails{};
    std::array<eng::Sprite*, 4> m_specks{};
    std::array<eng::Sprite*, kDrops> m_drops{};
    std::array<eng::Sprite*, kDrops> m_dropMarkers{};
    // Takes the place of m_use[3] during a cut: the held sprite is parked and this one plays the
    // clip at the nail until ToolMove parks it.
    eng::Sprite* m_cutterAction = nullptr;

    // foot baths
    eng::Sprite* m_fishBack = nullptr;
    eng::Sprite* m_flowerBack = nullptr;
    eng::Sprite* m_bathWater = nullptr;
    eng::ParticleSystem* m_waves = nullptr;
    std::array<eng::SkeletonAnimation*, kFish> m_sceneFish{};
    std::array<eng::Sprite*, kFlowers> m_sceneFlowers{};
    eng::Sprite* m_fishGrab = nullptr;
    eng::Sprite* m_flowerGrab = nullptr;
    eng::Sprite* m_fishBowlPicture = nullptr;  // the bowls as drawn in the bath icons
    eng::Sprite* m_flowerBowlPicture = nullptr;
    eng::Sprite* m_clock = nullptr;
    eng::Sprite* m_clockHand = nullptr;
    eng::Layer* m_fishIcon = nullptr;
    eng::Layer* m_flowerIcon = nullptr;

    // panel
    eng::Layer* m_panel = nullptr;
    eng::Sprite* m_panelSprite = nullptr;
    // Entry 0 is spare because tools are numbered from 1. onTouchesBegan uses entries 1 to 6
    // without a null check, so they must be filled before the first touch.
    std::vector<eng::Sprite*> m_icons = std::vector<eng::Sprite*>(kTools + 1, nullptr);
    std::array<eng::Sprite*, kTools + 1> m_use{};
    std::array<eng::Vec2, kTools + 1> m_slot{};
    // Hidden in place of icon 4 while tool 4 is held; that icon stays in its slot.
    eng::Sprite* m_cottonPad = nullptr;
    eng::ParticleSystem* m_showerParticles = nullptr;
    eng::Sprite* m_showerMarker = nullptr;

    // state
    int32_t m_currentTool = 0;
    std::array<int32_t, kBubbles> m_spotFlags{};  // soap spots, then rinsed bubbles
    int32_t m_soapCount = 0;
    int32_t m_rinseCount = 0;
    std::array<int32_t, 4> m_nailCut{};
    std::array<int32_t, 3> m_leftPaint{};
    std::array<int32_t, 3> m_rightPaint{};
    std::array<int32_t, 4> m_speck{};
    int32_t m_fishBowlState = 0;
    int32_t m_flowerBowlState = 0;
    bool m_legsAway = false;  // lifted out of a bath and not yet down again
    int m_boardWaiting = 0;   // a tool picked meanwhile, whose board shows when they are down
    int32_t m_towelCount = 0;
    std::array<int32_t, kDrops> m_dropFlags{};
    // Index 0 is left and 1 is right. An entry is set when the fade starts, not when it ends.
    std::array<int32_t, 2> m_dirtFaded{};
    // The shower and towel flags stop a second copy of a sound from starting over the first.
    // Stopping goes through the ids below, where 0 is taken as no sound.
    int32_t m_showerSound = 0, m_towelSound = 0, m_timerSound = 0;
    uint32_t m_showerSoundId = 0, m_towelSoundId = 0, m_timerSoundId = 0;
};
