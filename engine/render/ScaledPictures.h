// Pictures scaled once. Nearly every picture of a treatment is drawn scaled (the scene layer is
// squeezed to the banner ratio, backgrounds are stretched, frames are drawn at the device's own
// size), and bilinear scaling costs ten times a plain copy. The second time a picture is drawn
// the same way (scale, tint, turn, part of the texture), it is scaled once into a picture of
// its own covering its box, and from then on composited from there with no transform: a plain
// copy or OVER. Scaled pictures are placed on whole pixels, so one that moves (a panel sliding
// in) keeps its copy. A direct draw samples the picture relative to its box exactly as the copy
// was made, so the copy holds the very pixels a direct draw makes.
//
// Bounded: at most budget() bytes of scaled pixels: three frames' worth of the frame being
// drawn, and never less than kMinBudgetBytes (48 MB); 67 MB at 2048 x 2732. The least recently
// used go first, never one drawn in the current or the last frame (past the budget a picture
// is simply drawn directly). A new scene keeps only what its first whole frame drew; a copy goes
// with its texture (emptying the texture cache frees the copies of the textures it frees, and
// keeps those of pictures still on screen, which would otherwise be scaled again at once).
//
// A copy keeps only the part of its box that holds any colour: most pictures have clear margins
// (a princess on a screen-sized sheet, a stroke or two on a canvas), and a clear pixel changes
// nothing under OVER, ADD or OUT_REVERSE, so only that part is kept and composited. Drawing is
// bound by memory at large frames, so the kept part is one block with its rows back to back.
#pragma once
#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng::detail {

struct ScaledKey {
    uint64_t generation = 0;         // the texture's pixels
    int x = 0, y = 0, w = 0, h = 0;  // the part of the texture
    uint8_t orientation = 0;         // quarter turns and mirrors applied first
    uint8_t kind = 0;                // whole texture, view, tinted copy or alpha mask
    Color3B color;                   // the tint of a tinted copy
    double a = 1, d = 1;             // the scale from picture pixels to target pixels
    bool operator==(const ScaledKey&) const = default;
};

class ScaledPictures final {
public:
    static constexpr size_t kMinBudgetBytes = size_t(48) << 20;
    static constexpr size_t kBudgetFrames = 3;
    // Names remembered for pictures drawn once (a few bytes each), so the second draw is known.
    static constexpr size_t kMaxEntries = 4096;

    static ScaledPictures& instance();

    struct Scaled {
        bool found = false;               // false: draw directly
        pixman_image_t* image = nullptr;  // null when every pixel of the box is clear
        PixelRect at;                     // where `image` lies on the target; outside it, clear
    };
    // The scaled picture for `key`, made for `box` of the target, or none: the first time a key
    // is asked for, or when there is no room. `source` is the picture with the transform, filter
    // and repeat of a direct draw already set; it is sampled as a composite onto the target at
    // `box` would sample it.
    Scaled lookup(const ScaledKey& key, pixman_image_t* source, const PixelRect& box);
    // The copy for `key` if there is one, changing nothing (several threads may ask at once).
    Scaled find(const ScaledKey& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? Scaled{} : Scaled{true, it->second->image, it->second->at};
    }

    // Scaling ahead (the next scene's pictures, in the frames of a transition that do not show
    // it yet): until endAhead(), a copy is made the first time it is asked for, of at most
    // `pixels` pixels in all (or one larger picture alone); past that, or where there is no
    // free room (nothing is pushed out for it), none is. What is made or found ahead is kept as if drawn in the next frame.
    void beginAhead(long long pixels) {
        m_ahead = true;
        m_aheadPixels = m_aheadAllowance = pixels;
    }
    void endAhead() { m_ahead = false; }
    // A new frame of `frameBytes` of pixels: pictures used from now on are the ones to keep.
    void nextFrame(size_t frameBytes = 0) {
        ++m_frame;
        m_budget = std::max(kMinBudgetBytes, kBudgetFrames * frameBytes);
    }
    size_t budget() const { return m_budget; }
    uint64_t frame() const { return m_frame; }
    void clear();
    // Drops every copy not drawn in the current frame (a new scene: the last one's pictures).
    void keepOnlyThisFrame();
    // Drops the copies made of these pixels (a texture being freed, by its generations).
    void forget(uint64_t generation);
    // The cache if it still exists (textures freed while the program exits come after it).
    static ScaledPictures* ifAlive();
    size_t bytes() const { return m_bytes; }
    size_t pictures() const;

    ~ScaledPictures();

private:
    struct KeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct Entry {
        ScaledKey key;
        pixman_image_t* image = nullptr;
        PixelRect at;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
    };
    using Lru = std::list<Entry>;       // most recently used first
    using Seen = std::list<ScaledKey>;  // names drawn once so far, most recent first
    using SeenIndex = std::unordered_map<ScaledKey, Seen::iterator, KeyHash>;
    bool makeRoom(size_t bytes);
    SeenIndex::iterator remember(const ScaledKey& key);
    static pixman_image_t* blank(pixman_format_code_t format, int w, int h, int stride);
    void drop(Lru::iterator it);

    Lru m_lru;
    std::unordered_map<ScaledKey, Lru::iterator, KeyHash> m_index;
    Seen m_seen;
    SeenIndex m_seenIndex;
    size_t m_bytes = 0;
    size_t m_budget = kMinBudgetBytes;
    uint64_t m_frame = 1;
    bool m_ahead = false;
    long long m_aheadPixels = 0, m_aheadAllowance = 0;
};

}  // namespace eng::detail
