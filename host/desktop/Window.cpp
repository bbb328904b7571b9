// The desktop window (SDL2): shows the 768 x 1024 frame stretched exactly over a resizable
// window and turns the desktop's input into the device's.
//   mouse (left button)      -> one finger, in window pixels scaled to the device frame
//   Escape, Backspace        -> the Back key
//   arrow keys               -> tilting the device (accelerometer samples while held)
//   F1 .. F4                 -> the host's callbacks: banner report, share done, video ad
//                               available, video shown
//   minimise / restore       -> the application goes to the background / comes back
// Runs at 60 frames per second of real time. Depends on SDL2 only; returns non-zero if no
// window can be opened.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/demoClass.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/Host.h"
#include "engine/render/Texture.h"
#include "host/desktop/Hooks.h"

// The game's host callbacks; a build without the game's frame still opens a window.
void hostCallback_saveShareCallback() __attribute__((weak));
void hostCallback_ScaleMyView(const std::string& value) __attribute__((weak));
void hostCallback_isAdColonyAdAvailable() __attribute__((weak));
void hostCallback_AdColonyVideoShown() __attribute__((weak));

namespace {

constexpr double kTiltG = 0.5;  // how far an arrow key tilts the device

// The largest window with the frame's aspect that fits in most of the usable screen.
void initialWindowSize(int frameW, int frameH, int& w, int& h) {
    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    double fit = std::min(0.9 * usable.w / frameW, 0.9 * usable.h / frameH);
    fit = std::min(fit, 1.0);
    w = std::max(64, int(frameW * fit));
    h = std::max(64, int(frameH * fit));
}

}  // namespace

int runWindow(int frameWidth, int frameHeight) {
    using namespace eng;
    if (frameWidth <= 0 || frameHeight <= 0) {
        frameWidth = 768;
        frameHeight = 1024;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "glimmerdale: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    int winW = 0, winH = 0;
    initialWindowSize(frameWidth, frameHeight, winW, winH);
    SDL_Window* window = SDL_CreateWindow("Glimmerdale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                          SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "glimmerdale: cannot open a window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "glimmerdale: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    Director& director = Director::getInstance();
    // Frames are drawn at the device frame's size.
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           frameWidth, frameHeight);

    // Window pixels to device-frame pixels: the director converts those to design units.
    auto toFrame = [&](int x, int y) {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        return Vec2(float(x) * float(frameWidth) / float(std::max(w, 1)),
                    float(y) * float(frameHeight) / float(std::max(h, 1)));
    };

    bool running = true, fingerDown = false, background = false;
    int tiltX = 0, tiltY = 0;
    bool tiltChanged = false;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    const double frameSeconds = 1.0 / 60.0;

    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    fingerDown = true;
                    director.queueTouch(Touch::Phase::Began, 0, toFrame(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown) director.queueTouch(Touch::Phase::Moved, 0, toFrame(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && fingerDown) {
                    fingerDown = false;
                    director.queueTouch(Touch::Phase::Ended, 0, toFrame(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    director.queueBackKey();
                    break;
                case SDLK_LEFT: tiltX = -1; tiltChanged = true; break;
                case SDLK_RIGHT: tiltX = 1; tiltChanged = true; break;
                case SDLK_UP: tiltY = 1; tiltChanged = true; break;
                case SDLK_DOWN: tiltY = -1; tiltChanged = true; break;
                case SDLK_F1:
                    if (hostCallback_ScaleMyView) director.performInMainThread([] { hostCallback_ScaleMyView("89"); });
                    break;
                case SDLK_F2:
                    if (hostCallback_saveShareCallback) director.performInMainThread([] { hostCallback_saveShareCallback(); });
                    break;
                case SDLK_F3:
                    if (hostCallback_isAdColonyAdAvailable)
                        director.performInMainThread([] { hostCallback_isAdColonyAdAvailable(); });
                    break;
                case SDLK_F4:
                    if (hostCallback_AdColonyVideoShown)
                        director.performInMainThread([] { hostCallback_AdColonyVideoShown(); });
                    break;
                default:
                    break;
                }
                break;
            case SDL_KEYUP:
                switch (e.key.keysym.sym) {
                case SDLK_LEFT: case SDLK_RIGHT: tiltX = 0; tiltChanged = true; break;
                case SDLK_UP: case SDLK_DOWN: tiltY = 0; tiltChanged = true; break;
                default: break;
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) {
                    background = true;
                    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                           background) {
                    background = false;
                    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                }
                break;
            default:
                break;
            }
        }
        // A held arrow keeps the device tilted: one sample a frame, and one when it levels.
        if (tiltX || tiltY || tiltChanged) {
            Acceleration acc;
            acc.x = tiltX * kTiltG;
            acc.y = tiltY * kTiltG;
            acc.z = -1.0;
            acc.timestamp = director.getTotalTime();
            director.queueAcceleration(acc);
            tiltChanged = false;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(freq);
        last = now;
        dt = std::clamp(dt, 0.0, 0.1);  // a stall (dragging the window) is not a time jump
        const Texture* fb = runHostFrame(float(dt), !background);

        if (!background) {
            if (fb && frame && fb->getPixelsWide() == frameWidth && fb->getPixelsHigh() == frameHeight)
                SDL_UpdateTexture(frame, nullptr, fb->data(), fb->getPixelsWide() * 4);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            if (frame) SDL_RenderCopy(renderer, frame, nullptr, nullptr);  // exact fit
            SDL_RenderPresent(renderer);
        }
        // Without vsync (or while hidden) keep to 60 frames a second.
        const double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        if (spent < frameSeconds) SDL_Delay(Uint32((frameSeconds - spent) * 1000.0));
    }

    if (frame) SDL_DestroyTexture(frame);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}
