#include "engine/core/MessageBox.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"

namespace eng {
namespace {

std::function<void(const std::string&, const std::string&)>& presenter() {
    static std::function<void(const std::string&, const std::string&)> p;
    return p;
}

// The window's message: a dark box in the middle of the screen with the title over the text,
// on top of everything in the running scene. A tap anywhere closes it; the game runs on under it.
class MessageBoxOverlay : public Layer {
public:
    static MessageBoxOverlay* create(const std::string& text, const std::string& title) {
        auto* overlay = new MessageBoxOverlay();
        if (!overlay->initWith(text, title)) {
            delete overlay;
            return nullptr;
        }
        overlay->autorelease();
        return overlay;
    }

    void onTouchesEnded(const TouchSet&) override { removeFromParentAndCleanup(true); }

private:
    bool initWith(const std::string& text, const std::string& title) {
        if (!Layer::init()) return false;
        setName("MessageBox");
        setTouchEnabled(true);
        Size win = Director::getInstance().getWinSize();
        const float w = win.width * 0.75f, h = win.height * 0.3f;
        LayerColor* box = LayerColor::create(Color4B{20, 24, 40, 225}, w, h);
        box->setPosition((win.width - w) / 2, (win.height - h) / 2);
        addChild(box);
        if (Label* heading = Label::createWithTTF(title, "default", 40)) {
            heading->setPosition(w / 2, h * 0.78f);
            box->addChild(heading);
        }
        if (Label* body = Label::createWithTTF(text, "default", 30, Size(w * 0.9f, h * 0.5f))) {
            body->setPosition(w / 2, h * 0.38f);
            box->addChild(body);
        }
        return true;
    }
};

}  // namespace

void MessageBox(const std::string& text, const std::string& title) {
    // Always a log line (and so a `log` event), so headless and window traces agree: the text,
    // preceded by "title: " when there is a title that says something else.
    logText(title.empty() || title == text ? text : title + ": " + text);
    if (presenter()) presenter()(text, title);
}

void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> p) {
    presenter() = std::move(p);
}

namespace {

// On the running scene; a message that comes before the first scene (one said at start-up)
// waits for it, a few seconds at most.
void showOverlay(const std::string& text, const std::string& title, int framesToWait) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) {
        if (framesToWait > 0)
            Director::getInstance().performInMainThread(
                [text, title, framesToWait] { showOverlay(text, title, framesToWait - 1); });
        return;
    }
    if (MessageBoxOverlay* overlay = MessageBoxOverlay::create(text, title)) scene->addChild(overlay, 100000);
}

}  // namespace

void useMessageBoxOverlay() {
    setMessageBoxPresenter([](const std::string& text, const std::string& title) { showOverlay(text, title, 300); });
}

}  // namespace eng
