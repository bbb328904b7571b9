// Headless screenshots: compose the current frame (the only time a headless run composes one)
// and write it as a PNG of the frame size, through AtomicWrite, so a reader never sees half a
// picture.
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/AtomicWrite.h"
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
    const eng::atomicwrite::Result written = eng::atomicwrite::replace(path, png);
    if (!written.ok) logError("screenshot %s: %s", path.c_str(), written.reason.c_str());
    return written.ok;
}
