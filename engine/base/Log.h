// The engine log: one line to stderr and, when tracing, a `log` event with the same text.
#pragma once
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& text);
// Silences stderr (the trace still gets every line); headless tests use it.
void setLogToStderr(bool on);

}  // namespace eng
