#include "engine/render/ScaledPictures.h"

#include "engine/base/BitCast.h"

namespace eng::detail {

ScaledPictures& ScaledPictures::instance() {
    static ScaledPictures cache;
    return cache;
}

ScaledPictures::~ScaledPictures() { clear(); }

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
    mix(bitCast<uint64_t>(k.tx));
    mix(bitCast<uint64_t>(k.ty));
    mix(uint64_t(uint32_t(k.targetW)) << 32 | uint32_t(k.targetH));
    return size_t(h);
}

size_t ScaledPictures::pictures() const {
    size_t n = 0;
    for (const Entry& e : m_lru) n += e.image != nullptr;
    return n;
}

void ScaledPictures::drop(Lru::iterator it) {
    if (it->image) pixman_image_unref(it->image);
    m_bytes -= it->bytes;
    m_index.erase(it->key);
    m_lru.erase(it);
}

void ScaledPictures::clear() {
    while (!m_lru.empty()) drop(m_lru.begin());
}

bool ScaledPictures::makeRoom(size_t bytes) {
    if (bytes > m_budget) return false;
    // Oldest first; what this frame draws stays, or pictures would push each other out in turn.
    for (auto it = m_lru.end(); m_bytes + bytes > m_budget && it != m_lru.begin();) {
        --it;
        if (it->lastFrame == m_frame) break;  // everything newer was used this frame too
        if (!it->image) continue;
        auto victim = it++;
        drop(victim);
    }
    return m_bytes + bytes <= m_budget;
}

pixman_image_t* ScaledPictures::lookup(const ScaledKey& key, pixman_image_t* source, const PixelRect& box) {
    if (box.empty()) return nullptr;
    auto found = m_index.find(key);
    if (found == m_index.end()) {
        // First sighting: remember the name only.
        if (m_lru.size() >= kMaxEntries) drop(std::prev(m_lru.end()));
        m_lru.push_front(Entry{key, nullptr, 0, m_frame});
        m_index.emplace(key, m_lru.begin());
        return nullptr;
    }
    Lru::iterator it = found->second;
    it->lastFrame = m_frame;
    m_lru.splice(m_lru.begin(), m_lru, it);
    if (it->image) return it->image;

    // Second sighting: scale it once.
    const pixman_format_code_t format = pixman_image_get_format(source);
    const size_t stride = format == PIXMAN_a8 ? (size_t(box.w) + 3) & ~size_t(3) : size_t(box.w) * 4;
    const size_t bytes = stride * size_t(box.h);
    if (!makeRoom(bytes)) return nullptr;
    pixman_image_t* scaled = pixman_image_create_bits(format, box.w, box.h, nullptr, int(stride));
    if (!scaled) return nullptr;
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, scaled, box.x, box.y, 0, 0, 0, 0, box.w, box.h);
    it->image = scaled;
    it->bytes = bytes;
    m_bytes += bytes;
    return scaled;
}

}  // namespace eng::detail
