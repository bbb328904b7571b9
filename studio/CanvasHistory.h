// The studio's undo: every action (a stroke, a sticker, an erase: finger down to finger up) is
// one step, and undo puts both canvases back as they were before it. A step keeps only the
// rectangle the action changed, as it was before, run-length packed (a stroke over clear canvas
// packs to almost nothing). At least kMinSteps steps are always kept; older ones go only when
// there are more than that and the kept pixels pass kByteBudget.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

class CanvasHistory {
public:
    static constexpr size_t kMinSteps = 20;
    static constexpr size_t kMaxSteps = 40;
    static constexpr size_t kByteBudget = 48u << 20;

    // The canvases whose pixels the history keeps (all the same size).
    void watch(std::vector<eng::RefPtr<eng::Texture>> canvases);

    // Around one action: `begin` notes the canvases as they are; `end` keeps what changed as
    // one step (an action that changed nothing is no step). A second `begin` without `end` ends
    // the open action first.
    void begin();
    void end();
    bool actionOpen() const { return m_open; }

    // Puts the canvases back as they were before the latest step. False when there is none.
    bool undo();
    size_t depth() const { return m_steps.size(); }
    size_t keptBytes() const { return m_bytes; }

private:
    struct Packed {
        std::vector<uint32_t> runs;  // (count, pixel) pairs, rows of the rectangle in order
    };
    struct Step {
        eng::PixelRect rect;
        std::vector<Packed> before;  // one per canvas
        size_t bytes = 0;
    };
    static Packed pack(const std::vector<uint32_t>& pixels, int width, const eng::PixelRect& r);
    static void unpack(const Packed& p, uint32_t* pixels, int width, const eng::PixelRect& r);
    void trim();

    std::vector<eng::RefPtr<eng::Texture>> m_canvases;
    std::vector<std::vector<uint32_t>> m_snapshot;  // the canvases when the open action began
    std::deque<Step> m_steps;
    size_t m_bytes = 0;
    bool m_open = false;
};
