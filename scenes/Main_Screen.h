// The title screen: the princess in her bath, the title, the play button to the level map, the
// music and sound switches, the share button, the gallery of saved pictures and the grown-ups'
// corner (more games); the share
// sheet and more games wait behind the grown-ups' gate. Everything slides in, then keeps moving
// gently. Taps count from 3 s after the screen opens.
#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class ParticleSetup;
class ParentGate;
class Gallery_View;

// The main screen's burst layer (non-owning; cleared when that screen goes away).
extern ParticleSetup* parOBJ;

class Main_Screen : public eng::Layer {
public:
    static eng::Scene* scene();
    static Main_Screen* create();
    bool init() override;
    ~Main_Screen() override;

    // Opens the level screen, round fade 1.5 s.
    void play();
    // Timer targets.
    void setTouch();
    void startVocal();
    void Start_Bg_Sound();
    void ShowCustPopup();
    void title_sound();
    void Character_Eyelink();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void keyBackClicked() override;

    eng::Sprite* getTitle() const { return m_title; }
    eng::Sprite* getPlayButton() const { return m_playButton; }
    eng::Sprite* getMusicButton() const { return m_musicButton; }
    eng::Sprite* getSoundButton() const { return m_soundButton; }
    eng::Sprite* getShareButton() const { return m_shareButton; }
    eng::Sprite* getCharacter() const { return m_character; }
    eng::Sprite* getParentsButton() const { return m_parentsButton; }
    // The grown-ups' gate while it is open (share or more games wait behind it), else null.
    ParentGate* getGate() const { return m_gate; }
    eng::Sprite* getGalleryButton() const { return m_galleryButton; }
    Gallery_View* getGallery() const { return m_gallery; }

    static constexpr uint8_t kTitleReady = 255;
    static constexpr uint8_t kTitleBusy = 254;

protected:
    Main_Screen() = default;
    // A picture added at `at`, at the screen's scale squeezed to 0.8 of the height.
    eng::Sprite* placeSprite(const char* file, eng::Vec2 at);
    void createButtons();
    void createCharacterAndTitle();
    void shareScreen();
    void openGate(const char* why, void (Main_Screen::*then)());
    void openPromotions();
    void press(eng::Sprite* button, bool thenPlay);
    eng::Vec2 layerPoint(const eng::TouchSet& touches) const;

    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_title = nullptr;
    eng::Sprite* m_character = nullptr;
    eng::Sprite* m_hair = nullptr;
    eng::Sprite* m_shower = nullptr;
    eng::Sprite* m_stars[2] = {};
    eng::Sprite* m_playButton = nullptr;
    eng::Sprite* m_musicButton = nullptr;
    eng::Sprite* m_soundButton = nullptr;
    eng::Sprite* m_shareButton = nullptr;
    eng::Sprite* m_parentsButton = nullptr;
    ParentGate* m_gate = nullptr;
    eng::Sprite* m_galleryButton = nullptr;
    Gallery_View* m_gallery = nullptr;  // open over the screen: the screen takes no touches
    ParticleSetup* m_particles = nullptr;
    eng::Vec2 m_touchPoint;
};
