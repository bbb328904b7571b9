#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/Trace.h"

namespace eng {
namespace {

bool g_stderr = true;
LogLevel g_level = LogLevel::Debug;
std::string g_program;

// A message longer than this is cut: a line on a terminal, not a dump.
constexpr size_t kMaxLine = 300;

std::string formatText(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

void setLogToStderr(bool on) { g_stderr = on; }
void setLogLevel(LogLevel most) { g_level = most; }
void setLogProgramName(const std::string& name) { g_program = name; }

std::string logLine(LogLevel level, const std::string& text) {
    std::string line = g_program.empty() ? "" : g_program + ": ";
    if (level == LogLevel::Error) line += "error: ";
    if (level == LogLevel::Warning) line += "warning: ";
    std::string body;
    for (char c : text) body += (c == '\n' || c == '\r') ? ' ' : c;
    const size_t start = body.find_first_not_of(' ');
    body = start == std::string::npos ? "" : body.substr(start);
    if (body.size() > kMaxLine) body = body.substr(0, kMaxLine - 3) + "...";
    return line + body;
}

void logText(const std::string& text, LogLevel level) {
    if (g_stderr && level <= g_level) std::fprintf(stderr, "%s\n", logLine(level, text).c_str());
    trace::event("log", {{"text", text}});
}

#define GD_LOG_AT(level)                            \
    va_list args;                                   \
    va_start(args, fmt);                            \
    const std::string text = formatText(fmt, args); \
    va_end(args);                                   \
    logText(text, level)

void log(const char* fmt, ...) { GD_LOG_AT(LogLevel::Info); }
void logDebug(const char* fmt, ...) { GD_LOG_AT(LogLevel::Debug); }
void logWarning(const char* fmt, ...) { GD_LOG_AT(LogLevel::Warning); }
void logError(const char* fmt, ...) { GD_LOG_AT(LogLevel::Error); }

#undef GD_LOG_AT

}  // namespace eng
