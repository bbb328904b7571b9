#include "host/desktop/Replay.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The whole word must be one finite number: "1.5s", "nan" and "1e999" all fail. Comparing the end
// pointer with the full size also rejects a word with a NUL inside, where strtod stops early. On
// failure `out` keeps its old value.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A word of the file as the message shows it: in quotes, with control and non-ASCII bytes
// (a NUL, say) written as \xNN so the message stays one readable line.
std::string quoted(const std::string& word) {
    // The bytes are read as unsigned so that 0xe9 prints as \xe9 and is not sign-extended. A
    // backslash is escaped too, as \x5c, so a literal one can't be mistaken for an escape.
    std::string out = "'";
    for (unsigned char c : word) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "'";
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

// The match is exact and case-sensitive. Keep this list in step with callHost in Runner.cpp, which
// silently ignores a name it doesn't know.
bool isReplayHostCallback(const std::string& name) {
    return name == "saveShareCallback" || name == "ScaleMyView" || name == "isAdColonyAdAvailable" ||
           name == "AdColonyVideoShown";
}

bool parseReplay(const std::string& text, std::vector<ReplayEvent>& out, std::string& error, double limit) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastTime = 0;
    auto fail = [&](const std::string& what) {
        error = "replay:" + std::to_string(lineNo) + ": " + what;
        out.clear();
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t hash = raw.find('#');
        const std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ReplayEvent e;
        e.line = lineNo;
        if (!number(w[0], e.time) || e.time < 0) return fail(quoted(w[0]) + " is not a time in seconds");
        if (e.time < lastTime) return fail("time " + w[0] + " is before the line above");
        if (e.time > limit) {
            char end[32];
            std::snprintf(end, sizeof end, "%g", limit);
            return fail("time " + w[0] + " is past the end of the run at " + end + " s");
        }
        lastTime = e.time;
        if (w.size() < 2) return fail("an event kind must follow the time");
        const std::string& kind = w[1];
        auto wantArgs = [&](size_t n) { return w.size() == n + 2; };
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = kind == "down"   ? ReplayEvent::Kind::Down
                     : kind == "move" ? ReplayEvent::Kind::Move
                                      : ReplayEvent::Kind::Up;
            if (!wantArgs(2)) return fail(kind + " wants X Y");
            if (!number(w[2], e.x) || !number(w[3], e.y)) return fail(kind + " wants numbers X Y");
        } else if (kind == "accel") {
            e.kind = ReplayEvent::Kind::Accel;
            if (!wantArgs(3)) return fail("accel wants X Y Z");
            if (!number(w[2], e.x) || !number(w[3], e.y) || !number(w[4], e.z))
                return fail("accel wants numbers X Y Z");
        } else if (kind == "back" || kind == "background" || kind == "foreground" || kind == "end") {
            e.kind = kind == "back"         ? ReplayEvent::Kind::Back
                     : kind == "background" ? ReplayEvent::Kind::Background
                     : kind == "foreground" ? ReplayEvent::Kind::Foreground
                                            : ReplayEvent::Kind::End;
            if (!wantArgs(0)) return fail(kind + " takes no arguments");
        } else if (kind == "host") {
            e.kind = ReplayEvent::Kind::Host;
            if (w.size() < 3) return fail("host wants a callback name");
            if (w.size() > 4) return fail("host wants NAME and at most one argument");
            e.name = w[2];
            if (!isReplayHostCallback(e.name)) return fail("unknown host callback " + quoted(e.name));
            if (w.size() == 4) {
                e.arg = w[3];
                e.hasArg = true;
            }
        } else {
            return fail("unknown event " + quoted(kind));
        }
        out.push_back(std::move(e));
    }
    return true;
}
