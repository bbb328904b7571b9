#include "pieces/SettingPanel.h"

#include <new>

#include "app/Globals.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/render/Texture.h"
#include "app/Screens.h"

using namespace eng;

SettingPanel* SettingPanel::create() { return initAutoreleased(new (std::nothrow) SettingPanel()); }

bool SettingPanel::init() { return Layer::init(); }

void SettingPanel::setSettingPanel(bool previous, bool next, int mode) {
    // A second call rebuilds the panel from scratch.
    if (m_menu) {
        m_menu->removeFromParent();
        m_menu = nullptr;
    }
    m_mode = mode;
    m_previousShown = previous;
    m_nextShown = next;

    const Vec2 home(700.0f + float(m_xOffset), 969.0f);
    auto callback = [this](Ref* sender) { ActionOnSettingPanel(sender); };
    auto makeItem = [&](const std::string& file, int tag) {
        MenuItem* item = MenuItemImage::create(file, file, callback);
        item->setTag(tag);
        item->setScale(POSX, POSY);
        return item;
    };
    for (int i = 0; i < 5; ++i) {
        const std::string file = "Setting_" + std::to_string(i + 1) + "_1.png";
        m_panelItems[i] = makeItem(file, kFirstPanelTag + i);
        m_panelItems[i]->setPosition(home);
    }
    m_previousItem = previous ? makeItem("stting_Pre.png", kPreviousTag) : nullptr;
    m_nextItem = next ? makeItem("setting_next.png", kNextTag) : nullptr;

    // The next button hangs just below the home button.
    const float homeWidth = float(TextureCache::instance().addImage("Setting_1_1.png")->getPixelsWide());
    if (m_previousItem) m_previousItem->setPosition(60.0f, 969.0f);
    if (m_nextItem) m_nextItem->setPosition(700.0f + float(m_xOffset), 969.0f - homeWidth - 10.0f);

    std::vector<MenuItem*> items{m_panelItems[1], m_panelItems[2], m_panelItems[3], m_panelItems[4], m_panelItems[0]};
    if (m_previousItem) items.push_back(m_previousItem);
    if (m_nextItem) items.push_back(m_nextItem);
    m_menu = Menu::createWithArray(items);
    m_menu->setPosition(0, 0);
    addChild(m_menu);

    // Only the home button of the five stays on screen; the rest wait out of reach.
    DisabledPanel();
    for (MenuItem* item : m_panelItems) item->setPosition(kParked);
    m_panelItems[1]->setPosition(home);
    m_panelItems[1]->setEnabled(true);
    m_open = 0;
}

void SettingPanel::ShowSettingPanel() {
    if (m_menu) m_menu->setVisible(true);
}

void SettingPanel::HideSettingPanel() {
    if (m_menu) m_menu->setVisible(false);
}

bool SettingPanel::isPanelShown() const { return m_menu && m_menu->isVisible(); }

void SettingPanel::DisabledPanel() {
    for (int i = 1; i <= 4; ++i) {
        if (m_panelItems[i]) m_panelItems[i]->setEnabled(false);
    }
}

MenuItem* SettingPanel::getItem(int tag) const {
    if (tag >= kFirstPanelTag && tag < kFirstPanelTag + 5) return m_panelItems[tag - kFirstPanelTag];
    if (tag == kPreviousTag) return m_previousItem;
    if (tag == kNextTag) return m_nextItem;
    return nullptr;
}

Layer* SettingPanel::parentLayer() const { return dynamic_cast<Layer*>(getParent()); }

void SettingPanel::ActionOnSettingPanel(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    item->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * POSX), ScaleTo::create(0.1f, POSX)));

    switch (item->getTag()) {
    case kHomeTag: {
        eng::log("Open Level Screen");
        TextureCache& cache = TextureCache::instance();
        cache.removeAllTextures();
        cache.removeUnusedTextures();
        cache.purge();
        if (Layer* parent = parentLayer()) {
            parent->setTouchEnabled(false);
            freezeTreatment(parent);
        }
        AudioEngine::getInstance().stopAllEffects();
        DisabledPanel();
        m_menu->setEnabled(false);
        TapSound();
        if (Scene* level = createLevelScreen())
            Director::getInstance().replaceScene(TransitionRoundFade::create(1.5f, level));
        break;
    }
    case kPreviousTag: leaveForStory(-1); break;
    case kNextTag: leaveForStory(+1); break;
    default: break;
    }
}

void SettingPanel::leaveForStory(int step) {
    // The level stays within 1..6 even if a panel was given a button its level cannot use.
    const int level = Which_level + step;
    if (level >= 1 && level <= 6) Which_level = level;
    TextureCache::instance().removeUnusedTextures();
    Layer* parent = parentLayer();
    if (parent) parent->setTouchEnabled(false);
    AudioEngine::getInstance().stopAllEffects();
    if (parent) freezeTreatment(parent);
    m_menu->setEnabled(false);
    TapSound();
    scheduleOnce(SEL0(OtherView_redirect), 0.5f);
}

void SettingPanel::freezeTreatment(Layer* parent) {
    // The first way out wins: no Back key, no tool, and nothing the treatment had scheduled
    // anywhere in its tree may act while the panel leaves. Only the panel's own redirect waits on.
    parent->setKeypadEnabled(false);
    FreezeTree(parent, this);
}

void SettingPanel::OtherView_redirect() {
    if (Scene* story = createStoryScene())
        Director::getInstance().replaceScene(TransitionRoundFade::create(1.5f, story));
}
