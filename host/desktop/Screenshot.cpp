// Headless screenshots: compose the current frame (the only time a headless run composes one)
// and write it as a PNG of the frame size. Written to a temporary name and renamed, so a
// reader never sees half a picture.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "host/desktop/Hooks.h"

bool writeScreenshot(const std::string& path) {
    using namespace eng;
    Director& director = Director::getInstance();
    director.drawFrame();
    Texture* fb = director.getFramebuffer();
    if (!fb) {
        logError("screenshot %s: no frame to capture", path.c_str());
        return false;
    }
    std::vector<uint8_t> png = image::encodePNG(fb->getPixelsWide(), fb->getPixelsHigh(), fb->data());
    if (png.empty()) {
        logError("screenshot %s: cannot encode", path.c_str());
        return false;
    }
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("screenshot %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < png.size()) {
        ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        logError("screenshot %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
