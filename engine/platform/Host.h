// The host contract: what every host of the game provides, and what it may rely on in return.
// A host is the thin platform layer under host/: the desktop program (a window, or the
// headless runner), the browser page, the Android library. Each fills in this contract; the
// engine and the game are the same code on all of them.
//
// A host provides
//   folders   assetFolders(): where content is read from, in order; writableFolder(): where
//             photos and the settings store go (created by installHost, ends with '/').
//   sound     createAudio(): the sound output. Null (the default) means the recording backend,
//             which plays nothing but keeps effect ids and lengths exactly as a real backend does.
//   storage   storageCommitted(): told after a file reached the writable folder or the
//             settings were committed, for hosts whose disk needs a copy made (the browser
//             copies its writable folder to IndexedDB).
//   content   contentReady(group, needed): whether a group of the content ("title": the
//             screens before a level; "legs", "back", "face", "feet", "hands", "underarms")
//             is in the asset folders. A host that downloads its content starts fetching the
//             group (first when `needed`: the game is waiting for it). A host that holds all
//             of it answers true (the default).
//   bridge    a HostBridge for the game's calls to its host (ads, promotion, share sheet,
//             language, leaving the game), installed with the game's setHostBridge. A call
//             that means nothing on a host is logged and answered true; an unknown one false.
//   input     on the main thread, between frames: hostTouch (device-frame pixels, top-left
//             origin), hostBackKey, hostAcceleration; the host's callbacks into the game (share
//             done, banner report, video ad) through hostCallback, so they run at the start of
//             the next frame; Application::applicationDidEnterBackground / WillEnterForeground.
//   clock     runHostFrame(dt, draw) once per frame on the main thread: dt is exactly 1/60 s
//             on a virtual clock (headless runs, the page's autoplay) or the real time since
//             the last frame (windows, animation frames); pacing (vsync, timers,
//             requestAnimationFrame) is the host's.
//   surface   the frame runHostFrame returns, shown the host's way (a window texture, a
//             canvas, a GL surface). It is premultiplied 32-bit, bytes B, G, R, A, and opaque;
//             hostFramePixels reads it, and hostFrameDamage says which of its pixels changed
//             since the last one. setFrameFit chooses how the design fits the frame.
//
// The order of start-up: installHost, the game's gameOnLibraryLoad, the host's bridge,
// the trace and the random seed if the host takes them, then gameOnRendererInit with the
// surface size in device pixels (the first call launches the game), then frames.
//
// A host may rely on
//   - everything game-side happening inside runHostFrame, on the thread that calls it;
//   - HTTP: the engine's HttpClient; a host links one HttpTransport (HttpTransport.h beside this
//     file: libcurl on the desktop, the host's network on Android, fetch in the browser, none
//     on the null host), and responses are delivered inside a later runHostFrame;
//   - files in the writable folder never being half-written (FileUtils writes and renames),
//     and the settings store surviving a crash between flushes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Touch.h"
#include "engine/platform/FrameDamage.h"
#include "engine/platform/HttpTransport.h"

namespace eng {

class AudioEngine;
class Texture;

// The game's calls to its host: the static method `method` of one of the host's classes
// ("activity", "engine", "bridge"), with an optional string argument. Returns false when the
// host has no such method.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual bool call(const std::string& hostClass, const std::string& method,
                      const std::optional<std::string>& arg) = 0;
};

class Host {
public:
    virtual ~Host();  // a host that goes away is no longer told anything
    virtual std::vector<std::string> assetFolders() const = 0;
    virtual std::string writableFolder() const = 0;
    // Null: the recording backend (a host without sound output need not say so).
    virtual std::unique_ptr<AudioEngine> createAudio();
    virtual void storageCommitted() {}
    virtual bool contentReady(const std::string& group, bool needed) {
        (void)group;
        (void)needed;
        return true;
    }
};

// Sets the folders (creating the writable one) and the sound backend, and keeps `host` (which
// must outlive the game) for storage notices. Call once, before the game's launch.
void installHost(Host& host);
// Keeps `host` for storage notices and content questions (installHost's first step).
void keepHost(Host& host);
// The host installed, or null (tests that run the engine without one).
Host* currentHost();
// FileUtils and the settings store call this after each commit; passes it to the host.
void notifyStorageCommitted();
// Asks the installed host about a content group (true without a host).
bool contentReady(const std::string& group, bool needed);

// One frame of the main loop, the same on every host: queued input and posted functions,
// timers and actions, the scene change, the sound backend's clock; the frame is composed when
// `draw`. Returns the composed frame, or null when none was drawn.
const Texture* runHostFrame(float dt, bool draw);

// ---- what a host calls between frames (on the main thread)
// A touch at device-frame pixels (top-left origin); queued, dispatched at the next frame.
void hostTouch(Touch::Phase phase, int id, float x, float y);
// The Back key; a tilt of the device in g.
void hostBackKey();
void hostAcceleration(double x, double y, double z);
// Runs `fn` at the start of the next frame (the host's callbacks into the game); any thread.
void hostCallback(std::function<void()> fn);
// The surface's size in device pixels changed (a window resized).
void setHostFrameSize(int width, int height);
// How the design rectangle fits the frame: stretched over it (each axis on its own, the
// default: a device surface) or whole at its own aspect with black bars (a window).
enum class FrameFit { Stretch, Letterbox };
void setFrameFit(FrameFit fit);
// The frame runHostFrame returned: its pixels (rows top to bottom), and what it changed.
struct FramePixels {
    const uint32_t* data = nullptr;
    int width = 0, height = 0;
};
FramePixels hostFramePixels(const Texture* frame);
const FrameDamage& hostFrameDamage();
// The run's trace (one JSON object a line, on the virtual clock) and the random seed, for hosts
// that take them; before the game's launch.
bool openHostTrace(const std::string& path);
void closeHostTrace();
void seedHostRandom(uint64_t seed);
// At the end of the process: the game's scenes, its pictures and its store let go, the trace
// closed. Nothing of the engine is called after it.
void shutdownHost();

}  // namespace eng

// ---- what the game provides to its host (start-up order above)
// Library load: keeps the Java VM (null off Android); returns the JNI version.
int gameOnLibraryLoad(void* javaVM);
// The device's locale ("fr_FR.UTF-8", "pt-BR"), before launch; unknown means English.
void gameOnDeviceLocale(const std::string& locale);
// The host's bridge for the game's calls (none: every call is only traced).
void setHostBridge(std::unique_ptr<eng::HostBridge> bridge);
// The surface size in device pixels: the first call launches the game.
void gameOnRendererInit(int width, int height);
