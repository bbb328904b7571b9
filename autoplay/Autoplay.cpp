// Autoplay: the plan runner, scene reading helpers and the walk through the menus.
#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "app/Progress.h"
#include "engine/core/Director.h"
#include "engine/base/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "autoplay/AutoplayDrawnArea.h"
#include "autoplay/AutoplayRun.h"

namespace autoplay {

using eng::Vec2;

// ---------------------------------------------------------------- plan

namespace {
// A touch whose target does not show up within this many seconds of play is given up.
constexpr double kGiveUpSeconds = 30;
// A wait longer than this (a minute of play) means the game is stuck: the run ends there.
constexpr double kStallSeconds = 60;
// Frames are measured on the game's clock, so a wait lasts as long at 60 frames a second as on
// a window's uneven real frames: `frames` of 1/60 s.
constexpr double kFrameSeconds = 1.0 / 60.0;
double now() { return eng::Director::getInstance().getTotalTime(); }
// Seconds since `start` (set on the first call, when it is negative).
double since(double& start) {
    if (start < 0) start = now();
    return now() - start;
}
// The smallest move a finger makes on the frame: 0.6 design units, and at least 1.5 of the
// frame's pixels.
float tremble() {
    const eng::Director& d = eng::Director::getInstance();
    const float pixelsPerUnit = (d.convertToUI(Vec2(1, 0)) - d.convertToUI(Vec2(0, 0))).length();
    return pixelsPerUnit > 0 ? std::max(0.6f, 1.5f / pixelsPerUnit) : 0.6f;
}
TouchSink g_sink;  // where the finger's touches go (the director's queue unless set)
void touch(eng::Touch::Phase phase, Vec2 at) {
    if (g_sink) g_sink(phase, at);
    else eng::Director::getInstance().queueTouchGL(phase, 1, at);
}
Plan* g_ticking = nullptr;          // the plan being ticked: steps that add steps add them there
bool g_fingerDown = false;          // a tap or drag has put the finger down and not lifted it yet
const char* g_stepKind = "a step";  // what the step being ticked does, for the report of a stop
void noteStalled();
}  // namespace

void Plan::addNext(std::deque<Step> steps) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) m_steps.push_front(std::move(*it));
}

bool Plan::tick() {
    if (m_steps.empty()) return false;
    Step current = std::move(m_steps.front());
    m_steps.pop_front();
    Plan* outer = g_ticking;
    g_ticking = this;
    g_stepKind = "a step";
    const bool done = current();
    g_ticking = outer;
    if (done) ++m_completed;
    else m_steps.push_front(std::move(current));
    return !m_steps.empty();
}

void Plan::wait(std::function<bool()> condition) {
    auto start = std::make_shared<double>(-1);
    add([condition = std::move(condition), start] {
        g_stepKind = "a wait for the scene";
        if (condition()) return true;
        if (since(*start) <= kStallSeconds) return false;
        noteStalled();
        return true;
    });
}

void Plan::waitFrames(int frames) {
    auto start = std::make_shared<double>(-1);
    const double seconds = frames * kFrameSeconds;
    add([start, seconds] {
        g_stepKind = "a pause";
        return since(*start) >= seconds - 1e-9;
    });
}

void Plan::call(std::function<void()> fn) {
    add([fn = std::move(fn)] {
        g_stepKind = "a call";
        fn();
        return true;
    });
}

namespace {

struct Loop {
    std::function<bool()> condition;
    std::function<void(Plan&)> body;
    int rounds;
};

Step loopStep(std::shared_ptr<Loop> l) {
    return [l] {
        if (l->rounds-- <= 0 || !l->condition()) return true;
        Plan round;
        l->body(round);
        std::deque<Step> steps;
        // Once the condition fails the rest of the round is dropped, but a finger that is down
        // is always lifted first.
        for (Step& step : round.take())
            steps.push_back([l, step = std::move(step)] { return (!g_fingerDown && !l->condition()) || step(); });
        steps.push_back(loopStep(l));  // the test again, after this round
        if (g_ticking) g_ticking->addNext(std::move(steps));
        return true;
    };
}

}  // namespace

void Plan::loop(std::function<bool()> condition, std::function<void(Plan&)> body, int rounds) {
    add(loopStep(std::make_shared<Loop>(Loop{std::move(condition), std::move(body), rounds})));
}

void Plan::tap(Locator where) {
    struct State {
        bool down = false;
        double waitStart = -1;
        Vec2 at;
    };
    auto s = std::make_shared<State>();
    add([s, where = std::move(where)] {
        g_stepKind = "a tap";
        if (!s->down) {
            auto p = where();
            if (!p) {
                if (since(s->waitStart) <= kGiveUpSeconds) return false;
                noteGaveUp();
                return true;
            }
            s->at = *p;
            s->down = true;
            g_fingerDown = true;
            touch(eng::Touch::Phase::Began, s->at);
            return false;
        }
        touch(eng::Touch::Phase::Ended, s->at);
        g_fingerDown = false;
        return true;
    });
}

void Plan::drag(Locator start, Target next, std::function<bool()> stop, float speed, int maxFrames) {
    struct State {
        bool down = false;
        double waitStart = -1;
        int frame = 0;
        Vec2 at;
    };
    auto s = std::make_shared<State>();
    add([s, start = std::move(start), next = std::move(next), stop = std::move(stop), speed, maxFrames] {
        g_stepKind = "a drag";
        if (!s->down) {
            auto p = start();
            if (!p) {
                if (since(s->waitStart) <= kGiveUpSeconds) return false;
                noteGaveUp();
                return true;
            }
            s->at = *p;
            s->down = true;
            g_fingerDown = true;
            touch(eng::Touch::Phase::Began, s->at);
            return false;
        }
        ++s->frame;
        std::optional<Vec2> target;
        bool end = s->frame > maxFrames || (stop && stop());
        if (!end) {
            target = next(s->at);
            end = !target;
        }
        if (end) {
            touch(eng::Touch::Phase::Ended, s->at);
            g_fingerDown = false;
            return true;
        }
        Vec2 delta = *target - s->at;
        float length = delta.length();
        Vec2 to = length > speed ? s->at + delta * (speed / length) : *target;
        // A finger held still still trembles, so every frame carries a move: by a pixel and a
        // half of the frame at least, or a window (whose events are whole pixels) sends nothing.
        if ((to - s->at).length() < 0.01f) to = s->at + Vec2((s->frame % 2) ? tremble() : -tremble(), 0);
        s->at = to;
        touch(eng::Touch::Phase::Moved, s->at);
        return false;
    });
}

// ---------------------------------------------------------------- reading the scene

eng::Layer* runningLayer(const std::string& traceName) {
    auto& director = eng::Director::getInstance();
    if (director.isInTransition()) return nullptr;
    eng::Scene* scene = director.getRunningScene();
    if (!scene) return nullptr;
    if (!traceName.empty() && scene->getTraceName() != traceName) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<eng::Layer*>(child)) return layer;
    return nullptr;
}

namespace {

bool sameFile(const std::string& textureName, const std::string& file) {
    if (textureName == file) return true;
    // the cache may key a picture by its full path
    return textureName.size() > file.size() &&
           textureName.compare(textureName.size() - file.size(), file.size(), file) == 0 &&
           textureName[textureName.size() - file.size() - 1] == '/';
}

}  // namespace

eng::Sprite* findSprite(eng::Node* root, const std::string& file) {
    if (!root || !root->isVisible()) return nullptr;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(root)) {
        if (sprite->getTexture() && sameFile(sprite->getTexture()->getFileName(), file)) return sprite;
    }
    for (eng::Node* child : root->getChildren())
        if (eng::Sprite* found = findSprite(child, file)) return found;
    return nullptr;
}

Vec2 worldCentre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void tapSpriteWhenReady(Plan& plan, const std::string& traceName, const std::string& file) {
    plan.tap([traceName, file]() -> std::optional<Vec2> {
        eng::Layer* layer = runningLayer(traceName);
        if (!layer || !layer->isTouchEnabled()) return std::nullopt;
        eng::Sprite* sprite = findSprite(layer, file);
        if (!sprite) return std::nullopt;
        return worldCentre(sprite);
    });
}

// ---------------------------------------------------------------- aiming with what is drawn

std::optional<Vec2> drawnPoint(const eng::Sprite* sprite, Part part) {
    const auto box = drawnBounds(sprite);
    if (!box) return std::nullopt;
    // a few units inside the edge, on the picture rather than on its outline
    const float inset = 6;
    const float left = box->getMinX() + inset, right = box->getMaxX() - inset, top = box->getMaxY() - inset,
                bottom = box->getMinY() + inset, midX = box->getMidX(), midY = box->getMidY();
    switch (part) {
    case Part::Centre: return Vec2(midX, midY);
    case Part::Top: return Vec2(midX, top);
    case Part::Bottom: return Vec2(midX, bottom);
    case Part::Left: return Vec2(left, midY);
    case Part::Right: return Vec2(right, midY);
    case Part::TopLeft: return Vec2(left, top);
    case Part::TopRight: return Vec2(right, top);
    }
    return std::nullopt;
}

Target toolOnto(std::function<const eng::Sprite*()> tool, Part part, std::function<std::optional<Vec2>()> spot) {
    return [tool = std::move(tool), part, spot = std::move(spot)](Vec2 finger) -> std::optional<Vec2> {
        const auto at = drawnPoint(tool(), part);
        const auto to = spot();
        // a tool parked off stage has not come to the finger yet
        const eng::Rect near(-300, -300, 768 + 600, 1024 + 600);
        if (!at || !to || !near.containsPoint(*at)) return finger;
        return finger + (*to - *at);
    };
}

// ---------------------------------------------------------------- level scripts and the run

namespace {

std::map<int, LevelScript>& scripts() {
    static std::map<int, LevelScript> table;
    return table;
}

struct Run {
    Plan plan;
    bool active = false;
    bool failed = false;   // a step gave up and the run went on
    bool stalled = false;  // a wait never ended: the run stopped there
    long frames = 0;
    std::string stage = "the start";  // the level and the part of it being played
    long stageStart = 0;              // the plan's finished steps when the stage began
};
Run& run() {
    static Run r;
    return r;
}

// Marks the start of a stage of the run, for the report of where it stopped.
void stage(Plan& plan, std::string name) {
    plan.call([name = std::move(name)] {
        Run& r = run();
        r.stage = name;
        r.stageStart = r.plan.completed() + 1;  // this marker itself is about to finish
    });
}

void noteStalled() {
    run().stalled = true;
    std::fprintf(stderr, "autoplay: stalled in %s: nothing it waited for came in %g s\n", where().c_str(),
                 kStallSeconds);
}

int levelFromName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const std::map<std::string, int> names = {{"legs", 1},      {"leg", 1},      {"back", 2},  {"face", 3},
                                                     {"feet", 4},      {"pedicure", 4}, {"hands", 5}, {"manicure", 5},
                                                     {"underarms", 6}, {"underarm", 6}};
    if (auto it = names.find(name); it != names.end()) return it->second;
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '6') return name[0] - '0';
    return 0;
}

const char* kTreatmentNames[7] = {"",        "Phase_1_legView", "phase_2", "Face_Spa",
                                  "Leg_Spa", "phase_5_handSpa", "UnderArm"};
const char* kLevelNames[7] = {"", "legs", "back", "face", "feet", "hands", "underarms"};

std::string levelStage(int level, const char* part) {
    return std::string(kLevelNames[level]) + " (" + kTreatmentNames[level] + "), " + part;
}

// From the level screen into the treatment of `level`, through its story card.
void enterLevel(Plan& plan, int level) {
    stage(plan, levelStage(level, "the level screen and its story card"));
    char sign[32];
    std::snprintf(sign, sizeof sign, "level_number_%d.png", level);
    tapSpriteWhenReady(plan, "Level_Screen", sign);
    tapSpriteWhenReady(plan, "Story_view", "setting_next.png");
    const std::string name = kTreatmentNames[level];
    plan.wait([name] { return runningLayer(name) != nullptr; });
    stage(plan, levelStage(level, "the treatment"));
}

// The finished treatment: the studio's steps, then Done, back on the level screen.
void leaveLevel(Plan& plan, int level) {
    const std::string name = kTreatmentNames[level];
    plan.wait([name] {
        eng::Layer* layer = runningLayer(name);
        return layer && (findSprite(layer, "common_Done-Button.png") || findSprite(layer, "common_Done-Button1.png"));
    });
    stage(plan, levelStage(level, "the painting studio"));
    autoplayStudioSteps(plan, level);
    stage(plan, levelStage(level, "the Done button"));
    plan.tap([name]() -> std::optional<Vec2> {
        eng::Layer* layer = runningLayer(name);
        if (!layer || !layer->isTouchEnabled()) return std::nullopt;
        eng::Sprite* done = findSprite(layer, "common_Done-Button.png");
        if (!done) done = findSprite(layer, "common_Done-Button1.png");
        if (!done) return std::nullopt;
        return worldCentre(done);
    });
    plan.wait([] { return runningLayer("Level_Screen") != nullptr; });
    // The sixth finished level: the map celebrates once; the run ends after it.
    plan.wait([] { return !progress::celebrationDue(); });
}

}  // namespace

void setTouchSink(TouchSink sink) { g_sink = std::move(sink); }

void setLevelScript(int level, LevelScript script) { scripts()[level] = std::move(script); }
bool hasLevelScript(int level) { return scripts().count(level) != 0; }

LevelScript levelScript(int level) {
    addFaceScript();
    addBackScript();
    addUnderArmScript();
    addLegsScript();
    addHandsScript();
    addFeetScript();
    auto it = scripts().find(level);
    return it == scripts().end() ? LevelScript{} : it->second;
}

bool start(const std::string& level) {
    addFaceScript();
    addBackScript();
    addUnderArmScript();
    addLegsScript();
    addHandsScript();
    addFeetScript();
    std::vector<int> levels;
    if (level == "all") {
        for (int l = 1; l <= 6; ++l)
            if (hasLevelScript(l)) levels.push_back(l);
    } else {
        int l = levelFromName(level);
        if (l == 0) {
            std::fprintf(stderr, "autoplay: unknown level '%s' (legs, back, face, feet, hands, underarms or all)\n",
                         level.c_str());
            return false;
        }
        if (!hasLevelScript(l)) {
            std::fprintf(stderr, "autoplay: level '%s' is not built yet\n", level.c_str());
            return false;
        }
        levels.push_back(l);
    }
    Run& r = run();
    r = Run{};
    g_fingerDown = false;
    Plan& plan = r.plan;
    stage(plan, "the splash and the main screen");
    tapSpriteWhenReady(plan, "SplashActivity", "play_portrait.png");
    tapSpriteWhenReady(plan, "Main_Screen", "main_play.png");
    for (int l : levels) {
        enterLevel(plan, l);
        scripts()[l](plan);
        leaveLevel(plan, l);
    }
    r.active = true;
    return true;
}

bool tick() {
    Run& r = run();
    if (!r.active) return false;
    ++r.frames;
    if (!r.plan.tick() || r.stalled) {
        r.active = false;
        return false;
    }
    return true;
}

bool running() { return run().active; }
bool failed() { return run().failed || run().stalled; }
void noteGaveUp() {
    run().failed = true;
    std::fprintf(stderr, "autoplay: in %s: a target did not show up; going on\n", where().c_str());
}

std::string where() {
    const Run& r = run();
    return r.stage + ", step " + std::to_string(r.plan.completed() - r.stageStart + 1) + " (" + g_stepKind + ")";
}
long frames() { return run().frames; }

}  // namespace autoplay

bool startAutoplay(const std::string& level) { return autoplay::start(level); }

std::string autoplayWhere() { return autoplay::where(); }

AutoplayState autoplayTick() {
    if (autoplay::tick()) return AutoplayState::Playing;
    return autoplay::failed() ? AutoplayState::Failed : AutoplayState::Done;
}

// The studio's autoplay replaces this with its own steps.
__attribute__((weak)) void autoplayStudioSteps(autoplay::Plan& plan, int level) {
    (void)plan;
    (void)level;
}
