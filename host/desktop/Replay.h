// Replay files: one event a line, "T kind args", '#' starts a comment. T is seconds of virtual
// time since launch; X, Y are design units (origin bottom-left, y up).
//   T down X Y | T move X Y | T up X Y | T back | T accel X Y Z | T host NAME [ARG]
//   T background | T foreground | T end
#pragma once
#include <string>
#include <vector>

struct ReplayEvent {
    enum class Kind { Down, Move, Up, Back, Accel, Host, Background, Foreground, End };
    double time = 0;
    Kind kind = Kind::End;
    double x = 0, y = 0, z = 0;
    std::string name;  // host callback
    std::string arg;
    bool hasArg = false;
    int line = 0;
};

// The host callbacks a replay can send, by the host's method name.
bool isReplayHostCallback(const std::string& name);

// The longest a headless run lasts without --seconds: an hour of virtual time.
constexpr double kRunTimeCap = 3600.0;

// Parses the whole text. On the first bad line returns false with `error` set to
// "replay:LINE: what is wrong". A time past `limit` (the run's --seconds, else the cap) is such
// a line: the run would end before it, or never.
bool parseReplay(const std::string& text, std::vector<ReplayEvent>& out, std::string& error,
                 double limit = kRunTimeCap);
