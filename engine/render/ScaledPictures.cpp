#include "engine/render/ScaledPictures.h"

#include <cstdlib>

#include "engine/base/BitCast.h"

namespace eng::detail {

namespace {
bool g_gone = false;  // the cache was destroyed (static destruction at exit)
}

ScaledPictures& ScaledPictures::instance() {
    static ScaledPictures cache;
    return cache;
}

ScaledPictures* ScaledPictures::ifAlive() { return g_gone ? nullptr : &instance(); }

ScaledPictures::~ScaledPictures() {
    clear();
    g_gone = true;
}

size_t ScaledPictures::KeyHash::operator()(const ScaledKey& k) const {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the fields
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(k.generation);
    mix(uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y));
    mix(uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h));
    mix(uint64_t(k.orientation) << 32 | uint64_t(k.kind) << 24 | uint64_t(k.color.r) << 16 | uint64_t(k.color.g) << 8 |
        k.color.b);
    mix(bitCast<uint64_t>(k.a));
    mix(bitCast<uint64_t>(k.d));
    return size_t(h);
}

size_t ScaledPictures::pictures() const { return m_lru.size(); }

void ScaledPictures::drop(Lru::iterator it) {
    if (it->image) pixman_image_unref(it->image);
    m_bytes -= it->bytes;
    m_index.erase(it->key);
    m_lru.erase(it);
}

void ScaledPictures::clear() {
    while (!m_lru.empty()) drop(m_lru.begin());
    m_seen.clear();
    m_seenIndex.clear();
}

void ScaledPictures::keepOnlyThisFrame() {
    while (!m_lru.empty() && m_lru.back().lastFrame < m_frame) drop(std::prev(m_lru.end()));
    m_seen.clear();
    m_seenIndex.clear();
}

void ScaledPictures::forget(uint64_t generation) {
    for (auto it = m_lru.begin(); it != m_lru.end();) {
        auto next = std::next(it);
        if (it->key.generation == generation) drop(it);
        it = next;
    }
}

bool ScaledPictures::makeRoom(size_t bytes) {
    if (bytes > m_budget) return false;
    // Made ahead, a copy takes only free room: it pushes out nothing the scene on screen may
    // draw again (a new scene's first whole frame has left only what it draws).
    if (m_ahead) return m_bytes + bytes <= m_budget;
    // Oldest first; what this frame or the last one drew stays, or pictures a scene draws every
    // frame would push each other out in turn (past the budget the newcomer is drawn directly).
    for (auto it = m_lru.end(); m_bytes + bytes > m_budget && it != m_lru.begin();) {
        --it;
        if (it->lastFrame + 1 >= m_frame) break;  // everything newer was used as recently
        auto victim = it++;
        drop(victim);
    }
    return m_bytes + bytes <= m_budget;
}

namespace {

// The smallest rectangle of `image` (ARGB or a8) outside which every pixel is clear, relative
// to the image; empty when all of it is.
template <typename Pixel>
PixelRect visiblePart(pixman_image_t* image) {
    auto* bits = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
    const size_t stride = size_t(pixman_image_get_stride(image));
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const Pixel* row = reinterpret_cast<const Pixel*>(bits + size_t(y) * stride);
        int first = 0;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (row[last] == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    return x1 > x0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

}  // namespace

// A picture whose pixels are about to be written over: no zero-fill, freed with the image.
pixman_image_t* ScaledPictures::blank(pixman_format_code_t format, int w, int h, int stride) {
    void* bits = std::malloc(size_t(stride) * size_t(h));
    if (!bits) return nullptr;
    pixman_image_t* image = pixman_image_create_bits(format, w, h, static_cast<uint32_t*>(bits), stride);
    if (!image) {
        std::free(bits);
        return nullptr;
    }
    pixman_image_set_destroy_function(
        image, [](pixman_image_t*, void* data) { std::free(data); }, bits);
    return image;
}

ScaledPictures::SeenIndex::iterator ScaledPictures::remember(const ScaledKey& key) {
    if (m_seen.size() >= kMaxEntries) {
        m_seenIndex.erase(m_seen.back());
        m_seen.pop_back();
    }
    m_seen.push_front(key);
    return m_seenIndex.emplace(key, m_seen.begin()).first;
}

ScaledPictures::Scaled ScaledPictures::lookup(const ScaledKey& key, pixman_image_t* source, const PixelRect& box) {
    if (box.empty()) return {};
    auto found = m_index.find(key);
    // Made ahead, a copy is for the coming frames: it stays as if drawn in the next one.
    const uint64_t usedIn = m_ahead ? m_frame + 1 : m_frame;
    if (found != m_index.end()) {
        Lru::iterator it = found->second;
        it->lastFrame = std::max(it->lastFrame, usedIn);
        if (it != m_lru.begin()) m_lru.splice(m_lru.begin(), m_lru, it);
        return {true, it->image, it->at};
    }
    auto seen = m_seenIndex.find(key);
    if (m_ahead) {
        // A picture larger than the allowance has a pass to itself.
        if (box.area() > m_aheadPixels && m_aheadPixels < m_aheadAllowance) return {};
        m_aheadPixels -= box.area();
        if (seen == m_seenIndex.end()) seen = remember(key);  // as if drawn once already
    } else if (seen == m_seenIndex.end()) {
        remember(key);  // first sighting: the name only
        return {};
    }

    // Second sighting: scale it once, then keep only the part that is not clear.
    const pixman_format_code_t format = pixman_image_get_format(source);
    const int bytesPerPixel = format == PIXMAN_a8 ? 1 : 4;
    auto strideFor = [&](int w) { return (size_t(w) * size_t(bytesPerPixel) + 3) & ~size_t(3); };
    if (!makeRoom(strideFor(box.w) * size_t(box.h))) return {};
    pixman_image_t* scaled = blank(format, box.w, box.h, int(strideFor(box.w)));
    if (!scaled) return {};
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, scaled, box.x, box.y, 0, 0, 0, 0, box.w, box.h);
    const PixelRect part = format == PIXMAN_a8 ? visiblePart<uint8_t>(scaled) : visiblePart<uint32_t>(scaled);
    if (!(part == PixelRect{0, 0, box.w, box.h})) {
        // A smaller copy, rows back to back: a composite then reads one straight run of memory.
        pixman_image_t* cropped = part.empty() ? nullptr : blank(format, part.w, part.h, int(strideFor(part.w)));
        if (cropped)
            pixman_image_composite32(PIXMAN_OP_SRC, scaled, nullptr, cropped, part.x, part.y, 0, 0, 0, 0, part.w,
                                     part.h);
        pixman_image_unref(scaled);
        scaled = cropped;
        if (!scaled && !part.empty()) return {};
    }
    m_seen.erase(seen->second);
    m_seenIndex.erase(seen);
    Entry e;
    e.key = key;
    e.lastFrame = usedIn;
    e.image = scaled;
    e.at = part.empty() ? PixelRect{} : PixelRect{box.x + part.x, box.y + part.y, part.w, part.h};
    e.bytes = part.empty() ? 0 : strideFor(part.w) * size_t(part.h);  // a clear picture keeps no pixels
    m_bytes += e.bytes;
    m_lru.push_front(e);
    m_index.emplace(key, m_lru.begin());
    return {true, e.image, e.at};
}

}  // namespace eng::detail
