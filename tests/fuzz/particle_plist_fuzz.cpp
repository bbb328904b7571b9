// Particle .plist definitions: any file loads or is refused; a loaded system runs and draws a
// few frames without a sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace {

class NullRenderer : public eng::Renderer {
public:
    int width() const override { return 768; }
    int height() const override { return 1024; }
    void clear(const eng::Color4F&) override {}
    void drawQuad(const eng::Quad& q) override { quads += q.opacity > 0 ? 1 : 0; }
    eng::Texture* target() const override { return nullptr; }
    void applyCircleMask(eng::Vec2, float) override {}
    long quads = 0;
};

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);
    // The definition goes through a file each run: a memory file system keeps that quick.
    std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_path = folder + "/gd_particle_fuzz_" + std::to_string(::getpid()) + ".plist";
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    eng::ParticleSystem* ps = eng::ParticleSystem::create(g_path);
    if (ps && ps->isLoaded()) {
        NullRenderer renderer;
        for (int i = 0; i < 4; ++i) {
            ps->update(0.1f);
            ps->draw(renderer, eng::AffineTransform::identity(), 255);
        }
        ps->stopSystem();
        ps->resetSystem();
        ps->update(0.05f);
    }
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::instance().removeAllTextures();
    return 0;
}
