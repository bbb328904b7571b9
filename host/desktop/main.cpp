// The desktop program: a window to play in, or (--headless) a runner on a virtual clock that
// replays input, writes the trace and takes screenshots.
#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApplication.h"
#include "app/GoogleAnalytics.h"
#include "app/Language.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/Host.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Gallery.h"
#include "engine/core/MessageBox.h"
#include "host/desktop/Folders.h"
#include "host/desktop/Hooks.h"
#include "host/desktop/Options.h"
#include "host/desktop/Replay.h"
#include "host/desktop/Runner.h"
#include "host/desktop/WindowInput.h"

#ifndef GD_VERSION
#define GD_VERSION "unknown"
#endif

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Checks what the command line asks for (a refusal said on stderr), sets the log and the
// language, and reads --replay into `replay`: the exit code when the run cannot go on, else -1.
int setUpRun(const Options& options, std::vector<ReplayEvent>& replay) {
    std::string error;
    // Replays, screenshots, a run length and a chosen clock belong to the virtual clock; the
    // window plays in real time, by hand or by the autoplay. Saying so beats opening a window
    // that ignores them.
    if (!options.headless) {
        const char* headlessOnly = !options.replay.empty()        ? "--replay"
                                   : !options.screenshots.empty() ? "--screenshot"
                                   : options.seconds >= 0         ? "--seconds"
                                   : options.clockGiven           ? "--clock"
                                                                  : nullptr;
        if (headlessOnly) {
            std::fprintf(stderr, "glimmerdale: %s runs only with --headless (the window plays in real time)\n",
                         headlessOnly);
            return 2;
        }
    }
    // A window needs a display; without one, say so before anything opens (the sound device).
    if (!options.headless && !windowDisplayNamed(error)) {
        std::fprintf(stderr, "glimmerdale: %s\n", error.c_str());
        return 1;
    }
    // Warnings and errors always reach stderr; the rest of the log (every voice line, every
    // request, touch positions) is for whoever asks for it.
    eng::setLogProgramName("glimmerdale");
    eng::setLogLevel(options.verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);
    setDebugKeys(options.debugKeys);

    gameOnDeviceLocale(environmentLocale());
    if (!options.language.empty() && !gameForceLanguage(options.language)) {
        std::string codes;
        for (const std::string& c : shippedLanguages()) codes += (codes.empty() ? "" : ", ") + c;
        std::fprintf(stderr, "glimmerdale: --language wants one of %s, got %s\n", codes.c_str(),
                     shownValue(options.language).c_str());
        return 2;
    }

    if (!options.replay.empty()) {
        std::string text;
        if (!readFile(options.replay, text)) {
            std::fprintf(stderr, "glimmerdale: --replay %s: %s\n", options.replay.c_str(), std::strerror(errno));
            return 2;
        }
        const double limit = options.seconds >= 0 ? options.seconds : kRunTimeCap;
        if (!parseReplay(text, replay, error, limit)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    std::error_code ec;
    for (const auto& [flag, folder] :
         {std::pair<const char*, const std::string&>{"--writable", options.writable}, {"--gallery", options.gallery}}) {
        const std::string problem = folder.empty() ? "" : folderProblem(folder);
        if (!problem.empty()) {
            std::fprintf(stderr, "glimmerdale: %s %s: %s\n", flag, folder.c_str(), problem.c_str());
            return 2;
        }
    }
    if (!std::filesystem::is_directory(options.assets, ec)) {
        std::fprintf(stderr, "glimmerdale: the assets folder %s does not exist\n", options.assets.c_str());
        return 2;
    }
    return -1;
}

// The trace, the host, the game and the first frame, as the options say; false when the trace
// cannot be written.
bool startGame(const Options& options) {
    eng::Director& director = eng::Director::getInstance();
    eng::trace::setClock([] { return eng::Director::getInstance().getTotalTime(); });
    if (!options.trace.empty() && !eng::trace::open(options.trace)) return false;
    eng::random::seed(options.seed);

    installDesktopHost(options);
    if (options.analyticsEndpointGiven) analyticsSettings().endpoint = options.analyticsEndpoint;
    if (options.analyticsTrackingIdGiven) analyticsSettings().trackingId = options.analyticsTrackingId;
    // A headless run keeps a gallery only when it is given one.
    if (!options.gallery.empty()) eng::gallery::setFolder(options.gallery);
    else if (!options.headless) eng::gallery::setFolder(defaultGalleryFolder());
    if (!options.headless) eng::useMessageBoxOverlay();

    gameOnLibraryLoad(nullptr);
    installDesktopBridge();
    // On the desktop the picture keeps its 3:4 shape whatever the frame: black bars, never a
    // stretched princess.
    director.setResolutionPolicy(eng::ResolutionPolicy::ShowAll);
    gameOnRendererInit(options.frameWidth, options.frameHeight);
    // The warning is on stderr already; the window shows it to whoever looks after the player.
    const eng::FileUtils& files = eng::FileUtils::instance();
    if (!options.headless && !files.heldByAnotherCopy().empty())
        eng::MessageBox(
            "This copy keeps its settings and photos only until it closes. Pictures still go to the gallery.",
            "Another copy is playing");
    else if (!options.headless && !files.writableNotice().empty())
        eng::MessageBox("The game's folder cannot be used, so nothing is kept after it closes.", "Nothing is kept");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    const std::string defaultAssets = defaultAssetsFolder();
    if (!parseOptions(argc, argv, defaultAssets, options, error)) {
        std::fprintf(stderr, "glimmerdale: %s (glimmerdale --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(defaultAssets).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("glimmerdale %s\n", GD_VERSION);
        return 0;
    }
    std::vector<ReplayEvent> replay;
    if (const int refused = setUpRun(options, replay); refused >= 0) return refused;

    // A headless run (a test, a look without a display) keeps its settings and photos in a
    // fresh folder of its own, gone at exit, unless --writable names one: the player's own
    // files are never read or changed by it.
    ScratchFolder scratch;
    if (options.headless && options.writable.empty()) {
        if (!scratch.make(error)) {
            std::fprintf(stderr, "glimmerdale: no folder for the headless run's files: %s\n", error.c_str());
            return 2;
        }
        options.writable = scratch.path();
        // Ctrl-C ends the run the way its end does, so the folder goes too; a second one kills.
        for (int sig : {SIGINT, SIGTERM})
            std::signal(sig, [](int) {
                std::signal(SIGINT, SIG_DFL);
                std::signal(SIGTERM, SIG_DFL);
                requestQuit();
            });
    }

    if (!startGame(options)) return 2;

    int code = 0;
    if (options.headless) {
        code = runHeadless(options, replay);
    } else if (!options.autoplay.empty() && !startAutoplay(options.autoplay)) {
        std::fprintf(stderr, "glimmerdale: cannot autoplay '%s'\n", options.autoplay.c_str());
        code = 2;
    } else {
        code = runWindow(options.frameWidth, options.frameHeight, options.fullscreen, !options.autoplay.empty());
    }

    eng::shutdownHost();  // the store closed before its folder goes
    // The sound device closed, then SDL itself, with the desktop connections (D-Bus) its window
    // opened: only SDL_Quit lets those go.
    eng::AudioEngine::install(eng::AudioEngine::createRecordingBackend());
    SDL_Quit();
    return code;
}
