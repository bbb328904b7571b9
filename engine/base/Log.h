// The engine log: one line to stderr and, when tracing, a `log` event with the same text.
// Four levels: errors (something the player made or asked for is lost) and warnings (something
// is missing or refused, the game goes on) always reach stderr; info (what the game does: voice
// lines, requests, host calls) and debug (touch positions, counters) only when the program asks
// for them (the desktop's --verbose). The trace gets every line, whatever its level.
#pragma once
#include <string>

namespace eng {

enum class LogLevel { Error, Warning, Info, Debug };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));  // info
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& text, LogLevel level = LogLevel::Info);

// The most detailed level that reaches stderr (Debug unless set: everything).
void setLogLevel(LogLevel most);
// Silences stderr altogether (the trace still gets every line); headless tests use it.
void setLogToStderr(bool on);
// Starts each stderr line, as in "glimmerdale: warning: image not found: x.png"; none unless set.
void setLogProgramName(const std::string& name);

// The line as stderr shows it: the program's name, the level for warnings and errors, the text
// on one line (line breaks become spaces) cut to a readable length.
std::string logLine(LogLevel level, const std::string& text);

}  // namespace eng
