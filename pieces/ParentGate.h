// The grown-ups' gate: whatever leaves the game or reaches outside it (the share sheet, more
// games, the promotion) waits behind a small sum a pre-reader cannot answer and a grown-up
// answers at once. Two two-digit numbers are added ("What is 23 + 45?", in the child's
// language) and the answer is typed on ten number keys; a random answer is right once in a
// hundred tries, and a wrong one closes the gate, so guessing cannot go on.
//
// The gate lies over its screen as a layer of its own. The screen keeps its own touches and
// Back key away from its content while `isOpen()` (every layer gets every touch). Exactly one
// of the two callbacks runs, after the gate has removed itself: `passed` for the right answer,
// `closed` for a wrong one, the close button or the Back key.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

class ParentGate : public eng::Layer {
public:
    enum class Outcome { Passed, Failed, Left };
    using Done = std::function<void(Outcome)>;

    // Opens a gate over `screen` (z-order above everything it holds). `why` names what waits
    // behind it, for the log ("share", "more games", "gallery share").
    static ParentGate* open(eng::Node* screen, const std::string& why, Done done);
    static ParentGate* create();
    bool init() override;

    static bool isOpen(const ParentGate* gate) { return gate != nullptr; }

    // The sum asked, and where the key of a digit is drawn (layer space): what a grown-up reads
    // and taps, and what the autoplay uses.
    int first() const { return m_a; }
    int second() const { return m_b; }
    int answer() const { return m_a + m_b; }
    eng::Vec2 keyPosition(int digit) const;
    eng::Vec2 closePosition() const;
    const std::string& typed() const { return m_typed; }
    const std::string& question() const;

    void keyBackClicked() override;

    static constexpr int kZOrder = 200000;  // over the studio (100000) and every scene's content

protected:
    ParentGate() = default;
    void pressDigit(int digit);
    void finish(Outcome outcome);

    int m_a = 0, m_b = 0;
    std::string m_typed;
    std::string m_why;
    bool m_finished = false;
    Done m_done;
    eng::Menu* m_keys = nullptr;
    eng::MenuItemImage* m_keyItems[10] = {};
    eng::MenuItemImage* m_close = nullptr;
    eng::Label* m_question = nullptr;
    eng::Label* m_entry = nullptr;
    eng::Sprite* m_card = nullptr;
};
