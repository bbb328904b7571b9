#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Transition.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

namespace eng {

struct Director::InputEvent {
    enum class Kind { Touch, Back, Accel, Call } kind = Kind::Touch;
    Touch::Phase phase = Touch::Phase::Began;
    int id = 0;
    Vec2 gl, view;
    Acceleration acc;
    std::function<void()> call;
};

struct Director::Impl {
    std::vector<InputEvent> input;
    struct TouchState {
        Touch touch;
        RefPtr<Menu> menu;  // the menu that claimed this touch, for its whole life
    };
    std::map<int, TouchState> touches;
    enum { None = 0, Replace = 1, Push = 2, Pop = 3 };
    int pendingKind = None;
    RefPtr<Scene> pendingScene;
    bool inStep = false;
    // The framebuffer is made on the first drawn frame: a run that never draws allocates nothing.
    std::unique_ptr<FramePainter> painter = std::make_unique<FramePainter>();
};

Director& Director::getInstance() {
    // Never destroyed: nodes released late in the process still find the scheduler.
    static Director* instance = new Director();
    return *instance;
}

Director::Director() : m_impl(std::make_unique<Impl>()), m_scheduler(std::make_unique<Scheduler>()) {
    trace::setClock([this] { return m_time; });
}

Director::~Director() = default;

void Director::reset() {
    Director& d = getInstance();
    d.m_impl->pendingScene = nullptr;
    d.m_impl->pendingKind = Impl::None;
    d.m_impl->input.clear();
    d.m_impl->touches.clear();
    // Take the scenes down while the scheduler they unschedule from still exists.
    std::vector<RefPtr<Scene>> stack;
    stack.swap(d.m_sceneStack);
    RefPtr<Scene> running = std::move(d.m_runningScene);
    if (running && running->isRunning()) {
        running->onExitTransitionDidStart();
        running->onExit();
    }
    if (running) running->cleanup();
    for (auto& s : stack)
        if (s && s != running) s->cleanup();
    running = nullptr;
    stack.clear();
    d.m_nextScene = nullptr;
    AutoreleasePool::instance().drain();
    d.m_impl->painter = std::make_unique<FramePainter>();
    d.m_scheduler = std::make_unique<Scheduler>();
    {
        std::lock_guard<std::mutex> lock(d.m_postedMutex);
        d.m_posted.clear();
    }
    d.m_sceneChangeHook = nullptr;
    d.m_frameSize = Size(768, 1024);
    d.m_designSize = Size(768, 1024);
    d.m_policy = ResolutionPolicy::ExactFit;
    d.m_hasView = false;
    d.m_paused = false;
    d.m_animationInterval = 1.0 / 60;
    d.m_displayStats = false;
    d.m_time = 0;
    d.m_frames = 0;
    trace::setClock([&d] { return d.m_time; });
}

// ---- view

void Director::setFrameSize(float width, float height) {
    if (width > 0 && height > 0) m_frameSize = Size(width, height);
}

// A new frame size, design size or policy gives a new framebuffer when the next frame is drawn.
void Director::setDesignResolutionSize(float width, float height) {
    if (width > 0 && height > 0) m_designSize = Size(width, height);
}

void Director::setResolutionPolicy(ResolutionPolicy policy) { m_policy = policy; }

Vec2 Director::convertToGL(const Vec2& viewPoint) const { return getViewport().viewToDesign(viewPoint); }

Vec2 Director::convertToUI(const Vec2& glPoint) const { return getViewport().designToView(glPoint); }

// ---- scenes

void Director::requestScene(int kind, Scene* scene) {
    if (kind != Impl::Pop) {
        if (!scene) {
            logWarning("Director: no scene to show");
            return;
        }
        // The game's hook sees every incoming scene, transitions included.
        if (m_sceneChangeHook) m_sceneChangeHook(scene);
    }
    m_impl->pendingKind = kind;
    m_impl->pendingScene = scene;
    // Outside a frame is a flush point already; inside one, the change waits for the flush.
    if (!m_impl->inStep) applyPendingScene();
}

void Director::runWithScene(Scene* scene) {
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    requestScene(Impl::Push, scene);
}

void Director::replaceScene(Scene* scene) { requestScene(m_runningScene ? Impl::Replace : Impl::Push, scene); }

void Director::pushScene(Scene* scene) { requestScene(Impl::Push, scene); }

void Director::popScene() {
    if (m_sceneStack.size() < 2) return;
    requestScene(Impl::Pop, nullptr);
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(m_runningScene.get()) != nullptr; }

void Director::applyPendingScene() {
    const int kind = m_impl->pendingKind;
    if (kind == Impl::None) return;
    RefPtr<Scene> scene = std::move(m_impl->pendingScene);
    m_impl->pendingKind = Impl::None;
    m_impl->pendingScene = nullptr;
    switch (kind) {
    case Impl::Replace: setRunningScene(scene.get(), true); break;
    case Impl::Push:
        if (m_runningScene) m_sceneStack.push_back(nullptr);
        setRunningScene(scene.get(), false);
        break;
    case Impl::Pop:
        if (m_sceneStack.size() >= 2) {
            RefPtr<Scene> below = m_sceneStack[m_sceneStack.size() - 2];
            RefPtr<Scene> top = m_sceneStack.back();
            m_sceneStack.pop_back();
            m_sceneStack.back() = top;  // setRunningScene replaces the top with `below`
            setRunningScene(below.get(), true);
        }
        break;
    }
}

void Director::setRunningScene(Scene* scene, bool cleanupOld) {
    RefPtr<Scene> incoming(scene);
    RefPtr<Scene> old = m_runningScene;
    const bool oldIsTransition = dynamic_cast<TransitionScene*>(old.get()) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(scene) != nullptr;

    // Touches that began in the old scene end there; a menu holding one lets it go.
    std::map<int, Impl::TouchState> touches;
    touches.swap(m_impl->touches);
    for (auto& [id, st] : touches)
        if (st.menu) st.menu->touchCancelled(&st.touch);

    if (old && !newIsTransition) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (cleanupOld) old->cleanup();
    }
    if (m_sceneStack.empty()) m_sceneStack.push_back(nullptr);
    m_sceneStack.back() = incoming;
    m_runningScene = incoming;
    // A scene arriving from a transition entered when the transition began.
    if (!oldIsTransition || !scene->isRunning()) {
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
    }
    if (!newIsTransition) trace::event("scene", {{"name", scene->getTraceName()}});
    // The outgoing scene (and a transition with the scene it closed) goes here, after the
    // incoming one took over.
    old = nullptr;
}

// ---- time

void Director::pause() { m_paused = true; }
void Director::resume() { m_paused = false; }

void Director::step(float dt, bool draw) {
    // Headless steps are exactly 1/60 s; keep the clock exact over long runs.
    double step = dt;
    if (std::fabs(step - 1.0 / 60) < 1e-6) step = 1.0 / 60;
    if (step < 0) step = 0;
    m_time += step;
    ++m_frames;
    m_impl->inStep = true;
    m_scheduler->beginFrame();
    dispatchInput();
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(m_postedMutex);
        posted.swap(m_posted);
    }
    for (auto& fn : posted)
        if (fn) fn();
    if (!m_paused) m_scheduler->update(static_cast<float>(step));
    applyPendingScene();
    if (draw) drawFrame();
    m_impl->inStep = false;
    AutoreleasePool::instance().drain();
}

Texture* Director::getFramebuffer() const { return m_impl->painter->framebuffer(); }

const FrameDamage& Director::drawFrame() {
    const FrameDamage& damage = m_impl->painter->paint(m_runningScene.get(), getViewport());
    // While a transition still shows the scene going out, the one coming in is made ready to
    // draw, a part each frame: its first frame would otherwise scale every picture at once.
    if (auto* t = dynamic_cast<TransitionScene*>(m_runningScene.get()); t && !t->showsIncoming())
        m_impl->painter->prepareAhead(t->getInScene(), getViewport());
    return damage;
}

const FrameDamage& Director::getFrameDamage() const { return m_impl->painter->lastDamage(); }

void Director::invalidateFrame() { m_impl->painter->invalidate(); }

// ---- input

void Director::queueTouch(Touch::Phase phase, int id, Vec2 viewPoint) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = phase;
    e.id = id;
    e.view = viewPoint;
    e.gl = convertToGL(viewPoint);
    m_impl->input.push_back(std::move(e));
}

void Director::queueTouchGL(Touch::Phase phase, int id, Vec2 glPoint) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.phase = phase;
    e.id = id;
    e.gl = glPoint;
    e.view = convertToUI(glPoint);
    m_impl->input.push_back(std::move(e));
}

void Director::queueBackKey() {
    InputEvent e;
    e.kind = InputEvent::Kind::Back;
    m_impl->input.push_back(std::move(e));
}

void Director::queueAcceleration(const Acceleration& acc) {
    InputEvent e;
    e.kind = InputEvent::Kind::Accel;
    e.acc = acc;
    m_impl->input.push_back(std::move(e));
}

void Director::queueCall(std::function<void()> fn) {
    InputEvent e;
    e.kind = InputEvent::Kind::Call;
    e.call = std::move(fn);
    m_impl->input.push_back(std::move(e));
}

void Director::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(m_postedMutex);
    m_posted.push_back(std::move(fn));
}

namespace {

// Front to back: the reverse of drawing order, depth first.
void collectFrontToBack(Node* node, std::vector<RefPtr<Node>>& out) {
    const std::vector<Node*>& children = node->getChildren();
    size_t split = 0;
    while (split < children.size() && children[split]->getLocalZOrder() < 0) ++split;
    for (size_t i = children.size(); i-- > split;) collectFrontToBack(children[i], out);
    if (dynamic_cast<Layer*>(node) || dynamic_cast<Menu*>(node)) out.emplace_back(node);
    for (size_t i = split; i-- > 0;) collectFrontToBack(children[i], out);
}

}  // namespace

// Every touch passes here, whichever host or replay it came from, before any scene sees it. A
// touch that begins off the frame (on a window's black bars, say) has nothing to touch and is
// dropped; one that wanders off it later is held at the frame's edge, where a real finger would
// stop. A point that is not a number is dropped, except that an end still ends its touch, at
// its last place, so that no finger stays down.
bool Director::holdTouchToFrame(InputEvent& e) const {
    const Size frame = getWinSize();
    Vec2 held = e.gl;
    if (!std::isfinite(held.x) || !std::isfinite(held.y)) {
        const bool ends = e.phase == Touch::Phase::Ended || e.phase == Touch::Phase::Cancelled;
        auto it = m_impl->touches.find(e.id);
        if (!ends || it == m_impl->touches.end()) return false;
        held = it->second.touch.getLocation();
    }
    const bool onFrame = held.x >= 0 && held.x <= frame.width && held.y >= 0 && held.y <= frame.height;
    if (e.phase == Touch::Phase::Began && !onFrame) return false;
    held = Vec2(std::clamp(held.x, 0.0f, frame.width), std::clamp(held.y, 0.0f, frame.height));
    if (held.x != e.gl.x || held.y != e.gl.y) {
        e.gl = held;
        e.view = convertToUI(held);
    }
    return true;
}

void Director::dispatchInput() {
    std::vector<InputEvent> events;
    events.swap(m_impl->input);
    for (InputEvent& e : events) dispatchEvent(e);
}

void Director::dispatchEvent(InputEvent& e) {
    if (e.kind == InputEvent::Kind::Call) {
        if (e.call) e.call();
        return;
    }
    Scene* scene = m_runningScene.get();
    if (!scene || isInTransition()) {
        if (e.kind == InputEvent::Kind::Touch) m_impl->touches.erase(e.id);
        return;
    }
    RefPtr<Scene> keepScene(scene);
    std::vector<RefPtr<Node>> nodes;
    collectFrontToBack(scene, nodes);

    if (e.kind == InputEvent::Kind::Back) {
        for (auto& n : nodes) {
            auto* layer = dynamic_cast<Layer*>(n.get());
            if (layer && layer->isRunning() && layer->isKeypadEnabled() && m_runningScene.get() == scene)
                layer->keyBackClicked();
        }
        return;
    }
    if (e.kind == InputEvent::Kind::Accel) {
        for (auto& n : nodes) {
            auto* layer = dynamic_cast<Layer*>(n.get());
            if (layer && layer->isRunning() && layer->isAccelerometerEnabled() && m_runningScene.get() == scene)
                layer->onAcceleration(e.acc);
        }
        return;
    }
    dispatchTouch(e, scene, nodes);
}

// A touch goes to the menu that took its start, else to every touch-enabled layer, front to
// back, while the scene stays.
void Director::dispatchTouch(InputEvent& e, Scene* scene, const std::vector<RefPtr<Node>>& nodes) {
    if (!holdTouchToFrame(e)) return;
    auto& touches = m_impl->touches;
    if (e.phase == Touch::Phase::Began) {
        Impl::TouchState& st = touches[e.id];
        st.touch.set(e.id, e.gl, e.gl, e.gl, e.view);
        st.menu = nullptr;
    } else {
        auto it = touches.find(e.id);
        if (it == touches.end()) return;  // never began here
        Touch& t = it->second.touch;
        t.set(e.id, e.gl, t.getLocation(), t.getStartLocation(), e.view);
    }
    // A copy for this event: handlers may end the touch's record (a scene change).
    Impl::TouchState state = touches[e.id];
    Touch* touch = &state.touch;
    const bool ends = e.phase == Touch::Phase::Ended || e.phase == Touch::Phase::Cancelled;
    if (ends) touches.erase(e.id);

    if (e.phase == Touch::Phase::Began) {
        for (auto& n : nodes) {
            auto* menu = dynamic_cast<Menu*>(n.get());
            if (menu && menu->touchBegan(touch)) {
                auto it = touches.find(e.id);
                if (it != touches.end()) it->second.menu = menu;
                state.menu = menu;
                break;
            }
        }
        if (state.menu) return;
    } else if (state.menu) {
        switch (e.phase) {
        case Touch::Phase::Moved: state.menu->touchMoved(touch); break;
        case Touch::Phase::Ended: state.menu->touchEnded(touch); break;
        default: state.menu->touchCancelled(touch); break;
        }
        return;
    }
    TouchSet set{touch};
    for (auto& n : nodes) {
        if (m_runningScene.get() != scene) break;
        auto* layer = dynamic_cast<Layer*>(n.get());
        if (!layer || !layer->isRunning() || !layer->isTouchEnabled()) continue;
        switch (e.phase) {
        case Touch::Phase::Began: layer->onTouchesBegan(set); break;
        case Touch::Phase::Moved: layer->onTouchesMoved(set); break;
        case Touch::Phase::Ended: layer->onTouchesEnded(set); break;
        case Touch::Phase::Cancelled: layer->onTouchesCancelled(set); break;
        }
    }
}

}  // namespace eng
