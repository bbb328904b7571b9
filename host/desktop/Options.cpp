#include "host/desktop/Options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Language.h"

std::string shownValue(const std::string& value) {
    // A value pasted by mistake (a whole file, a long line) is cut: the start says what it was.
    constexpr size_t kShown = 60;
    std::string shown(1, '\'');
    if (value.size() <= kShown) return shown.append(value).append(1, '\'');
    return shown.append(value, 0, kShown).append("...' (").append(std::to_string(value.size())).append(" characters)");
}

namespace {

// strtod stops at the first character it cannot use, so end must reach the end of the string: "5s"
// fails. It also accepts "inf" and "nan", which isfinite refuses. out is written only on success.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error such as "1e999" but does not clear it on success, so an
    // old value would look like a failure.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
    // strtoull accepts a minus sign and wraps, which would turn "-1" into 18446744073709551615, so
    // a leading sign is refused first.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

bool parseFrame(const std::string& s, int& w, int& h) {
    // "1024x768" splits into "1024" and "768". A second x, as in "1024x768x2", stays in the
    // height, and parseUnsigned refuses it.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), a) || !parseUnsigned(s.substr(x + 1), b)) return false;
    // Frames are drawn at this size: 8192 a side (256 MB of pixels) is the most we allocate.
    if (a == 0 || b == 0 || a > 8192 || b > 8192) return false;
    // Both sides are at most 8192 here, so they fit an int. A refused size leaves w and h as they
    // were.
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

std::string environmentLocale() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // As gettext does: LANGUAGE comes first, unless the locale is C (the user asked for none).
    const std::string base = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || base == "C" || base == "POSIX") return locale;
    const char* list = std::getenv("LANGUAGE");
    std::string entries = list ? list : "";
    for (size_t start = 0; start <= entries.size();) {
        const size_t colon = std::min(entries.find(':', start), entries.size());
        const std::string entry = entries.substr(start, colon - start);
        if (!entry.empty() && languageOfLocale(entry)) return entry;
        start = colon + 1;
    }
    return locale;
}

std::string usageText(const std::string& defaultAssets) {
    return "usage: glimmerdale [OPTION]...\n"
           "Without --headless the game opens a window (F11 switches fullscreen).\n"
           "  -h, --help                   this text\n"
           "      --version                the version\n"
           "  -f, --fullscreen             start fullscreen\n"
           "      --mute                   play without sound\n"
           "  -v, --verbose                also the info and debug lines of the log (warnings and errors\n"
           "                               always go to stderr)\n"
           "      --debug-keys             F1-F4 send the host's callbacks (banner, share, video ad)\n"
           "      --language=CODE          en, es, fr, de, pt-br or hi (default: LANGUAGE, LC_ALL,\n"
           "                               LC_MESSAGES, LANG)\n"
           "      --gallery=DIR            where saved pictures are also kept (in the window: Glimmerdale\n"
           "                               in the Pictures folder)\n"
           "      --writable=DIR           the game's own files (window: ~/.local/share/glimmerdale;\n"
           "                               headless: a fresh temporary folder, removed at exit)\n"
           "      --assets=DIR             the content (default: " +
           defaultAssets +
           ")\n"
           "      --analytics-endpoint=URL, --analytics-tracking-id=ID\n"
           "Headless runs (a virtual clock of 1/60 s a frame, no window, no sound device):\n"
           "      --headless               run for --seconds N, else to the replay's end, else until\n"
           "                               the autoplay is done, else for 10 s\n"
           "      --replay=FILE, --trace=FILE, --screenshot=T:FILE.png (repeatable), --seconds=N,\n"
           "      --seed=N, --frame=WxH, --autoplay=LEVEL|all\n"
           "      --clock=virtual|jitter   jitter: each frame 8 to 50 ms, now and then 100 ms, from --seed\n"
           "--autoplay without --headless plays through the window at real time, the window --frame's size.\n"
           "A value may follow its option after '=' or as the next argument; '--' ends the options.\n";
}

namespace {

enum LongOnly {
    kHeadless = 256,
    kVersion,
    kMute,
    kDebugKeys,
    kGallery,
    kReplay,
    kTrace,
    kScreenshot,
    kSeconds,
    kSeed,
    kFrame,
    kWritable,
    kAssets,
    kAutoplay,
    kLanguage,
    kAnalyticsEndpoint,
    kAnalyticsTrackingId,
    kClock
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"fullscreen", no_argument, nullptr, 'f'},
    {"mute", no_argument, nullptr, kMute},
    {"verbose", no_argument, nullptr, 'v'},
    {"debug-keys", no_argument, nullptr, kDebugKeys},
    {"headless", no_argument, nullptr, kHeadless},
    {"gallery", required_argument, nullptr, kGallery},
    {"replay", required_argument, nullptr, kReplay},
    {"trace", required_argument, nullptr, kTrace},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"seconds", required_argument, nullptr, kSeconds},
    {"seed", required_argument, nullptr, kSeed},
    {"frame", required_argument, nullptr, kFrame},
    {"writable", required_argument, nullptr, kWritable},
    {"assets", required_argument, nullptr, kAssets},
    {"autoplay", required_argument, nullptr, kAutoplay},
    {"clock", required_argument, nullptr, kClock},
    {"language", required_argument, nullptr, kLanguage},
    {"analytics-endpoint", required_argument, nullptr, kAnalyticsEndpoint},
    {"analytics-tracking-id", required_argument, nullptr, kAnalyticsTrackingId},
    {nullptr, 0, nullptr, 0},
};

// The option's name as the user would write it, for messages.
std::string optionName(int code) {
    for (const option& o : kLongOptions) {
        if (o.name && o.val == code) return std::string("--") + o.name;
    }
    if (code > 0 && code < 256) return std::string("-") + char(code);
    return "an option";
}

// One option's value into `out`; false, with `error` set, when it does not fit.
bool applyValue(int code, const std::string& v, Options& out, std::string& error) {
    switch (code) {
    case kGallery:
        if (v.empty()) {
            error = "--gallery wants a folder";
            return false;
        }
        out.gallery = v;
        return true;
    case kReplay: out.replay = v; return true;
    case kTrace: out.trace = v; return true;
    case kScreenshot: {
        size_t colon = v.find(':');
        Screenshot shot;
        if (colon == std::string::npos || !parseDouble(v.substr(0, colon), shot.time) || shot.time < 0 ||
            colon + 1 >= v.size()) {
            error = "--screenshot wants T:FILE.png, got " + shownValue(v);
            return false;
        }
        shot.path = v.substr(colon + 1);
        out.screenshots.push_back(shot);
        return true;
    }
    case kSeconds:
        if (!parseDouble(v, out.seconds) || out.seconds < 0) {
            error = "--seconds wants a number of seconds, got " + shownValue(v);
            return false;
        }
        return true;
    case kSeed:
        if (!parseUnsigned(v, out.seed)) {
            error = "--seed wants a whole number, got " + shownValue(v);
            return false;
        }
        return true;
    case kFrame:
        if (!parseFrame(v, out.frameWidth, out.frameHeight)) {
            error = "--frame wants WxH in pixels, got " + shownValue(v);
            return false;
        }
        return true;
    case kWritable:
        if (v.empty()) {
            error = "--writable wants a folder";
            return false;
        }
        out.writable = v;
        return true;
    case kAssets:
        if (v.empty()) {
            error = "--assets wants a folder";
            return false;
        }
        out.assets = v;
        return true;
    case kAutoplay: out.autoplay = v; return true;
    case kClock:
        if (v != "virtual" && v != "jitter") {
            error = "--clock wants virtual or jitter, got '" + v + "'";
            return false;
        }
        out.jitterClock = v == "jitter";
        out.clockGiven = true;
        return true;
    case kLanguage: out.language = v; return true;
    case kAnalyticsEndpoint:
        out.analyticsEndpoint = v;
        out.analyticsEndpointGiven = true;
        return true;
    case kAnalyticsTrackingId:
        out.analyticsTrackingId = v;
        out.analyticsTrackingIdGiven = true;
        return true;
    default: error = "internal: option " + std::to_string(code) + " has no handler"; return false;
    }
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, const std::string& defaultAssets, Options& out,
                  std::string& error) {
    out = Options();
    out.assets = defaultAssets;
    // getopt_long reorders the arguments it is given: it works on a copy, so the caller's stay
    // as they are (and tests can parse twice).
    std::vector<std::string> copies(argv, argv + argc);
    std::vector<char*> args;
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    // Messages are ours (one line, then the usage); optind 0 starts a fresh scan.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int code = getopt_long(argc, args.data(), ":hfv", kLongOptions, nullptr);
        if (code == -1) break;
        if (code == '?') {
            // optopt: 0 for an unknown long option, a short letter we do not have, or the code
            // of a known option given a value ("--mute=1") that it does not take.
            if (optopt >= 256 || (optopt && std::strchr("hfv", optopt))) {
                error = optionName(optopt) + " takes no value";
            } else if (optopt) {
                error = std::string("unknown option '-") + char(optopt) + "'";
            } else {
                const std::string given = args[size_t(optind - 1)];
                error = "unknown or ambiguous option " + shownValue(given.substr(0, given.find('=')));
            }
            return false;
        }
        if (code == ':') {
            error = optionName(optopt) + " needs a value";
            return false;
        }
        switch (code) {
        case 'h': out.help = true; break;
        case 'f': out.fullscreen = true; break;
        case 'v': out.verbose = true; break;
        case kVersion: out.version = true; break;
        case kMute: out.mute = true; break;
        case kDebugKeys: out.debugKeys = true; break;
        case kHeadless: out.headless = true; break;
        default:
            if (!applyValue(code, optarg ? optarg : "", out, error)) return false;
            break;
        }
    }
    if (optind < argc) {
        error = "unexpected argument " + shownValue(args[size_t(optind)]) + " (every option starts with --)";
        return false;
    }
    return true;
}
