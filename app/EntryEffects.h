// Twelve stock movements: slide in from an edge, slide out to an edge, press, pop, shake, jelly.
#pragma once
#include "engine/scene/Node.h"

enum ActionEffects {
    EnterFromTop = 0,
    EnterFromBottom,
    EnterFromLeft,
    EnterFromRight,
    ExitToTop,
    ExitToBottom,
    ExitToLeft,
    ExitToRight,
    PressIn,
    PopOut,
    Shake,
    Jelly,
};

class EntryEffects {
public:
    static void EntryAction(eng::Node* node, float duration, float delay, int kind);
    static void EntryAction(eng::Node* node, float duration, int kind);
    static void EntryAction(eng::Node* node, int kind);
};
