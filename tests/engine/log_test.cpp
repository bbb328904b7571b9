// The log: warnings and errors always reach stderr, one short line each; info and debug only
// when asked; the trace keeps every line whatever the level.
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/base/Trace.h"

namespace {

// What the log printed on stderr while `body` ran.
template <typename F>
std::string stderrOf(F body) {
    std::fflush(stderr);
    char path[] = "/tmp/gd_log_XXXXXX";
    const int fd = ::mkstemp(path);
    const int saved = ::dup(2);
    ::dup2(fd, 2);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    char buf[512];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(fd);
    ::unlink(path);
    return text;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(true);
        eng::setLogProgramName("glimmerdale");
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
    }
    void TearDown() override {
        eng::setLogLevel(eng::LogLevel::Debug);
        eng::setLogProgramName("");
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
    }
};

TEST_F(LogTest, WarningsAndErrorsReachStderrWithoutVerbose) {
    eng::setLogLevel(eng::LogLevel::Warning);  // the desktop without --verbose
    const std::string out = stderrOf([] {
        eng::logDebug("touch at %d,%d", 3, 4);
        eng::log("voice line %s", "HELLO.mp3");
        eng::logWarning("image not found: %s", "x.png");
        eng::logError("cannot write %s: %s", "paint_Save.png", "No space left on device");
    });
    EXPECT_EQ(out,
              "glimmerdale: warning: image not found: x.png\n"
              "glimmerdale: error: cannot write paint_Save.png: No space left on device\n");
    // The trace keeps all four, in the words the game used.
    EXPECT_EQ(eng::trace::memoryLines().size(), 4u);

    eng::setLogLevel(eng::LogLevel::Debug);  // --verbose
    EXPECT_EQ(stderrOf([] {
                  eng::logDebug("touch at %d,%d", 3, 4);
                  eng::log("voice line");
              }),
              "glimmerdale: touch at 3,4\nglimmerdale: voice line\n");
}

TEST_F(LogTest, AStderrLineIsOneShortLine) {
    EXPECT_EQ(eng::logLine(eng::LogLevel::Debug, "\n12*POSX,\r\n34*POSY"), "glimmerdale: 12*POSX,  34*POSY");
    const std::string longLine = eng::logLine(eng::LogLevel::Warning, std::string(1000, 'x'));
    EXPECT_LE(longLine.size(), 340u);
    EXPECT_EQ(longLine.substr(longLine.size() - 3), "...");
    // A message that looks like a format is printed as it is, never read as one.
    EXPECT_EQ(stderrOf([] { eng::logText("100%s done %n", eng::LogLevel::Error); }),
              "glimmerdale: error: 100%s done %n\n");
}

}  // namespace
