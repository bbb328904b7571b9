// Drawing a node into the current render target (render textures) with only its own
// transform and its descendants'. Kept apart so programs that never draw offscreen do not
// need the drawing backend.
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

void Node::visit() {
    Renderer* renderer = Renderer::current();
    if (!renderer) return;
    visit(*renderer, AffineTransform::identity(), 255);
}

}  // namespace eng
