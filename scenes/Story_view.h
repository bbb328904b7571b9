// The story card shown before each treatment: the princess (blinking) and the story picture of
// Which_level, a close button back to the level map and a pulsing next button that opens the
// treatment. The only way into a treatment scene.
#pragma once
#include "engine/action/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class Story_view : public eng::Layer {
public:
    static eng::Scene* scene();
    static Story_view* create();
    bool init() override;

    // Opens the treatment of Which_level (round fade 1.5 s; 1.0 s for the hands).
    void viewreplace();
    void RemoveStory();
    void TapSound();
    void Enable_KeyBack();

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void keyBackClicked() override;

    eng::Sprite* getBackground() const { return m_background; }
    eng::Sprite* getStoryPicture() const { return m_story; }
    eng::Sprite* getCharacter() const { return m_character; }
    eng::Sprite* getCloseButton() const { return m_close; }
    eng::Sprite* getNextButton() const { return m_next; }

protected:
    Story_view() = default;
    void holdBackKey();
    static eng::ScaleTo* scaleNextButton(float duration, float factor);

    eng::Vec2 m_touchPoint;
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_story = nullptr;
    eng::Sprite* m_character = nullptr;
    eng::Sprite* m_close = nullptr;
    eng::Sprite* m_next = nullptr;
};
