// Texture: a premultiplied ARGB32 picture in memory, wrapped as a pixman image.
// TextureCache: loads each file once by name; a missing or undecodable file gives a visible
// placeholder texture (magenta checks), a log line and a `missing` trace event.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

typedef union pixman_image pixman_image_t;

namespace eng {

namespace detail {
struct TextureVariants;
}

class Texture : public Ref {
public:
    // Takes premultiplied ARGB32 pixels (0xAARRGGBB in native endianness), rows top to bottom.
    static Texture* createWithPixels(int width, int height, std::vector<uint32_t> pixels);
    static Texture* createPlaceholder();
    ~Texture() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    bool isPlaceholder() const { return m_placeholder; }
    const std::string& getFileName() const { return m_fileName; }
    void setFileName(const std::string& name) { m_fileName = name; }

    uint32_t* data() { return m_pixels.data(); }
    const uint32_t* data() const { return m_pixels.data(); }
    uint32_t pixelAt(int x, int y) const {
        return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    }  // top-left origin
    pixman_image_t* image() const { return m_image; }
    // The pixels changed (render textures): drop cached derived images such as tinted copies.
    void markDirty() { markDirty(PixelRect{0, 0, m_width, m_height}, false); }
    // Only the pixels of `changed` (top-left origin) changed; `addsPaint`: by drawing over or
    // adding to them only, which makes no pixel clearer.
    void markDirty(const PixelRect& changed, bool addsPaint);
    // Where the pixels changed since they were `generation`, through `changed`; false when that
    // is not known (too long ago, or not this texture's). `addsPaint` (if given): every change
    // since only added paint.
    bool changedSince(uint64_t generation, PixelRect& changed, bool* addsPaint = nullptr) const;
    // The number of the frame (ScaledPictures::frame) in which the pixels last changed; 0: never.
    uint64_t changedInFrame() const { return m_changedInFrame; }
    // Names these pixels: unique across all textures of the process, so a frame drawn from the
    // same (texture, generation) pairs shows the same pictures even if a texture was freed and
    // another made at its address.
    uint64_t generation() const { return m_generation; }
    // Derived pictures (tinted, turned, alpha-only copies) the renderer keeps per texture.
    detail::TextureVariants& variants() const;

protected:
    Texture() : m_generation(newGeneration()) {}
    static uint64_t newGeneration();
    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;
    pixman_image_t* m_image = nullptr;
    bool m_placeholder = false;
    std::string m_fileName;
    uint64_t m_generation;
    // The latest changes, oldest first: from generation `before` to `after`, the pixels of `rect`.
    struct Change {
        uint64_t before = 0, after = 0;
        PixelRect rect;
        bool addsPaint = false;
    };
    static constexpr size_t kChanges = 16;
    std::vector<Change> m_changes;
    uint64_t m_changedInFrame = 0;
    mutable detail::TextureVariants* m_variants = nullptr;
};

class TextureCache final {
public:
    static TextureCache& instance();
    // Never null: the placeholder stands in for a file that cannot be loaded.
    Texture* addImage(const std::string& file);
    Texture* getTextureForKey(const std::string& file) const;
    // The full path the picture of that name was read from (which language's folder, say), or
    // empty when it is not loaded.
    std::string pathForKey(const std::string& file) const;
    // The pixel size of an image file read from its header only (0x0 if unreadable).
    static Size imageSizeFromHeader(const std::string& fullPath);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    void removeUnusedTextures();  // textures only the cache holds
    void purge() { removeAllTextures(); }

private:
    struct Entry {
        Texture* texture = nullptr;
        std::string path;             // where it was read from
        int64_t stamp = 0, size = 0;  // files in the writable folder are re-read when they change
    };
    std::map<std::string, Entry> m_textures;
};

}  // namespace eng
