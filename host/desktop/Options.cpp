#include "host/desktop/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

bool parseFrame(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    // Frames are drawn at this size: 8192 a side (256 MB of pixels) is the most we allocate.
    if (a == 0 || b == 0 || a > 8192 || b > 8192) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

std::string usageText(const std::string& defaultAssets) {
    return "usage: glimmerdale [--headless] [--replay FILE] [--trace FILE] [--screenshot T:FILE.png]...\n"
           "                   [--seconds N] [--seed N] [--frame WxH] [--writable DIR] [--assets DIR]\n"
           "                   [--autoplay LEVEL|all] [--clock virtual|jitter] [--language CODE]\n"
           "                   [--analytics-endpoint URL]\n"
           "                   [--analytics-tracking-id ID] [--gallery DIR] [--fullscreen] [--mute]\n"
           "                   [--verbose] [--version] [--help]\n"
           "Without --headless the game opens a window (F11 switches fullscreen). --headless runs on a\n"
           "virtual clock of 1/60 s a frame, with no window and no sound device, for --seconds N, else\n"
           "to the replay's end, else until the autoplay is done, else for 10 s. --clock jitter gives\n"
           "each headless frame an uneven length instead (8 to 50 ms, now and then 100 ms), drawn\n"
           "from --seed. --autoplay without --headless plays through the window, in real time.\n"
           "Every picture the painting studio saves is also kept in the gallery folder: --gallery DIR,\n"
           "else (in the window) Glimmerdale in the user's Pictures folder.\n"
           "Assets are read from " + defaultAssets + " unless --assets says otherwise.\n";
}

bool parseOptions(int argc, const char* const* argv, const std::string& defaultAssets, Options& out,
                  std::string& error) {
    out = Options();
    out.assets = defaultAssets;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = flag + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            out.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            out.help = true;
        } else if (flag == "--version") {
            out.version = true;
        } else if (flag == "--fullscreen" || flag == "-f") {
            out.fullscreen = true;
        } else if (flag == "--mute") {
            out.mute = true;
        } else if (flag == "--verbose") {
            out.verbose = true;
        } else if (flag == "--gallery") {
            if (!value(out.gallery)) return false;
            if (out.gallery.empty()) {
                error = "--gallery wants a folder";
                return false;
            }
        } else if (flag == "--replay") {
            if (!value(out.replay)) return false;
        } else if (flag == "--trace") {
            if (!value(out.trace)) return false;
        } else if (flag == "--screenshot") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            Screenshot shot;
            if (colon == std::string::npos || !parseDouble(v.substr(0, colon), shot.time) || shot.time < 0 ||
                colon + 1 >= v.size()) {
                error = "--screenshot wants T:FILE.png, got '" + v + "'";
                return false;
            }
            shot.path = v.substr(colon + 1);
            out.screenshots.push_back(shot);
        } else if (flag == "--seconds") {
            if (!value(v)) return false;
            if (!parseDouble(v, out.seconds) || out.seconds < 0) {
                error = "--seconds wants a number of seconds, got '" + v + "'";
                return false;
            }
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            if (!parseUnsigned(v, out.seed)) {
                error = "--seed wants a whole number, got '" + v + "'";
                return false;
            }
        } else if (flag == "--frame") {
            if (!value(v)) return false;
            if (!parseFrame(v, out.frameWidth, out.frameHeight)) {
                error = "--frame wants WxH in pixels, got '" + v + "'";
                return false;
            }
        } else if (flag == "--writable") {
            if (!value(out.writable)) return false;
        } else if (flag == "--assets") {
            if (!value(out.assets)) return false;
        } else if (flag == "--autoplay") {
            if (!value(out.autoplay)) return false;
        } else if (flag == "--clock") {
            if (!value(v)) return false;
            if (v != "virtual" && v != "jitter") {
                error = "--clock wants virtual or jitter, got '" + v + "'";
                return false;
            }
            out.jitterClock = v == "jitter";
            out.clockGiven = true;
        } else if (flag == "--language") {
            if (!value(out.language)) return false;
        } else if (flag == "--analytics-endpoint") {
            if (!value(out.analyticsEndpoint)) return false;
            out.analyticsEndpointGiven = true;
        } else if (flag == "--analytics-tracking-id") {
            if (!value(out.analyticsTrackingId)) return false;
            out.analyticsTrackingIdGiven = true;
        } else {
            error = "unknown option '" + flag + "'";
            return false;
        }
    }
    return true;
}
