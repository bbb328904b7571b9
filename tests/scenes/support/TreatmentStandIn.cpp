#include "scenes/support/TreatmentStandIn.h"

#include <new>

#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/scene/Sprite.h"
#include "scenes/Level_Screen.h"
#include "pieces/SettingPanel.h"

using namespace eng;

namespace {

struct LevelLook {
    const char* background;
    const char* introVoice;
    bool previous;
    bool next;
};

// Index by level; the first and last levels have no neighbour on one side.
const LevelLook kLooks[7] = {
    {nullptr, nullptr, false, false},
    {"i-pad-bg.png", "I NEED SOME TREATMENT FOR MY LEGS .mp3", false, true},
    {"p2_i5_bg_new.png", "I NEED SOME TREATMENT FOR MY BACK.mp3", true, true},
    {"ph3_ipad.png", "I NEED A FACE TREATMENT.mp3", true, true},
    {"ph4_bgi-pad.png", "IT'S TIME FOR PEDICURE.mp3", true, true},
    {"p5_Background_I_Pad_Size.png", "IT'S MANICURE TIME.mp3", true, true},
    {"p2_i5_bg_new.png", "SHE NEEDS SOME TREATMENT CAN YOU HELP HER.mp3", true, false},
};

}  // namespace

Scene* TreatmentStandIn::scene(int level, const std::string& className) {
    Scene* scene = Scene::create();
    TreatmentStandIn* layer = TreatmentStandIn::create(level);
    // A level such as 7 gives no layer, so the caller gets null and not an empty scene.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    scene->setTraceName(className);
    return scene;
}

TreatmentStandIn* TreatmentStandIn::create(int level) {
    auto* layer = new (std::nothrow) TreatmentStandIn();
    if (layer && layer->initWithLevel(level)) {
        layer->autorelease();
        return layer;
    }
    // A layer that failed to initialise was never autoreleased, so it is deleted directly.
    delete layer;
    return nullptr;
}

bool TreatmentStandIn::initWithLevel(int level) {
    // The range check must come before the table lookup: entry 0 holds null names and there is no
    // entry 7.
    if (level < 1 || level > 6 || !Layer::init()) return false;
    m_level = level;
    const LevelLook& look = kLooks[level];
    eng::logText("treatment not built yet");

    setKeypadEnabled(true);
    Sprite* background = Sprite::create(look.background);
    background->setPosition(384 * POSX, 512 * POSY);
    background->setScale(POSX, POSY);
    addChild(background, 0);

    m_panel = SettingPanel::create();
    if (!m_panel) return false;
    addChild(m_panel, 100);
    m_panel->setSettingPanel(look.previous, look.next, 3);

    AudioEngine::getInstance().playEffect(look.introVoice);
    return true;
}

void TreatmentStandIn::EnabledKeyBack() { setKeypadEnabled(true); }

void TreatmentStandIn::keyBackClicked() {
    AudioEngine::getInstance().stopAllEffects();
    // Switched off first so that repeated presses can't stack scene changes. The timer brings the
    // key back after 3 s if this layer is still running, for example when no map could be created.
    setKeypadEnabled(false);
    scheduleOnce(SEL0(EnabledKeyBack), 3.0f);
    if (Scene* level = Level_Screen::scene())
        Director::getInstance().replaceScene(TransitionRoundFade::create(0.2f, level));
}
