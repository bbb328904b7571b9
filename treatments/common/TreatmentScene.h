// What every treatment scene shares: the per-level table, the tool-state opacities, rub
// counting, rub-sound bursts, the painting reveal, and a base layer that owns the hint board,
// hint hands, completion particles, setting panel, Done and Paint buttons and the photo reload.
//
// Two method families use this base and keep their own names for the same steps:
//   A (face, feet, underarms): TouchOn / TouchOff / EnabledKeyBack / enabletool(int) / view_complete
//   B (legs, back, hands):     start_touch / start_keyback / enableTool(Integer*) / complete_view
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "studio/PhotoReceiver.h"

class HintAnimation;
class ParticleSetup;
namespace treatment {
class Reprompt;
}
class SettingPanel;
class GoogleAnalytics;

namespace treatment {

// A fingertip's worth, in design units as the screen shows them: see fingerReach.
inline constexpr float kFingerWindow = 48.0f;

// Idle props and consumed rub targets wait here instead of being removed.
inline constexpr eng::Vec2 kParkingPoint{50000, 10000};

// Tool state is the panel icon's opacity; only exactly 255 may be picked.
namespace opacity {
inline constexpr uint8_t Available = 255;
inline constexpr uint8_t Locked = 150;      // legs, face, feet, underarms
inline constexpr uint8_t LockedSoft = 155;  // back, hands
inline constexpr uint8_t Done = 254;        // legs
inline constexpr uint8_t HeldBackWax = 253;
inline constexpr uint8_t HeldBackStone = 250;
}  // namespace opacity
inline bool isPickable(const eng::Node* icon) { return icon && icon->getOpacity() == opacity::Available; }

// The fixed values each treatment scene is built with.
struct SceneInfo {
    int level;                  // Which_level of the scene
    const char* layerName;      // class name, also the trace name of its scene
    const char* screenName;     // analytics screen name
    const char* introLine;      // voice line at start
    const char* background;     // background picture at start
    const char* hintFormat;     // hint board picture, %d = hint number
    const char* photoFile;      // studio picture in the writable folder
    const char* fallbackImage;  // shown when the studio picture is missing
    const char* closingLine;    // voice line at completion, or null
    float paintButtonLift;      // added to the Paint button's y (132, back 264)
    uint8_t lockedOpacity;      // 150 or 155
};
extern const SceneInfo kLegsScene, kBackScene, kFaceScene, kFeetScene, kHandsScene, kUnderArmScene;

// The tool number handed to family-B enableTool, as the engine's integer object.
class Integer : public eng::Ref {
public:
    static Integer* create(int value);
    int getValue() const { return m_value; }

private:
    explicit Integer(int v) : m_value(v) {}
    int m_value;
};

// A shower rinses where its water is seen falling: its rinse area (which the scene may keep
// beside the head) widened by the same area centred under the head's x.
eng::Rect rinseUnderHead(const eng::Rect& area, float headX);

// Rub targets of one tool. Every second hit on a target consumes it: its point is parked so it
// cannot be hit again, the hit counter restarts and the consumed counter grows. A tool that is
// released keeps its counters. When the last target goes, the consumed counter is pushed one
// past the total so the completion step runs once.
class RubTargets {
public:
    struct Hit {
        int index = -1;          // target hit in this event, or -1
        bool consumed = false;   // that hit consumed it
        bool completed = false;  // this event finished the tool (reported once)
    };
    void add(eng::Vec2 point);
    size_t size() const { return m_points.size(); }
    eng::Vec2 point(size_t i) const { return m_points[i]; }
    eng::Vec2 home(size_t i) const { return m_home[i]; }
    bool isConsumed(size_t i) const { return m_points[i] == kParkingPoint; }
    // Tests the rectangle (origin at each live target, `rectSize`) against `toolBox`; the first
    // live target that meets it takes the hit and no further target is tested.
    // With `sweep`, the tool's way since the last move counts too (sweptHit).
    // `window` is the finger window in the targets' units (TreatmentLayer::fingerWindowHere).
    Hit rub(const eng::Rect& toolBox, eng::Size rectSize, eng::Vec2 sweep = {},
            eng::Size window = {kFingerWindow, kFingerWindow});
    int hits() const { return m_hits; }
    int consumed() const { return m_consumed; }
    int total() const { return int(m_points.size()); }
    bool finished() const { return m_consumed > total(); }
    void reset();

private:
    std::vector<eng::Vec2> m_points, m_home;
    int m_hits = 0;
    int m_consumed = 0;
};

// A scene keeps at most one rub-sound effect id and a playing flag; the sound plays in bursts:
// the first hit starts it and a one-shot after the burst time clears the flag, so the next hit
// starts it again.
class RubSound {
public:
    // Starts `file` if no burst is playing and schedules `resetKey` on `owner` after `burst` s.
    // That one-shot runs `reset`, or by default stops the sound and clears the flag (the
    // family-B setIsSFX). Returns true when it started the sound.
    bool burst(eng::Node* owner, const std::string& file, float burst, const std::string& resetKey,
               std::function<void()> reset = {});
    void clear() { m_playing = false; }
    // Stops the sound by its id and clears the flag.
    void stopSound();
    // Clears the flag, cancels the pending reset and stops the sound by its id.
    void stop(eng::Node* owner, const std::string& resetKey);
    bool isPlaying() const { return m_playing; }
    uint32_t id() const { return m_id; }

private:
    bool m_playing = false;
    uint32_t m_id = 0;
};

// Painting steps: the picture to reveal lies under a render texture holding a copy of the bare
// body part; an eraser brush (blend zero / one-minus-source-alpha) is stamped along the finger.
class PaintReveal {
public:
    // The white eraser brush, hidden far off stage.
    static eng::Sprite* createEraserBrush(eng::Node* parent, const std::string& file, int z);
    // A screen-sized canvas at the screen centre holding one drawing of `bareCopy`.
    static eng::RenderTexture* createCanvas(eng::Node* parent, eng::Node* bareCopy, int z);
    // Once the brush is in the hand, the part still to cover shows: the canvas lets a faint
    // look of the picture under it through (kStillToCover of 255 is the bare copy).
    static void showWhatIsLeft(eng::RenderTexture* canvas);
    static constexpr uint8_t kStillToCover = 185;
    // One stamp per unit of travel from `current` toward `previous`, each at the interpolated
    // point + `offset`. Returns the number of stamps drawn. With `beginAlways` the canvas is
    // opened even for a move of one unit or less (nothing is drawn then).
    static int stroke(eng::RenderTexture* canvas, eng::Sprite* brush, eng::Vec2 current, eng::Vec2 previous,
                      eng::Vec2 offset, bool beginAlways = false);
};

// A move acts on everything along its path, so a child's fast stroke counts: the tool's box
// `tool` (where it is now) meets `target`, or did at a point of its way here, `sweep` being the
// way back to where the last move event left it (tried every kSweepStep units).
inline constexpr float kSweepStep = 12.0f;
// Fingertips, not pixels: where the tool's working part and a target together span less than
// kFingerWindow units a way, the target reacts over the rest too, about its centre; so every
// target offers a finger window (the touch positions at which the tool meets it) of at least
// kFingerWindow x kFingerWindow. `window` is that fingertip in the units of the space the boxes
// are in: a scene drawn squeezed needs more of its own units for the same fingertip on screen.
eng::Rect fingerReach(const eng::Rect& target, const eng::Rect& tool,
                      eng::Size window = {kFingerWindow, kFingerWindow});
bool sweptHit(const eng::Rect& tool, eng::Vec2 sweep, const eng::Rect& target,
              eng::Size window = {kFingerWindow, kFingerWindow});
// Every reach test (sweptHit, so reaches and RubTargets too) may be watched, for checks of where
// the targets react: the tool's box, the target as drawn and the fingertip, in their space's
// units. Null watches none.
using ReachWatch = void (*)(const eng::Rect& tool, const eng::Rect& target, eng::Size window);
void watchReaches(ReachWatch watch);

// Base layer of the six treatment scenes.
class TreatmentLayer : public eng::Layer, public PhotoReceiver {
public:
    const SceneInfo& info() const { return m_info; }
    eng::Sprite* background() const { return m_background; }
    eng::Sprite* doneButton() const { return m_doneButton; }
    eng::Sprite* paintButton() const { return m_paintButton; }
    eng::Sprite* hintBoard() const { return m_hintBoard; }
    SettingPanel* settingPanel() const { return m_settingPanel; }
    ParticleSetup* particleLayer() const { return m_particle; }
    HintAnimation* hintHand(int i) const { return (i >= 0 && i < 10) ? m_hints[size_t(i)] : nullptr; }
    Reprompt* reprompt() const { return m_reprompt; }
    eng::Vec2 touchPoint() const { return m_touchPoint; }
    bool isCompleted() const { return m_completed; }

    // Reloads the studio picture (or the fallback) as the background, over the character.
    void Photo_Save() override;
    // Back key: to the level screen in 0.2 s; the key stays off for 3 s.
    void keyBackClicked() override;

    // Milestones wait until the scene is the running one (its transition over).
    void onEnterTransitionDidFinish() override;

    // A move: the scene's onTouchMovedStep, during which reaches() sweeps the tool along the
    // way the finger came.
    void onTouchesMoved(const eng::TouchSet& touches) final;
    virtual void onTouchMovedStep(const eng::TouchSet& touches) { (void)touches; }
    // The held tool's box meets `target` here or on its way since the last move event.
    bool reaches(const eng::Rect& tool, const eng::Rect& target) const {
        return sweptHit(tool, m_sweep, target, fingerWindowHere());
    }
    // A fingertip (kFingerWindow design units a way, as the screen shows them) in this layer's
    // own units: the scenes are drawn squeezed to 0.8 of their height, so they need 60 of theirs.
    eng::Size fingerWindowHere() const;

    // Hint board: swing in with picture k / swing out.
    void ShowToolHint(int k);
    void HideAllHint();

protected:
    explicit TreatmentLayer(const SceneInfo& info);
    ~TreatmentLayer() override;

    // Base layer initialisation, purge of the texture cache and silence.
    bool initTreatment();
    void sendScreenView();
    void createSettingPanel(int z, bool previous, bool next);
    void createParticleLayer(int z);
    void createHintHands(int z);
    void playIntroLine();
    void createBackground(int z);
    // Hint board with picture 1 at (0, top + lift), anchor (0, 1), rotated out of view.
    void createHintBoard(float lift, int z);
    // Done and Paint buttons, hidden, with their endless animations.
    void createDoneAndPaintButtons(float doneY, float paintY, int z = 50);
    // Squeezes the scene layer to 0.8 of its height and stretches the background by 1.3.
    void applyVerticalSqueeze(float settingPanelY);
    // A child who stops is helped (Reprompt.h); `icons` (index 0 unused) are the panel's.
    void startReprompt(const std::vector<eng::Sprite*>& icons);
    // The end of a set-up: the squeeze (setting panel at 116.6), the reprompt over `icons`, and
    // `panel` at height `panelY`.
    void squeezeWithPanel(const std::vector<eng::Sprite*>& icons, eng::Node* panel, float panelY);

    // Empties the texture cache and loads the studio's photo of this game, centred; null when
    // there is none (not written this time, missing or unreadable) and the fallback is due.
    eng::Sprite* loadStudioPhoto();

    // Touch in this layer's space (also stored as the current touch point).
    eng::Vec2 storeTouch(const eng::TouchSet& touches);
    static eng::Touch* firstTouch(const eng::TouchSet& touches);

    // Done and Paint: true when the touch was taken by one of them.
    bool handleFinishButtons(eng::Vec2 point);
    void pressDone();
    void pressPaint();

    // The shared part of enabletool / enableTool: every icon stops and locks, icon n opens and
    // pulses between `low` and `high` times (POSX, POSY), icon n-1 fades to locked over 1 s.
    // icons[0] is unused. `pulse` overrides the pulsing node (the face's shower head).
    void openTool(const std::vector<eng::Sprite*>& icons, int n, float low, float high, eng::Node* pulse = nullptr);
    static void pulseForever(eng::Node* node, float low, float high, float half = 0.5f);

    // The hand-over after a finished tool (legs): setting panel back, hint board away, a burst
    // at `burstAt` after 0.5 s, the finished icon done (254) and the next available (255), the
    // use sprite hidden back in its slot, the finished icon shown, the next tool's line, the
    // next icon pulsing between 1 and 1.1 times (POSX, POSY). `nextTool` is announced.
    void toolComplete(eng::Sprite* finished, eng::Sprite* next, int nextTool, eng::Node* useSprite, eng::Vec2 slot,
                      const char* nextLine, eng::Vec2 burstAt = eng::Vec2(416, 486));
    // A finished icon stops pulsing, at rest size, with the done opacity: only the next tool
    // pulses.
    void settleFinishedIcon(eng::Sprite* icon);
    // The end of a family-B scene: hint board away, the full-screen shower, the closing line
    // 2 s later on `character`, setting panel hidden, Done and Paint shown, `panelNodes` hidden.
    void completeScene(eng::Node* character, const std::vector<eng::Node*>& panelNodes);

    // Trace milestones: `tool_available` when the pickable tool changes (0 = shower), and
    // `complete` once.
    void announceToolAvailable(int tool);
    void announceComplete();

    // Re-enables the Back key (both families' names end up here).
    void reopenBackKey();
    void scheduleBackKey(float delay, const char* key);

    const SceneInfo& m_info;
    eng::Vec2 m_touchPoint;
    eng::Vec2 m_sweep;  // during a move: from the tool's place back to where the last move left it
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_hintBoard = nullptr;
    std::array<HintAnimation*, 10> m_hints{};
    ParticleSetup* m_particle = nullptr;
    SettingPanel* m_settingPanel = nullptr;
    GoogleAnalytics* m_analytics = nullptr;
    eng::Sprite* m_doneButton = nullptr;
    eng::Sprite* m_paintButton = nullptr;
    Reprompt* m_reprompt = nullptr;
    bool m_completed = false;
    bool m_leaving = false;
    int m_lastAnnouncedTool = -1;
    bool m_shown = false;    // the scene is the running one
    int m_pendingTool = -1;  // announced before that
    const char* m_backKeyName = "EnabledKeyBack";
};

// Family A: face, feet, underarms.
class TreatmentFamilyA : public TreatmentLayer {
public:
    void TouchOn() { setTouchEnabled(true); }
    void TouchOff() { setTouchEnabled(false); }
    void EnabledKeyBack() { reopenBackKey(); }
    // "Tap Button.mp3".
    static unsigned int TapSound();

protected:
    explicit TreatmentFamilyA(const SceneInfo& info);
    // The start of a set-up: the base layer, input off, the host's promotion hidden, the shared
    // layers (particles, hint hands at `hintHandsZ`, the setting panel, with or without its next
    // level button). False when the base layer cannot be made.
    bool beginSetUp(int hintHandsZ, bool nextLevel);
    // The end of a set-up: the screen view sent and the Back key open after `delay`.
    void endSetUp(float backKeyDelay);
    // A part of the princess on `layer`, at the mean design scale.
    static eng::Sprite* characterPart(eng::Node* layer, const std::string& file, eng::Vec2 at, int z);
    // Panel from below after 2 s, icon k after 2 + 0.1 (k - 1) s, the entry sound after 2 s.
    void panelEntry(eng::Node* panel, const std::vector<eng::Sprite*>& icons, int firstIcon, int lastIcon);
    // Cancels a pending TouchOn and schedules one after `delay`.
    void touchOnAfter(float delay);
    // The panel picture along the bottom edge of `panel`, scaled to the screen.
    eng::Sprite* createPanelPicture(eng::Node* panel, const char* picture);
    // Icon n of the panel (`format`, %d = n) at `home`, locked, tagged 1000 + n.
    eng::Sprite* createPanelIcon(eng::Node* panel, const char* format, int n, eng::Vec2 home, bool visible);
    // Opens tool `tool` of `tools` (openTool, pulsing between 0.8 and 1) and announces it; while
    // the shower is on screen its head pulses instead, and the shower (0) is announced.
    void openPanelTool(const std::vector<eng::Sprite*>& icons, int tool, int tools, bool showerOnScreen,
                       eng::Node* showerHead);
};

// Family B: legs, back, hands.
class TreatmentFamilyB : public TreatmentLayer {
public:
    void start_touch() { setTouchEnabled(true); }
    void start_keyback() { reopenBackKey(); }
    // Stops the rub sound by its id and clears its flag.
    void setIsSFX() { m_rubSound.stopSound(); }

protected:
    explicit TreatmentFamilyB(const SceneInfo& info);
    // enableTool(n) of the back and hands scenes, the tool number as the engine's integer.
    void enableToolFrom(const std::vector<eng::Sprite*>& icons, Integer* tool);
    // A burst of the rub sound while the player rubs; setIsSFX ends it after `seconds`.
    void rubSoundBurst(const std::string& file, float seconds) { m_rubSound.burst(this, file, seconds, "setIsSFX"); }

    RubSound m_rubSound;
};

}  // namespace treatment
