// Command-line options of the desktop program.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Screenshot {
    double time = 0;  // seconds of virtual time
    std::string path;
};

struct Options {
    bool headless = false;
    std::string replay;
    std::string trace;
    std::vector<Screenshot> screenshots;
    double seconds = -1;  // < 0: not given
    uint64_t seed = 0;
    int frameWidth = 768, frameHeight = 1024;
    std::string writable;  // empty: the user's data folder
    std::string assets;
    std::string autoplay;
    bool jitterClock = false;  // --clock jitter: uneven frame times, drawn from the seed
    bool clockGiven = false;
    std::string language;  // empty: the device's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
    std::string analyticsEndpoint;
    bool analyticsEndpointGiven = false;
    std::string analyticsTrackingId;  // the account screen views are sent to (none: not sent)
    bool analyticsTrackingIdGiven = false;
    std::string gallery;  // where saved pictures are also kept; empty: the default
    bool fullscreen = false;
    bool mute = false;       // no sound device: the game plays silently
    bool verbose = false;    // the log's info and debug lines on stderr too
    bool debugKeys = false;  // F1-F4 send the host's callbacks in the window
    bool help = false;
    bool version = false;
};

// Parses argv with getopt_long (`--opt=value` or `--opt value`, `-h`, `--` ends the options)
// into `out` (assets defaults to `defaultAssets`). On failure returns false and sets `error` to
// one line saying what is wrong.
// A flag's value quoted for a message, cut when it is long.
std::string shownValue(const std::string& value);

bool parseOptions(int argc, const char* const* argv, const std::string& defaultAssets, Options& out,
                  std::string& error);
// The help text; it names the asset folder used when --assets is not given.
std::string usageText(const std::string& defaultAssets);

// The locale the game's language follows, read as gettext does: the first entry of LANGUAGE
// (a colon-separated list) that names a language we ship, unless the locale is C or POSIX;
// else LC_ALL, LC_MESSAGES, LANG, the first one set.
std::string environmentLocale();
