// Node factories in design space and the standard move-into-place.
#include "app/Toolkit.h"

#include "app/Globals.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"

namespace {

// Under a layer a node takes the design factors; under anything else it inherits its parent's.
template <typename N>
N* place(eng::Node* parent, N* node, const std::string& file, eng::Vec2 position, int z) {
    if (!parent) {
        eng::logWarning("createSprite: no parent for %s", file.c_str());
        return nullptr;
    }
    if (!node) {
        eng::logWarning("createSprite: %s could not be created", file.c_str());
        return nullptr;
    }
    node->setPosition(position);
    if (dynamic_cast<eng::Layer*>(parent)) {
        node->setScaleX(POSX);
        node->setScaleY(POSY);
    }
    parent->addChild(node, z);
    return node;
}

}  // namespace

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y) {
    return createSprite(parent, file, x, y, 0);
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, eng::Vec2 point, int z) {
    return createSprite(parent, file, point.x, point.y, z);
}

eng::Sprite* createSprite(eng::Node* parent, const std::string& file, float x, float y, int z) {
    // Returns before the picture is created, so a missing parent costs no load. The template
    // argument is spelled out because N cannot be deduced from nullptr.
    if (!parent) return place<eng::Sprite>(nullptr, nullptr, file, {x, y}, z);
    return place(parent, eng::Sprite::create(file), file, {x, y}, z);
}

eng::ParticleSystem* createparticle(eng::Node* parent, const std::string& file, float x, float y, int z) {
    if (!parent) return place<eng::ParticleSystem>(nullptr, nullptr, file, {x, y}, z);
    return place(parent, eng::ParticleSystem::create(file), file, {x, y}, z);
}

void MoveToPositionEffect(eng::Node* node, eng::Vec2 point, float delay) {
    if (!node) return;
    // Back-out easing runs a little past the point, then settles on it. The tag goes on this inner
    // move, not on the sequence that the node runs.
    eng::ActionInterval* move = eng::EaseBackOut::create(eng::MoveTo::create(1.0f, point));
    move->setTag(kMoveToPositionTag);
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), move));
}

unsigned int TapSound() { return eng::AudioEngine::getInstance().playEffect("Other button.mp3", false); }

void FreezeTree(eng::Node* root, const eng::Node* keep) {
    // Returning here also ends the recursion, so nothing below keep is touched.
    if (!root || root == keep) return;
    root->stopAllActions();
    root->unscheduleAllSelectors();
    for (eng::Node* child : root->getChildren()) FreezeTree(child, keep);
}
