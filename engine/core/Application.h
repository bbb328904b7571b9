// The application delegate the engine calls at launch and when the app leaves or re-enters
// the foreground.
#pragma once

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Calls applicationDidFinishLaunching (the host's run()).
    int run();
};

}  // namespace eng
