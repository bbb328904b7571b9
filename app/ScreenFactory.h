// The two-phase construction every screen layer shares: build, init(), then hand the object to
// the autorelease pool; and the scene that holds one such layer under its trace name.
// A layer whose init() fails is released (not deleted: init may already have handed out
// references) and the caller gets null, which the scene changes treat as "stay where you are".
#pragma once

#include <new>

#include "engine/scene/Scene.h"

// `fresh` comes straight from `new (std::nothrow) T()` inside T's own create(), which may reach
// T's protected constructor.
template <class T>
T* initAutoreleased(T* fresh) {
    if (!fresh) return nullptr;
    if (!fresh->init()) {
        fresh->release();
        return nullptr;
    }
    fresh->autorelease();
    return fresh;
}

// A new scene holding T::create(), named `traceName` in the trace; null when either fails.
template <class T>
eng::Scene* sceneWithLayer(const char* traceName) {
    eng::Scene* scene = eng::Scene::create();
    T* layer = T::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    scene->setTraceName(traceName);
    return scene;
}
