// Autoplay: plays the game from the splash the way a player would, by touching and dragging on
// screen where the targets are. It reads where things are from the running scene (node
// positions, boxes, visibility, opacity, whether a layer takes touches) and injects touches;
// it never calls the game's own operations.
//
// A run is a plan: a queue of steps, each ticked once per frame until it reports done. Level
// scripts fill the plan; other parts of the game add their own steps through the hooks below
// (the painting studio's steps run between a finished treatment and its Done button).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Touch.h"

namespace eng {
class Layer;
class Node;
class Sprite;
}  // namespace eng

namespace autoplay {

// One step: called once per frame; returns true when it is done (the next step starts on the
// following frame).
using Step = std::function<bool()>;
// A point in world (design) units, or nothing when the target is not there (yet).
using Locator = std::function<std::optional<eng::Vec2>()>;
// Where the finger should go next, given where it is (world units), or nothing to lift it.
using Target = std::function<std::optional<eng::Vec2>(eng::Vec2 finger)>;

class Plan {
public:
    void add(Step step) { m_steps.push_back(std::move(step)); }
    // Inserts steps to run next, before anything already queued.
    void addNext(std::deque<Step> steps);
    bool empty() const { return m_steps.empty(); }
    // Ticks the current step; returns false when the plan is finished.
    bool tick();
    size_t size() const { return m_steps.size(); }
    // Hands over the queued steps (to splice a sub-plan into another).
    std::deque<Step> take() { return std::exchange(m_steps, {}); }
    // Steps that have finished so far.
    long completed() const { return m_completed; }

    // Runs `body` again and again while `condition` holds (tested before each round and between
    // its steps; a finger that is down is lifted before a round is dropped), at most `rounds`
    // times.
    void loop(std::function<bool()> condition, std::function<void(Plan&)> body, int rounds = 16);

    // ---- common steps
    // Waits until `condition` holds; a wait of more than a minute is a stall that ends the run.
    void wait(std::function<bool()> condition);
    // Waits `frames` sixtieths of a second of play (however many frames the clock takes for it).
    void waitFrames(int frames);
    void call(std::function<void()> fn);
    // Finger down where `where` says, up on the next frame.
    void tap(Locator where);
    // Finger down at `start`, then one move per frame toward the points `next` gives (at most
    // `speed` units per move), up when `next` gives nothing, `stop` holds or `maxFrames` pass.
    void drag(Locator start, Target next, std::function<bool()> stop, float speed = 12.0f, int maxFrames = 1200);

private:
    std::deque<Step> m_steps;
    long m_completed = 0;
};

// ---- reading the running scene
// The running scene's main layer (its first layer child), when no transition runs and the scene
// is traced under `traceName` (any when empty).
eng::Layer* runningLayer(const std::string& traceName = "");
// The first visible sprite under `root` (depth first, drawing order) whose picture is `file`.
eng::Sprite* findSprite(eng::Node* root, const std::string& file);
// World position of a node's centre.
eng::Vec2 worldCentre(const eng::Node* node);
// Taps the centre of the sprite showing `file` in the scene `traceName`, once that scene runs
// and takes touches.
void tapSpriteWhenReady(Plan& plan, const std::string& traceName, const std::string& file);

// ---- aiming with what is drawn (the visible pixels of the pictures, never the hit areas)
// A point of a sprite's drawn picture: its centre, or the middle of an edge or a corner.
enum class Part { Centre, Top, Bottom, Left, Right, TopLeft, TopRight };
std::optional<eng::Vec2> drawnPoint(const eng::Sprite* sprite, Part part = Part::Centre);
// Moves the finger so that `part` of the held tool's picture lands on `spot` (world units): the
// tool follows the finger, so the finger moves by the gap between them. The finger stays where
// it is while the tool or the spot is not drawn.
Target toolOnto(std::function<const eng::Sprite*()> tool, Part part, std::function<std::optional<eng::Vec2>()> spot);

// ---- level scripts
// Adds the steps that play level 1..6 from its story card to its completion (Done and Paint
// shown). Returns false when the level has no script yet.
using LevelScript = std::function<void(Plan&)>;
void setLevelScript(int level, LevelScript script);
bool hasLevelScript(int level);
// The script of a level (empty when there is none); the built-in scripts are registered first.
LevelScript levelScript(int level);
void addFaceScript();
void addBackScript();
void addUnderArmScript();
void addLegsScript();
void addHandsScript();
void addFeetScript();

// ---- the run
// Where the finger's touches go, in world (design) units: the director's queue by default; the
// window sends them through its own event path instead, in window pixels.
using TouchSink = std::function<void(eng::Touch::Phase phase, eng::Vec2 at)>;
void setTouchSink(TouchSink sink);
// "face", "legs", ..., a level number, or "all". Returns false for an unknown level.
bool start(const std::string& level);
// One frame: ticks the plan. Returns false once the plan is finished.
bool tick();
bool running();
// A target that never showed up made a step give up, or a wait stalled the run.
bool failed();
void noteGaveUp();
// Where the run is: the level, its stage and the step within it ("face (Face_Spa), the
// treatment, step 12 (a drag)"), for a run that stops before it is done.
std::string where();
// Frames the plan has run.
long frames();

}  // namespace autoplay

// Extension point for the painting studio's autoplay: steps that run once a treatment is
// complete, before its Done button is tapped. The default adds nothing; the studio's autoplay
// file provides its own definition.
void autoplayStudioSteps(autoplay::Plan& plan, int level);
