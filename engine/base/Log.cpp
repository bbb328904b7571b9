/*
 * Measures a printf-style message, formats it into a buffer of that size and passes it to logText,
 * which feeds both stderr and the trace.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/Trace.h"

namespace eng {
namespace {
bool g_stderr = true;
}

void setLogToStderr(bool on) { g_stderr = on; }

void logText(const std::string& text) {
    if (g_stderr) std::fprintf(stderr, "%s\n", text.c_str());
    trace::event("log", {{"text", text}});
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    logText(text);
}

}  // namespace eng
