#include "studio/Gallery_View.h"

#include <algorithm>
#include <new>

#include "app/Globals.h"
#include "app/Language.h"
#include "app/ScreenFactory.h"
#include "app/Toolkit.h"
#include "app/demoClass.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "pieces/ParentGate.h"
#include "studio/Album.h"

using namespace eng;

namespace {

std::string runningName() {
    Scene* s = Director::getInstance().getRunningScene();
    return s ? s->getTraceName() : std::string();
}

// The picture is shown this tall (design units): large, with room for the buttons around it.
constexpr float kPictureHeight = 720;
const Vec2 kPictureAt(384, 550);

}  // namespace

Gallery_View* Gallery_View::create() { return initAutoreleased(new (std::nothrow) Gallery_View()); }

Gallery_View* Gallery_View::open(Node* screen, std::function<void()> closed) {
    if (!screen) return nullptr;
    Gallery_View* gallery = create();
    if (!gallery) return nullptr;
    gallery->m_closed = std::move(closed);
    screen->addChild(gallery, kZOrder);
    trace::milestone("gallery_open", runningName(), trace::Fields{{"pictures", gallery->count()}});
    return gallery;
}

bool Gallery_View::init() {
    if (!Layer::init()) return false;
    m_pictures = album::pictures();

    if (LayerColor* wall = LayerColor::create(Color4B{255, 232, 244, 255})) addChild(wall, 0);
    m_frame = Sprite::create("gallery_frame.png");
    m_frame->setPosition(kPictureAt.x * POSX, kPictureAt.y * POSY);
    m_frame->setScale(POSX, POSY);
    addChild(m_frame, 1);

    auto button = [this](const char* file, float x, float y) {
        Sprite* b = Sprite::create(file);
        b->setPosition(x * POSX, y * POSY);
        b->setScale(POSX, 0.8f * POSY);
        addChild(b, 3);
        return b;
    };
    m_previous = button("stting_Pre.png", 70, 550);
    m_next = button("setting_next.png", 698, 550);
    m_close = button("Setting_close.png", 700, 965);
    m_share = button("Setting_5_1.png", 384, 105);

    m_counter = Label::createWithTTF("", "Carter One", 34);
    m_counter->setPosition(384 * POSX, 965 * POSY);
    m_counter->setTextColor(Color4B{196, 48, 122, 255});
    addChild(m_counter, 3);

    if (m_pictures.empty()) {
        m_empty = Label::createWithTTF(localizedText("No pictures yet"), "Carter One", 40);
        m_empty->setPosition(kPictureAt.x * POSX, kPictureAt.y * POSY);
        m_empty->setTextColor(Color4B{122, 60, 160, 255});
        addChild(m_empty, 3);
        m_previous->setVisible(false);
        m_next->setVisible(false);
        m_share->setVisible(false);
    } else {
        showPicture(count() - 1);
    }
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

const std::string& Gallery_View::shownFile() const {
    static const std::string none;
    return m_index >= 0 && m_index < count() ? m_pictures[size_t(m_index)] : none;
}

void Gallery_View::showPicture(int index) {
    if (m_pictures.empty()) return;
    index = std::clamp(index, 0, count() - 1);
    if (m_picture) {
        m_picture->removeFromParentAndCleanup(true);
        m_picture = nullptr;
    }
    // One large picture in memory at a time.
    if (m_index >= 0 && m_index != index)
        TextureCache::instance().removeTextureForKey(FileUtils::instance().writablePathFor(shownFile()));
    m_index = index;
    m_picture = Sprite::create(FileUtils::instance().writablePathFor(shownFile()));
    const Size size = m_picture->getContentSize();
    const float scale = size.height > 0 ? kPictureHeight / size.height : 1.0f;
    m_picture->setPosition(kPictureAt.x * POSX, kPictureAt.y * POSY);
    m_picture->setScale(scale * POSX, scale * POSY);
    addChild(m_picture, 2);
    m_counter->setString(std::to_string(m_index + 1) + " / " + std::to_string(count()));
    m_previous->setVisible(m_index > 0);
    m_next->setVisible(m_index < count() - 1);
    trace::milestone("gallery_shown", runningName(), trace::Fields{{"file", shownFile()}, {"index", m_index + 1}});
}

void Gallery_View::onTouchesBegan(const TouchSet& touches) {
    if (m_finished || m_gate || touches.empty() || !touches.front()) return;
    const Vec2 p = convertToNodeSpace(touches.front()->getLocation());
    auto hit = [&](Sprite* s) { return s && s->isVisible() && s->getBoundingBox().containsPoint(p); };
    if (hit(m_close)) {
        // Closed on the next frame: the screen beneath hears this same touch and must still find
        // the gallery open (the title's sound switch and the studio's undo lie under the close).
        TapSound();
        setTouchEnabled(false);
        scheduleOnce([this](float) { close(); }, 0.0f, "gallery_close");
    } else if (hit(m_previous)) {
        TapSound();
        showPicture(m_index - 1);
    } else if (hit(m_next)) {
        TapSound();
        showPicture(m_index + 1);
    } else if (hit(m_share)) {
        share();
    }
}

void Gallery_View::keyBackClicked() {
    if (m_gate) return;  // the gate closes first
    setKeypadEnabled(false);
    scheduleOnce([this](float) { close(); }, 0.0f, "gallery_back");
}

void Gallery_View::share() {
    if (m_gate || isSharing || shownFile().empty()) return;
    TapSound();
    m_gate = ParentGate::open(this, "gallery share", [this](ParentGate::Outcome outcome) {
        m_gate = nullptr;
        if (outcome == ParentGate::Outcome::Passed) shareShown();
    });
}

// The host shares "Image_Save.png" from the writable folder: the shown picture is copied there.
void Gallery_View::shareShown() {
    FileUtils& files = FileUtils::instance();
    std::vector<uint8_t> bytes;
    if (isSharing || !files.getData(files.writablePathFor(shownFile()), bytes) ||
        !files.writeToWritableFolder("Image_Save.png", bytes)) {
        eng::log("Share picture could not be saved");
        return;
    }
    isSharing = true;
    demoClass::Open_Share_Sheet();
}

void Gallery_View::close() {
    if (m_finished) return;
    m_finished = true;
    trace::milestone("gallery_closed", runningName());
    if (m_index >= 0) TextureCache::instance().removeTextureForKey(FileUtils::instance().writablePathFor(shownFile()));
    std::function<void()> closed = std::move(m_closed);
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
    if (closed) closed();
}
