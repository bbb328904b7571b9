#include "pieces/ParentGate.h"

#include <new>

#include "app/Globals.h"
#include "app/Language.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

using namespace eng;

namespace {

// Keys 1 to 5 on the upper row, 6 to 9 and 0 on the lower, as on a phone's number row.
constexpr float kKeyX[5] = {164, 274, 384, 494, 604};
constexpr float kKeyRowY[2] = {470, 360};
const Vec2 kClose(600, 800);

// "%d" in a translated sentence, filled in order; anything else in the text stays as it is.
std::string fillNumbers(std::string text, int a, int b) {
    for (int n : {a, b}) {
        size_t at = text.find("%d");
        if (at == std::string::npos) break;
        text.replace(at, 2, std::to_string(n));
    }
    return text;
}

}  // namespace

ParentGate* ParentGate::create() { return initAutoreleased(new (std::nothrow) ParentGate()); }

ParentGate* ParentGate::open(Node* screen, const std::string& why, Done done) {
    if (!screen) return nullptr;
    ParentGate* gate = create();
    if (!gate) return nullptr;
    gate->m_why = why;
    gate->m_done = std::move(done);
    screen->addChild(gate, kZOrder);
    eng::log("Parent gate: asked before %s (%d + %d)", why.c_str(), gate->m_a, gate->m_b);
    return gate;
}

Vec2 ParentGate::keyPosition(int digit) const {
    const int index = digit == 0 ? 9 : digit - 1;
    return Vec2(kKeyX[index % 5] * POSX, kKeyRowY[index / 5] * POSY);
}

Vec2 ParentGate::closePosition() const { return Vec2(kClose.x * POSX, kClose.y * POSY); }

const std::string& ParentGate::question() const {
    static const std::string none;
    return m_question ? m_question->getString() : none;
}

bool ParentGate::init() {
    if (!Layer::init()) return false;
    // Both numbers 11 to 49: the sum always has two digits, and neither digit is a give-away.
    m_a = 11 + static_cast<int>(eng::random::arc4random_uniform(39));
    m_b = 11 + static_cast<int>(eng::random::arc4random_uniform(39));

    if (LayerColor* dim = LayerColor::create(Color4B{40, 20, 60, 170})) addChild(dim, 0);
    m_card = Sprite::create("gate_card.png");
    m_card->setPosition(384 * POSX, 560 * POSY);
    m_card->setScale(POSX, POSY);
    addChild(m_card, 1);

    Label* title = Label::createWithTTF(localizedText("For grown-ups"), "Carter One", 34);
    title->setPosition(384 * POSX, 800 * POSY);
    title->setTextColor(Color4B{122, 60, 160, 255});
    addChild(title, 2);
    m_question = Label::createWithTTF(fillNumbers(localizedText("What is %d + %d?"), m_a, m_b), "Carter One", 46);
    m_question->setPosition(384 * POSX, 715 * POSY);
    m_question->setTextColor(Color4B{196, 48, 122, 255});
    addChild(m_question, 2);
    m_entry = Label::createWithTTF("_ _", "Carter One", 54);
    m_entry->setPosition(384 * POSX, 610 * POSY);
    m_entry->setTextColor(Color4B{60, 40, 90, 255});
    addChild(m_entry, 2);

    m_keys = Menu::create();
    m_keys->setPosition(0, 0);
    addChild(m_keys, 3);
    for (int d = 0; d <= 9; ++d) {
        const std::string file = "gate_key_" + std::to_string(d) + ".png";
        m_keyItems[d] = MenuItemImage::create(file, file, [this, d](Ref*) { pressDigit(d); });
        m_keyItems[d]->setPosition(keyPosition(d));
        m_keyItems[d]->setScale(POSX, POSY);
        m_keys->addChild(m_keyItems[d]);
    }
    m_close = MenuItemImage::create("Setting_close.png", "Setting_close.png", [this](Ref*) {
        TapSound();
        finish(Outcome::Left);
    });
    m_close->setPosition(closePosition());
    m_close->setScale(POSX, 0.8f * POSY);
    m_keys->addChild(m_close);

    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void ParentGate::pressDigit(int digit) {
    if (m_finished || m_typed.size() >= 2) return;
    AudioEngine::getInstance().playEffect("Tap Button.mp3");
    m_typed += static_cast<char>('0' + digit);
    m_entry->setString(m_typed.size() == 1 ? m_typed + " _" : m_typed.substr(0, 1) + " " + m_typed.substr(1));
    if (m_typed.size() < 2) return;
    if (std::stoi(m_typed) == answer()) {
        finish(Outcome::Passed);
        return;
    }
    // Wrong: the card shakes and the gate closes; the next try asks another sum.
    m_keys->setEnabled(false);
    m_card->runAction(Sequence::create(MoveBy::create(0.06f, Vec2(-14, 0)), MoveBy::create(0.12f, Vec2(28, 0)),
                                       MoveBy::create(0.06f, Vec2(-14, 0))));
    scheduleOnce([this](float) { finish(Outcome::Failed); }, 0.5f, "gate_failed");
}

// Back closes the gate on the next frame, so that the screen beneath, which hears the same key
// press, still finds its gate open and does not act on it too.
void ParentGate::keyBackClicked() {
    setKeypadEnabled(false);
    scheduleOnce([this](float) { finish(Outcome::Left); }, 0.0f, "gate_left");
}

void ParentGate::finish(Outcome outcome) {
    if (m_finished) return;
    m_finished = true;
    static const char* const kWords[] = {"passed", "failed", "left"};
    eng::log("Parent gate: %s before %s", kWords[static_cast<int>(outcome)], m_why.c_str());
    // The screen hears of it once the gate is gone, so what follows (a capture of the screen for
    // the share sheet, say) never sees the gate.
    // The gate may be finishing inside its own menu's touch or its own timer: it stays alive
    // until the end of the frame.
    retain();
    autorelease();
    Done done = std::move(m_done);
    setTouchEnabled(false);
    setKeypadEnabled(false);
    removeFromParentAndCleanup(true);
    if (done) done(outcome);
}
