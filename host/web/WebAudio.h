// The page's sound backend (Web Audio through the page's script).
#pragma once
#include <memory>

#include "engine/audio/AudioEngine.h"

std::unique_ptr<eng::AudioEngine> createWebAudio();
