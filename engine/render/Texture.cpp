// Textures in memory and the cache that loads each picture file once.
#include "engine/render/Texture.h"

#include <pixman.h>
#include <sys/stat.h>

#include <atomic>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/TextureVariants.h"

namespace eng {

Texture* Texture::createWithPixels(int width, int height, std::vector<uint32_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
        logWarning("texture: %dx%d with %zu pixels refused", width, height, pixels.size());
        return nullptr;
    }
    auto* t = new Texture();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels = std::move(pixels);
    t->m_image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, t->m_pixels.data(), width * 4);
    if (!t->m_image) {
        logWarning("texture: cannot wrap %dx%d picture", width, height);
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createPlaceholder() {
    // Magenta and dark checks: impossible to mistake for a finished picture.
    constexpr int kSide = 64, kCheck = 8;
    std::vector<uint32_t> px(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            px[size_t(y) * kSide + size_t(x)] = ((x / kCheck + y / kCheck) % 2) ? 0xFFFF00FFu : 0xFF202020u;
    Texture* t = createWithPixels(kSide, kSide, std::move(px));
    t->m_placeholder = true;
    t->m_fileName = "<placeholder>";
    return t;
}

// Numbers start at 1, so 0 is never handed out. Relaxed order is enough because only uniqueness
// matters, not ordering against other memory.
uint64_t Texture::newGeneration() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Texture::markDirty(const PixelRect& changed, bool addsPaint) {
    const PixelRect r = changed.intersection(PixelRect{0, 0, m_width, m_height});
    const uint64_t before = m_generation;
    m_generation = newGeneration();
    m_changedInFrame = detail::ScaledPictures::instance().frame();
    // A long history is merged from its old end: the union still covers every change.
    if (m_changes.size() >= kChanges) {
        Change& a = m_changes[0];
        const Change& b = m_changes[1];
        a.rect = a.rect.united(b.rect);
        a.after = b.after;
        a.addsPaint = a.addsPaint && b.addsPaint;
        m_changes.erase(m_changes.begin() + 1);
    }
    m_changes.push_back(Change{before, m_generation, r, addsPaint});
}

bool Texture::changedSince(uint64_t generation, PixelRect& changed, bool* addsPaint) const {
    changed = {};
    bool adds = true;
    for (size_t i = m_changes.size(); i-- > 0;) {
        const Change& c = m_changes[i];
        changed = changed.united(c.rect);
        adds = adds && c.addsPaint;
        if (c.before == generation) {
            if (addsPaint) *addsPaint = adds;
            return true;
        }
    }
    changed = {};
    return generation == m_generation;
}

Texture::~Texture() {
    // Its scaled copies go with it; those of its earlier pixels too, if any are still kept.
    if (detail::ScaledPictures* scaled = detail::ScaledPictures::ifAlive()) {
        scaled->forget(m_generation);
        for (const Change& c : m_changes) scaled->forget(c.before);
    }
    delete m_variants;
    if (m_image) pixman_image_unref(m_image);
}

// Created on first use, so textures that need no derived pictures pay only for a pointer.
detail::TextureVariants& Texture::variants() const {
    if (!m_variants) m_variants = new detail::TextureVariants();
    return *m_variants;
}

// ---------------------------------------------------------------------------------------------

namespace {

Texture* sharedPlaceholder() {
    // Held outside m_textures, so emptying the cache never releases it, and every failed name
    // shares this one texture.
    static Texture* placeholder = [] {
        Texture* t = Texture::createPlaceholder();
        t->retain();  // lives for the whole run
        return t;
    }();
    return placeholder;
}

// On failure the outputs are left as they were, so a new Entry keeps its zeros.
bool statFile(const std::string& path, int64_t& stamp, int64_t& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // Nanoseconds tell apart rewrites within one second: 5 s and 20 ns become 5000000020.
    stamp = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size = int64_t(st.st_size);
    return true;
}

bool inWritableFolder(const std::string& path) {
    const std::string& w = FileUtils::instance().getWritablePath();
    // An empty prefix would match every path, hence the first test.
    return !w.empty() && path.compare(0, w.size(), w) == 0;
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    auto it = m_textures.find(file);
    if (it != m_textures.end()) {
        // The same name can come to mean another file (folders changed) or new contents (photos
        // in the writable folder are rewritten under the same name): then it is read again.
        Entry& e = it->second;
        int64_t stamp = 0, size = 0;
        if (path == e.path &&
            (!inWritableFolder(path) || (statFile(path, stamp, size) && stamp == e.stamp && size == e.size)))
            return e.texture;
        e.texture->release();
        m_textures.erase(it);
    }
    if (path.empty()) {
        logWarning("image not found: %s", file.c_str());
        trace::missing(file);
        return sharedPlaceholder();
    }
    std::optional<image::Decoded> decoded = image::decodeFile(path);
    Texture* texture =
        decoded ? Texture::createWithPixels(decoded->width, decoded->height, std::move(decoded->pixels)) : nullptr;
    if (!texture) {
        logWarning("image cannot be decoded: %s", file.c_str());
        trace::missing(file);
        return sharedPlaceholder();
    }
    texture->setFileName(file);
    texture->retain();
    Entry e;
    e.texture = texture;
    e.path = path;
    statFile(path, e.stamp, e.size);
    m_textures[file] = e;
    return texture;
}

// Neither loads nor checks for changed files; a name that failed to load gives null, not the
// placeholder.
Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = m_textures.find(file);
    return it == m_textures.end() ? nullptr : it->second.texture;
}

std::string TextureCache::pathForKey(const std::string& file) const {
    auto it = m_textures.find(file);
    return it == m_textures.end() ? std::string() : it->second.path;
}

Size TextureCache::imageSizeFromHeader(const std::string& fullPath) {
    int w = 0, h = 0;
    if (!image::readSize(fullPath, w, h)) return Size::ZERO;
    return Size(float(w), float(h));
}

void TextureCache::removeTextureForKey(const std::string& file) {
    auto it = m_textures.find(file);
    if (it == m_textures.end()) return;
    it->second.texture->release();
    m_textures.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& [name, e] : m_textures) e.texture->release();
    m_textures.clear();
    // The pictures scaled from the textures freed go with them; those still drawn stay.
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The one reference left is addImage's own, so a pointer kept without retain may dangle
        // after this call.
        if (it->second.texture->getReferenceCount() == 1) {
            it->second.texture->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
