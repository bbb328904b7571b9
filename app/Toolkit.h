// Small factories that create a node, place it, scale it for its parent and attach it in one
// call. Under a layer a new node gets scale (POSX, POSY); under any other node it keeps 1 and
// inherits its parent's scale. A picture or particle file that cannot be loaded still gives a
// (placeholder) node: a null node is never attached.
#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y);
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 point, int z);
eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y, int z);
eng::ParticleSystem* createparticle(eng::Node* parent, const std::string& file, float x, float y, int z);

inline constexpr int kMoveToPositionTag = 5555;
// Waits `delay`, then moves to `point` in 1.0 s with ease-back-out (tag 5555 on the eased move).
void MoveToPositionEffect(eng::Node* node, eng::Vec2 point, float delay);
// Plays "Other button.mp3" once.
unsigned int TapSound();

// Stops every action and timer (voice lines waiting in a sequence, particles, hints) of `root`
// and all its descendants, except the subtree of `keep`: a screen that is being left falls still.
void FreezeTree(eng::Node* root, const eng::Node* keep = nullptr);
