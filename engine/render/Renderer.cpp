// The stack of current drawing targets: RenderTexture::begin pushes its canvas, end pops it,
// and Node::visit() without arguments draws into the innermost one.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {
// Bands of one frame are drawn on several threads.
std::atomic<uint64_t> g_quads{0}, g_pixels{0};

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

DrawCounts drawCounts() {
    return DrawCounts{g_quads.load(std::memory_order_relaxed), g_pixels.load(std::memory_order_relaxed)};
}

void countDrawn(const PixelRect& r) {
    if (r.empty()) return;
    g_quads.fetch_add(1, std::memory_order_relaxed);
    g_pixels.fetch_add(uint64_t(r.area()), std::memory_order_relaxed);
}

}  // namespace eng
