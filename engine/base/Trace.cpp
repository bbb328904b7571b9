#include "engine/base/Trace.h"

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng::trace {
namespace {

struct State {
    FILE* file = nullptr;
    bool memory = false;
    std::vector<std::string> lines;
    std::function<double()> clock;
};

State& state() {
    static State s;
    return s;
}

// Six decimals are enough for 1/60 s steps and print the same bytes on every run.
std::string formatTime(double t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", t);
    std::string s(buf);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    // One digit stays after the point: 2 prints as 2.000000, is trimmed to "2." and becomes 2.0,
    // while 0.5 is already done.
    if (s.back() == '.') s.push_back('0');
    return s;
}

}  // namespace

bool open(const std::string& path) {
    close();
    State& s = state();
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) {
        std::fprintf(stderr, "glimmerdale: --trace %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void captureToMemory(bool on) { state().memory = on; }
const std::vector<std::string>& memoryLines() { return state().lines; }
void clearMemory() { state().lines.clear(); }

void close() {
    State& s = state();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

bool enabled() { return state().file != nullptr || state().memory; }

void setClock(std::function<double()> clock) { state().clock = std::move(clock); }
// Stamps are 0 until a clock is installed.
double now() { return state().clock ? state().clock() : 0.0; }

void event(const char* kind, const Fields& fields) {
    State& s = state();
    if (!s.file && !s.memory) return;
    std::string line = "{\"t\":";
    line += formatTime(now());
    line += ",\"ev\":";
    line += Fields(kind).dump();
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // Appended piece by piece: GCC 12 at -O3 takes `"," + temporary` for an overlapping
            // copy (-Wrestrict), and it copies less.
            line += ',';
            line += Fields(it.key()).dump();
            line += ':';
            line += it.value().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        }
    }
    line += "}";
    if (s.file) {
        std::fputs(line.c_str(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    if (s.memory) s.lines.push_back(std::move(line));
}

void missing(const std::string& file) { event("missing", {{"file", file}}); }

// A key in extra named what or scene overwrites that value but keeps its place in the order.
void milestone(const std::string& what, const std::string& scene, const Fields& extra) {
    Fields f = {{"what", what}, {"scene", scene}};
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
    event("milestone", f);
}

}  // namespace eng::trace
