// Real play, every frame: plays `--autoplay LEVEL` (or all six) from the splash on the 1/60 s
// virtual clock at W x H pixels, drawing every frame, and times the drawing of each frame (the
// game's own step, scene loading included, is not timed). Prints one JSON object:
//   {"level": ..., "size": "WxH", "threads": N,
//    "scenes": {"<scene>": {frames, p50_ms, p95_ms, p99_ms, max_ms, whole_screen_share}, ...},
//    "all": {...}, "peak_rss_mb": ..., "work": {frames_drawn, pixels_redrawn, changed_frames}}
// `redrawn_share` is the mean share of the frame a frame redraws; `whole_screen_share` the share
// of frames that redraw at least 95% of the frame, frames of a
// scene change (a transition, a new scene, the studio or one of its full-screen panels opening
// or closing) left out. The work
// counters say what was drawn; a run that drew nothing exits 1.
//
//   taskset -c 2 build-rel/bench/play_bench face 1536x2048
//   build-rel/bench/play_bench all 2048x2732 --threads 4
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/SkeletonCache.h"
#include "app/demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/core/FramePainter.h"
#include "engine/render/ScaledPictures.h"
#include "engine/scene/Scene.h"
#include "app/QuietHostCalls.h"
#include "autoplay/AutoplayRun.h"
#include "studio/Design_Portrait.h"

using namespace eng;

namespace {

// Short names for the scenes a level passes through; others keep their own name.
std::string sceneName() {
    if (Director::getInstance().isInTransition()) return "transition";
    if (ispaintpopupopen) return "studio";
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) return "none";
    static const std::map<std::string, std::string> names = {
        {"Phase_1_legView", "legs"},  {"phase_2", "back"},       {"Face_Spa", "face"},     {"Leg_Spa", "feet"},
        {"phase_5_handSpa", "hands"}, {"UnderArm", "underarms"}, {"Main_Screen", "title"}, {"Level_Screen", "levels"},
    };
    auto it = names.find(s->getTraceName());
    return it == names.end() ? s->getTraceName() : it->second;
}

// The studio under `node`, if it is open.
const Design_Portrait* studioIn(const Node* node, int depth = 0) {
    if (!node || depth > 4) return nullptr;
    if (auto* studio = dynamic_cast<const Design_Portrait*>(node)) return studio;
    for (const Node* child : node->getChildren())
        if (const Design_Portrait* studio = studioIn(child, depth + 1)) return studio;
    return nullptr;
}

// A studio panel sliding over the whole screen (opening or closing) changes the screen as a new
// scene does.
bool panelSliding() {
    if (!ispaintpopupopen) return false;
    const Design_Portrait* studio = studioIn(Director::getInstance().getRunningScene());
    return studio &&
           (studio->isPanelMoving(studio->getPaintPanel()) || studio->isPanelMoving(studio->getStickerPanel()));
}

// The host's side as on the desktop: a share sheet is done at once (the studio's gallery shares
// an earlier picture), everything else answered quietly.
class BenchBridge final : public HostBridge {
public:
    bool call(const std::string&, const std::string& method, const std::optional<std::string>& arg) override {
        if (method == "SaveImageAndroidJNI") {
            Director::getInstance().performInMainThread([] { hostCallback_saveShareCallback(); });
            return true;
        }
        return answerQuietHostCall(method, arg);
    }
};

struct Stats {
    std::vector<double> ms;
    long long counted = 0, whole = 0;  // frames outside scene changes, and those redrawn whole
    double redrawn = 0;                // shares of the frame redrawn, summed
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void printStats(const Stats& s) {
    double mx = s.ms.empty() ? 0 : *std::max_element(s.ms.begin(), s.ms.end());
    std::printf(
        "{\"frames\": %zu, \"p50_ms\": %.3f, \"p95_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f, "
        "\"whole_screen_share\": %.4f, \"redrawn_share\": %.4f}",
        s.ms.size(), percentile(s.ms, 0.50), percentile(s.ms, 0.95), percentile(s.ms, 0.99), mx,
        s.counted ? double(s.whole) / double(s.counted) : 0.0, s.ms.empty() ? 0.0 : s.redrawn / double(s.ms.size()));
}

int usage() {
    std::fprintf(stderr,
                 "usage: play_bench LEVEL|all WxH [--threads N] [--frames FILE]\n"
                 "  LEVEL: legs, back, face, feet, hands, underarms\n"
                 "  --frames FILE: one line a frame (index, scene, ms, pixels redrawn, scene change)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string level = argv[1];
    int w = 0, h = 0, threads = 1;
    std::string framesPath;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) return usage();
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
            if (threads < 1 || threads > 64) return usage();
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            framesPath = argv[++i];
        } else {
            return usage();
        }
    }

    const std::string writable =
        (std::filesystem::temp_directory_path() / ("gd_play_bench_" + std::to_string(long(::getpid())))).string() + "/";
    std::filesystem::create_directories(writable);
    setLogToStderr(false);
    random::seed(0);
    AudioEngine::install(AudioEngine::createRecordingBackend());
    FileUtils::instance().setAssetPaths({GD_TEST_ASSETS});
    FileUtils::instance().setWritablePath(writable);
    FramePainter::setThreads(threads);
    Director& d = Director::getInstance();
    d.setResolutionPolicy(ResolutionPolicy::ShowAll);
    gameOnRendererInit(w, h);
    setHostBridge(std::make_unique<BenchBridge>());
    if (!startAutoplay(level)) {
        std::fprintf(stderr, "play_bench: no autoplay for level '%s'\n", level.c_str());
        std::filesystem::remove_all(writable);
        return usage();
    }

    std::map<std::string, Stats> scenes;
    Stats all;
    FILE* framesOut = framesPath.empty() ? nullptr : std::fopen(framesPath.c_str(), "w");
    if (!framesPath.empty() && !framesOut) {
        std::fprintf(stderr, "play_bench: cannot write %s\n", framesPath.c_str());
        std::filesystem::remove_all(writable);
        return 2;
    }
    long long pixels = 0, changed = 0, frames = 0;
    size_t scaledPeak = 0;  // bytes of scaled copies
    const long long frameArea = (long long)w * h;
    std::string lastScene;
    const Scene* lastRunning = nullptr;
    AutoplayState state = AutoplayState::Playing;
    for (long f = 0; f < 60L * 3600 && (state = autoplayTick()) == AutoplayState::Playing; ++f) {
        d.step(1.0f / 60, false);
        const auto t0 = std::chrono::steady_clock::now();
        const FrameDamage& damage = d.drawFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        long long area = 0;
        for (const PixelRect& r : damage.rects) area += r.area();
        pixels += area;
        scaledPeak = std::max(scaledPeak, detail::ScaledPictures::instance().bytes());
        changed += damage.changed;
        ++frames;
        const std::string name = sceneName();
        const bool sceneChange =
            d.isInTransition() || name != lastScene || d.getRunningScene() != lastRunning || panelSliding();
        lastScene = name;
        lastRunning = d.getRunningScene();
        if (framesOut) std::fprintf(framesOut, "%ld %s %.3f %lld %d\n", f, name.c_str(), ms, area, int(sceneChange));
        for (Stats* s : {&scenes[name], &all}) {
            s->ms.push_back(ms);
            s->redrawn += double(area) / double(frameArea);
            if (!sceneChange) {
                ++s->counted;
                s->whole += area * 100 >= frameArea * 95;
            }
        }
    }
    if (framesOut) std::fclose(framesOut);
    std::filesystem::remove_all(writable);
    if (state != AutoplayState::Done) {
        std::fprintf(stderr, "play_bench: the autoplay did not finish (%s)\n", autoplayWhere().c_str());
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"level\": \"%s\", \"size\": \"%dx%d\", \"threads\": %d,\n \"scenes\": {", level.c_str(), w, h,
                threads);
    bool first = true;
    for (const auto& [name, s] : scenes) {
        std::printf("%s\n  \"%s\": ", first ? "" : ",", name.c_str());
        printStats(s);
        first = false;
    }
    std::printf("},\n \"all\": ");
    printStats(all);
    std::printf(
        ",\n \"peak_rss_mb\": %.1f,\n \"work\": {\"frames_drawn\": %lld, \"changed_frames\": %lld, "
        "\"pixels_redrawn\": %lld, \"scaled_peak_mb\": %.1f}}\n",
        double(usage.ru_maxrss) / 1024.0, frames, changed, pixels, double(scaledPeak) / (1 << 20));
    // A run that drew nothing measured nothing.
    if (frames == 0 || changed == 0 || pixels == 0) {
        std::fprintf(stderr, "play_bench: nothing was drawn\n");
        return 1;
    }
    return 0;
}
