// The stack of current drawing targets: RenderTexture::begin pushes its canvas, end pops it,
// and Node::visit() without arguments draws into the innermost one.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {
std::vector<Renderer*>& stack() {
    static std::vector<Renderer*> s;
    return s;
}
}  // namespace

Renderer* Renderer::current() { return stack().empty() ? nullptr : stack().back(); }

void Renderer::pushCurrent(Renderer* renderer) {
    if (renderer) stack().push_back(renderer);
}

void Renderer::popCurrent() {
    if (stack().empty()) {
        logWarning("render target ended without a matching begin");
        return;
    }
    stack().pop_back();
}

void Renderer::forget(Renderer* renderer) { std::erase(stack(), renderer); }

}  // namespace eng
