// The application delegate: launch, background, foreground.
#pragma once
#include <functional>

#include "engine/core/Application.h"

class GameApplication : public eng::Application {
public:
    GameApplication() = default;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The two entry points every host calls (the JNI functions forward to these).
// Library load: keeps the Java VM (may be null on the desktop); returns the JNI version 1.4.
int gameOnLibraryLoad(void* javaVM);
// Renderer initialisation with the surface size in pixels: the first call creates the one
// GameApplication and launches; later calls take the GL-recreated path.
void gameOnRendererInit(int width, int height);
GameApplication* gameApplication();  // null before the first renderer initialisation
void* gameJavaVM();                  // the VM handed over at library load (null on the desktop)

// Display class derived from the frame size (exact float comparisons).
struct DisplayClass {
    bool isIphone5 = false;
    int I5_Height = 0;
    float set_Scale_Y = 1.0f;
};
DisplayClass displayClassFor(float width, float height);

// The scene launch runs first (the splash); the navigation code provides it.
namespace eng {
class Scene;
}
eng::Scene* createFirstScene();
// Tests launch into a scene of their own; an empty function puts the splash back.
void setFirstSceneFactoryForTests(std::function<eng::Scene*()> factory);
