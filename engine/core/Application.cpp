/*
 * Registers the latest constructed Application as the global instance; destroying an older one
 * leaves the newer registration in place.
 */
#include "engine/core/Application.h"

namespace eng {
namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

}  // namespace eng
