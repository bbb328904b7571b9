// The director: runs scenes, owns the main loop step, the scheduler and input dispatch.
//
// One frame (step(dt)): dispatch queued input and posted main-thread functions, run the
// scheduler (timers, then actions), apply a pending scene change, draw when asked, drain the
// autorelease pool. Headless runs step by exactly 1/60 s.
//
// Input: every touch-enabled layer of the running scene gets every touch, front to back; a
// visible, enabled menu claims a touch that begins on one of its enabled items, and that touch
// then reaches no layer. Nothing reaches any scene during a transition. Back key and
// accelerometer go to key- and accelerometer-enabled layers.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/base/Touch.h"
#include "engine/render/Viewport.h"
#include "engine/core/FramePainter.h"
#include "engine/scene/Scene.h"

namespace eng {

class Renderer;
class Texture;
class TransitionScene;

class Director final {
public:
    static Director& getInstance();
    // Tears everything down (tests call this between cases; the process calls it at exit).
    static void reset();

    // ---- view
    // Device pixels: frames are drawn at this size. A host may change it at any time (a window
    // resized); the display class the game derived at launch stays.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return m_frameSize; }
    bool hasOpenGLView() const { return m_hasView; }
    void setOpenGLView() { m_hasView = true; }
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // How the design is mapped onto the frame: ExactFit (the default, the device surface's
    // rule) or ShowAll (aspect kept, letterboxed; the desktop window).
    void setResolutionPolicy(ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    Viewport getViewport() const { return Viewport(m_designSize, frameWidth(), frameHeight(), m_policy); }
    // Frame pixels (top-left origin) to design units (bottom-left origin, y up), and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // ---- scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);  // immediately (applied at the end of the current update)
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_runningScene.get(); }
    bool isInTransition() const;
    // Called with the incoming scene on every replace or push (the game's banner ratio).
    void setSceneChangeHook(std::function<void(Scene*)> hook) { m_sceneChangeHook = std::move(hook); }

    // ---- time
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    double getTotalTime() const { return m_time; }  // seconds of (virtual) time since start
    unsigned long long getTotalFrames() const { return m_frames; }
    Scheduler& getScheduler() { return *m_scheduler; }
    ActionManager& getActionManager() { return m_scheduler->actionManager(); }

    // One step of the main loop. `draw` composes the frame into the framebuffer.
    void step(float dt, bool draw);
    // The composed frame (frame size, premultiplied ARGB32, rows top to bottom), or null
    // before the first drawn frame.
    Texture* getFramebuffer() const;
    // Composes the current frame now and says what changed (see FramePainter.h).
    const FrameDamage& drawFrame();
    // What the last composed frame changed.
    const FrameDamage& getFrameDamage() const;
    // The next frame is composed and reported whole.
    void invalidateFrame();

    // ---- input (window pixel coordinates, top-left origin); queued, dispatched at the next step
    void queueTouch(Touch::Phase phase, int id, Vec2 viewPoint);
    // Design-unit coordinates, for replays.
    void queueTouchGL(Touch::Phase phase, int id, Vec2 glPoint);
    void queueBackKey();
    void queueAcceleration(const Acceleration& acc);

    // Runs `fn` at the next step in the order of the queued input (replayed host calls).
    void queueCall(std::function<void()> fn);

    // ---- threads: post a function to run on the main thread at the next step (thread-safe)
    void performInMainThread(std::function<void()> fn);

private:
    struct InputEvent;
    Director();
    ~Director();
    void dispatchInput();
    void dispatchEvent(InputEvent& e);
    void dispatchTouch(InputEvent& e, Scene* scene, const std::vector<RefPtr<Node>>& nodes);
    bool holdTouchToFrame(InputEvent& e) const;
    void applyPendingScene();
    void setRunningScene(Scene* scene, bool cleanupOld);
    void requestScene(int kind, Scene* scene);
    int frameWidth() const { return std::max(1, int(std::lround(m_frameSize.width))); }
    int frameHeight() const { return std::max(1, int(std::lround(m_frameSize.height))); }

    struct Impl;
    std::unique_ptr<Impl> m_impl;

    Size m_frameSize{768, 1024};
    Size m_designSize{768, 1024};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    bool m_hasView = false;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::vector<RefPtr<Scene>> m_sceneStack;
    std::function<void(Scene*)> m_sceneChangeHook;
    bool m_paused = false;
    double m_animationInterval = 1.0 / 60;
    bool m_displayStats = false;
    double m_time = 0;
    unsigned long long m_frames = 0;
    std::unique_ptr<Scheduler> m_scheduler;
    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;
};

}  // namespace eng
