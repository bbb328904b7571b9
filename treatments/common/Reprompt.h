// A child who stops is helped: while a step waits for a touch and nothing is heard, the quiet
// is counted; after kFirstPrompt seconds the step's voice line plays again and an arrow blinks
// over the tool to pick, then again every kNextPrompt seconds, at most kPromptsPerStep times a
// step. Any touch starts the count again; a new line from the game starts a new step. Nothing
// is counted while a voice line sounds, touches are off, the setting panel or the painting
// studio is open, a finger is down or the scene is complete (or paused, as under an ad).
// Each prompt is traced as a `reprompt` milestone with the line it plays.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class HintAnimation;

namespace treatment {

class TreatmentLayer;

class Reprompt : public eng::Layer {
public:
    static constexpr float kFirstPrompt = 7.0f;
    static constexpr float kNextPrompt = 12.0f;
    static constexpr int kPromptsPerStep = 3;
    static constexpr float kArrowSeconds = 4.0f;

    // `icons` (index 0 unused) are the scene's panel icons; the one to pick is pointed at.
    static Reprompt* create(TreatmentLayer* owner, const std::vector<eng::Sprite*>* icons);

    int prompts() const { return m_count; }
    float quietSeconds() const { return m_quiet; }
    HintAnimation* arrow() const { return m_arrow; }

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void onTouchesMoved(const eng::TouchSet& touches) override;
    void onTouchesEnded(const eng::TouchSet& touches) override;
    void onTouchesCancelled(const eng::TouchSet& touches) override;

private:
    Reprompt(TreatmentLayer* owner, const std::vector<eng::Sprite*>* icons) : m_owner(owner), m_icons(icons) {}
    bool initReprompt();
    void tick(float dt);
    bool waitingForTheChild() const;
    void prompt();
    eng::Sprite* iconToPick() const;

    TreatmentLayer* m_owner;
    const std::vector<eng::Sprite*>* m_icons;
    HintAnimation* m_arrow = nullptr;
    std::string m_line;
    uint64_t m_seenLines = 0;
    float m_quiet = 0;
    int m_count = 0;
    bool m_fingerDown = false;
};

}  // namespace treatment
