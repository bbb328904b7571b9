#include "studio/CanvasHistory.h"

#include <algorithm>
#include <cstring>

using eng::PixelRect;

void CanvasHistory::watch(std::vector<eng::RefPtr<eng::Texture>> canvases) {
    m_canvases = std::move(canvases);
    m_snapshot.clear();
    m_steps.clear();
    m_bytes = 0;
    m_open = false;
}

void CanvasHistory::begin() {
    if (m_open) end();
    m_snapshot.resize(m_canvases.size());
    for (size_t i = 0; i < m_canvases.size(); ++i) {
        eng::Texture* t = m_canvases[i].get();
        if (!t) continue;
        const size_t n = size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh());
        m_snapshot[i].assign(t->data(), t->data() + n);
    }
    m_open = true;
}

void CanvasHistory::end() {
    if (!m_open) return;
    m_open = false;
    // The rectangle of every pixel that differs, in any canvas.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (size_t i = 0; i < m_canvases.size(); ++i) {
        eng::Texture* t = m_canvases[i].get();
        if (!t || m_snapshot[i].empty()) continue;
        const int w = t->getPixelsWide(), h = t->getPixelsHigh();
        const uint32_t* now = t->data();
        const uint32_t* was = m_snapshot[i].data();
        for (int y = 0; y < h; ++y) {
            const uint32_t* a = now + size_t(y) * size_t(w);
            const uint32_t* b = was + size_t(y) * size_t(w);
            if (std::memcmp(a, b, size_t(w) * sizeof(uint32_t)) == 0) continue;
            int first = 0, last = w - 1;
            while (a[first] == b[first]) ++first;
            while (a[last] == b[last]) --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return;  // nothing changed: no step
    Step step;
    step.rect = PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    for (size_t i = 0; i < m_canvases.size(); ++i) {
        eng::Texture* t = m_canvases[i].get();
        step.before.push_back(t && !m_snapshot[i].empty() ? pack(m_snapshot[i], t->getPixelsWide(), step.rect)
                                                          : Packed{});
        step.bytes += step.before.back().runs.size() * sizeof(uint32_t);
    }
    m_bytes += step.bytes;
    m_steps.push_back(std::move(step));
    trim();
}

bool CanvasHistory::undo() {
    if (m_open) end();
    if (m_steps.empty()) return false;
    Step step = std::move(m_steps.back());
    m_steps.pop_back();
    m_bytes -= step.bytes;
    for (size_t i = 0; i < m_canvases.size() && i < step.before.size(); ++i) {
        eng::Texture* t = m_canvases[i].get();
        if (!t || step.before[i].runs.empty()) continue;
        unpack(step.before[i], t->data(), t->getPixelsWide(), step.rect);
        t->markDirty(step.rect, false);  // paint went away: whatever lies under shows again
    }
    return true;
}

void CanvasHistory::trim() {
    while (m_steps.size() > kMaxSteps || (m_steps.size() > kMinSteps && m_bytes > kByteBudget)) {
        m_bytes -= m_steps.front().bytes;
        m_steps.pop_front();
    }
}

CanvasHistory::Packed CanvasHistory::pack(const std::vector<uint32_t>& pixels, int width, const PixelRect& r) {
    Packed p;
    uint32_t count = 0, value = 0;
    for (int y = r.y; y < r.bottom(); ++y) {
        const uint32_t* row = pixels.data() + size_t(y) * size_t(width);
        for (int x = r.x; x < r.right(); ++x) {
            if (count > 0 && row[x] == value) {
                ++count;
                continue;
            }
            if (count > 0) p.runs.insert(p.runs.end(), {count, value});
            count = 1;
            value = row[x];
        }
    }
    if (count > 0) p.runs.insert(p.runs.end(), {count, value});
    p.runs.shrink_to_fit();
    return p;
}

void CanvasHistory::unpack(const Packed& p, uint32_t* pixels, int width, const PixelRect& r) {
    int x = r.x, y = r.y;
    for (size_t k = 0; k + 1 < p.runs.size(); k += 2) {
        for (uint32_t n = p.runs[k]; n > 0; --n) {
            pixels[size_t(y) * size_t(width) + size_t(x)] = p.runs[k + 1];
            if (++x == r.right()) x = r.x, ++y;
        }
    }
}
