// The texture cache is a process-wide singleton that keeps its pictures until told otherwise;
// empty it when the program's tests are over so the leak checker sees only real leaks.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"

namespace {

class EmptyTextureCache : public ::testing::Environment {
public:
    void TearDown() override { eng::TextureCache::instance().removeAllTextures(); }
};

const auto* const g_registered = ::testing::AddGlobalTestEnvironment(new EmptyTextureCache);

}  // namespace
