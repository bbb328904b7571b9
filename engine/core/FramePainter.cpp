// Damage tracking by comparing what is drawn. Each frame the scene is first visited into a
// recorder: the list of draw commands (quad, texture and its pixel generation, transform, colour,
// opacity, blend; clears and round-fade masks), each with the pixels it may touch. The list is
// matched against the previous frame's: commands found in both, in the same order, draw the same
// pixels; every other command (new, gone, changed or moved in the order) damages its old and new
// pixels. The damage is gathered on a grid of tiles and redrawn rectangle by rectangle (a large
// one band by band): clear, then every command that reaches it, clipped to it (the scene's
// commands also to the design area, so the bars stay black). The renderer promises that a
// clipped pixel comes out exactly as an unclipped one, so the result equals a full redraw.
//
// This needs nothing from the nodes: moves, new pictures, actions, particles, labels, canvases
// painted into and transitions all show up as changed commands.
#include "engine/core/FramePainter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>

#include "engine/base/BitCast.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureVariants.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Damage is gathered on tiles of this many pixels a side.
constexpr int kTile = 32;
// Above this share of the frame, one full redraw is cheaper than many pieces.
constexpr double kFullRedrawShare = 0.7;
// Pixels around a command's box for filters and whole-pixel snapping.
constexpr int kBoundsMargin = 2;
// Large rectangles are redrawn in bands of about this many pixels (1 MB), top to bottom: every
// picture reaching a band is composited while the band's pixels are still in the processor's
// cache, instead of each picture streaming the whole frame through memory again; and bands are
// what the drawing threads share out. The bands do not depend on the number of threads.
constexpr long long kBandPixels = 256 * 1024;
// Below this many pixels to redraw, one thread draws it all.
constexpr long long kThreadedPixels = 128 * 1024;
// Pictures smaller than this are not worth a scan for whether they hide what is under them, or
// are empty.
constexpr int kCoverCheckArea = 128 * 128;

uint32_t bits(float v) { return bitCast<uint32_t>(v); }

// The quad's rectangle (quad space) widened by a texel each way (the renderer rounds the texture
// rectangle to whole texels, and filtering reaches one texel further), under its transform, in
// pixels of a frame `frameH` high, with a margin for snapping.
PixelRect framePixels(const AffineTransform& t, const Rect& quadSpace, int frameH) {
    const Rect box = t.applyToRect(
        Rect(quadSpace.origin.x - 1, quadSpace.origin.y - 1, quadSpace.size.width + 2, quadSpace.size.height + 2));
    if (!std::isfinite(box.origin.x) || !std::isfinite(box.origin.y) || !std::isfinite(box.size.width) ||
        !std::isfinite(box.size.height))
        return PixelRect{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
    auto clampi = [](double v) { return int(std::clamp(v, -1e6, 1e6)); };
    const int x0 = clampi(std::floor(box.getMinX())) - kBoundsMargin;
    const int x1 = clampi(std::ceil(box.getMaxX())) + kBoundsMargin;
    const int y0 = clampi(std::floor(double(frameH) - box.getMaxY())) - kBoundsMargin;
    const int y1 = clampi(std::ceil(double(frameH) - box.getMinY())) + kBoundsMargin;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return !outer.empty() && inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

}  // namespace

// One recorded draw call. `key` holds every input of the call, so equal keys draw equal pixels.
struct FramePainter::Command {
    enum class Kind : uint32_t { Quad, Clear, Mask };
    Kind kind = Kind::Quad;
    Quad quad;
    Color4F clearColor;
    Vec2 centre;
    float radius = 0;
    PixelRect clip;      // the pixels it is allowed to touch: the frame, or the design area
    PixelRect bounds;    // the pixels it may touch, inside `clip`
    PixelRect cover;     // pixels it paints opaque whatever was under them (often none)
    bool blank = false;  // a picture with no colour yet (an empty canvas): kept to be matched, never drawn
    std::array<uint32_t, 23> key{};
    uint64_t hash = 0;
    uint64_t picture = 0;  // the hash of the key without the texture's generation

    void seal() {
        key[0] = uint32_t(kind);
        if (kind == Kind::Quad) {
            const Quad& q = quad;
            key[1] = uint32_t(q.flipX) | uint32_t(q.flipY) << 1 | uint32_t(q.transientTint) << 2;
            key[2] = uint32_t(q.color.r) << 24 | uint32_t(q.color.g) << 16 | uint32_t(q.color.b) << 8 | q.opacity;
            key[3] = q.blend.src;
            key[4] = q.blend.dst;
            const uint64_t tex = uint64_t(reinterpret_cast<uintptr_t>(q.texture));
            const uint64_t gen = q.texture ? q.texture->generation() : 0;
            key[5] = uint32_t(tex);
            key[6] = uint32_t(tex >> 32);
            key[7] = uint32_t(gen);
            key[8] = uint32_t(gen >> 32);
            key[9] = bits(q.texRect.origin.x);
            key[10] = bits(q.texRect.origin.y);
            key[11] = bits(q.texRect.size.width);
            key[12] = bits(q.texRect.size.height);
            const AffineTransform& t = q.transform;
            key[13] = bits(t.a);
            key[14] = bits(t.b);
            key[15] = bits(t.c);
            key[16] = bits(t.d);
            key[17] = bits(t.tx);
            key[18] = bits(t.ty);
        } else if (kind == Kind::Clear) {
            key[19] = bits(clearColor.r);
            key[20] = bits(clearColor.g);
            key[21] = bits(clearColor.b);
            key[22] = bits(clearColor.a);
        } else {
            key[19] = bits(centre.x);
            key[20] = bits(centre.y);
            key[21] = bits(radius);
        }
        uint64_t h = 1469598103934665603ull, p = h;  // FNV-1a
        for (size_t i = 0; i < key.size(); ++i) {
            h = (h ^ key[i]) * 1099511628211ull;
            if (i != 7 && i != 8) p = (p ^ key[i]) * 1099511628211ull;
        }
        hash = h;
        picture = p;
    }
    uint64_t generation() const { return uint64_t(key[7]) | uint64_t(key[8]) << 32; }
    bool operator==(const Command& o) const { return hash == o.hash && key == o.key; }
    // The same texture drawn the same way, its pixels perhaps changed.
    bool samePicture(const Command& o) const {
        if (picture != o.picture || kind != Kind::Quad || !quad.texture || !(clip == o.clip)) return false;
        for (size_t i = 0; i < key.size(); ++i)
            if (i != 7 && i != 8 && key[i] != o.key[i]) return false;
        return true;
    }
};

// Records the frame's draw calls instead of drawing them.
class FramePainter::Recorder final : public Renderer {
public:
    Recorder(Texture* target, int width, int height, std::vector<Command>& out)
        : m_target(target), m_w(width), m_h(height), m_clip{0, 0, width, height}, m_out(out) {}
    // Later commands touch only `clip` (the scene stays inside the design area: the bars
    // stay black whatever lies beyond its edges).
    void clipTo(const PixelRect& clip) { m_clip = clip.intersection(PixelRect{0, 0, m_w, m_h}); }
    int width() const override { return m_w; }
    int height() const override { return m_h; }
    Texture* target() const override { return m_target; }
    void clear(const Color4F& color) override {
        Command c;
        c.kind = Command::Kind::Clear;
        c.clearColor = color;
        c.bounds = {0, 0, m_w, m_h};
        if (color.a >= 1.0f) c.cover = c.bounds;
        push(c);
    }
    void applyCircleMask(Vec2 centre, float radius) override {
        Command c;
        c.kind = Command::Kind::Mask;
        c.centre = centre;
        c.radius = radius;
        c.bounds = {0, 0, m_w, m_h};
        push(c);
    }
    void drawQuad(const Quad& quad) override {
        if (quad.opacity == 0) return;
        Command c;
        c.quad = quad;
        // An empty canvas draws nothing (the studio's, before anything is painted), but its first
        // stroke then damages only the stroke.
        c.blank = quad.texture && quad.texture->getPixelsWide() * quad.texture->getPixelsHigh() >= kCoverCheckArea &&
                  detail::isTransparent(*quad.texture);
        c.bounds = boundsOf(quad);
        if (c.bounds.empty()) return;
        c.cover = coverOf(quad);
        push(c);
    }

private:
    void push(Command& c) {
        c.clip = m_clip;
        c.bounds = c.bounds.intersection(m_clip);
        c.cover = c.cover.intersection(m_clip);
        if (c.bounds.empty()) return;
        c.seal();
        m_out.push_back(c);
    }
    // The quad's rectangle widened by a texel each way (the renderer rounds the texture
    // rectangle to whole texels), under its transform, in frame pixels.
    PixelRect boundsOf(const Quad& q) const {
        return framePixels(q.transform, Rect(0, 0, q.texRect.size.width, q.texRect.size.height), m_h)
            .intersection(PixelRect{0, 0, m_w, m_h});
    }

    // Where an upright, fully opaque picture (or colour) drawn normally hides what is under it:
    // its box less a pixel each way (edges are snapped and filtered).
    PixelRect coverOf(const Quad& q) const {
        const AffineTransform& t = q.transform;
        const bool upright = (t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0);
        if (!upright || q.opacity != 255 || q.transientTint || !(q.blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA) ||
            q.blend.src == BlendFunc::ZERO)
            return {};
        if (q.texture && (q.texture->getPixelsWide() * q.texture->getPixelsHigh() < kCoverCheckArea ||
                          !detail::isOpaque(*q.texture)))
            return {};
        const Rect box = t.applyToRect(Rect(0, 0, q.texRect.size.width, q.texRect.size.height));
        if (!std::isfinite(box.origin.x) || !std::isfinite(box.origin.y)) return {};
        auto clampi = [](double v) { return int(std::clamp(v, -1.0, 1e6)); };
        const int x0 = clampi(std::ceil(box.getMinX()) + 1), x1 = clampi(std::floor(box.getMaxX()) - 1);
        const int y0 = clampi(std::ceil(double(m_h) - box.getMaxY()) + 1);
        const int y1 = clampi(std::floor(double(m_h) - box.getMinY()) - 1);
        return PixelRect{x0, y0, x1 - x0, y1 - y0}.intersection(PixelRect{0, 0, m_w, m_h});
    }

    Texture* m_target;
    int m_w, m_h;
    PixelRect m_clip;
    std::vector<Command>& m_out;
};

namespace {

constexpr int kMaxThreads = 4;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;  // a page that is not cross-origin isolated: one thread
#else
constexpr bool kHaveThreads = true;
#endif

int defaultThreads() {
    if (!kHaveThreads) return 1;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

int& threadSetting() {
    static int threads = defaultThreads();
    return threads;
}

// Helper threads that run one job at a time beside the calling thread, which takes part.
class DrawingThreads {
public:
    static DrawingThreads& instance() {
        static DrawingThreads pool;
        return pool;
    }
    // Runs job(0 .. n-1) at once, job(0) on the calling thread; returns when all are done.
    // Fewer run where fewer helper threads could be started.
    void run(int n, const std::function<void(int)>& job) {
        grow(n - 1);
        n = std::min(n, int(m_threads.size()) + 1);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_wanted = n - 1;
            m_pending = n - 1;
            ++m_round;
        }
        m_wake.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_pending == 0; });
        m_job = nullptr;
    }
    ~DrawingThreads() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

private:
    void grow(int helpers) {
        while (int(m_threads.size()) < helpers) {
            try {
                const int index = int(m_threads.size()) + 1;
                m_threads.emplace_back([this, index] { loop(index); });
            } catch (const std::system_error&) {
                return;  // no more threads here: the ones there are share the work
            }
        }
    }
    void loop(int index) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_quit || m_round != seen; });
            if (m_quit) return;
            seen = m_round;
            if (index > m_wanted) continue;
            const std::function<void(int)>* job = m_job;
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (--m_pending == 0) m_done.notify_one();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_job = nullptr;
    int m_wanted = 0, m_pending = 0;
    uint64_t m_round = 0;
    bool m_quit = false;
};

}  // namespace

void FramePainter::setThreads(int threads) { threadSetting() = kHaveThreads ? std::clamp(threads, 1, kMaxThreads) : 1; }
int FramePainter::threads() { return threadSetting(); }

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

void FramePainter::makeTarget(const Viewport& viewport) {
    if (m_renderer && viewport == m_viewport) return;
    m_helpers.clear();
    m_renderer.reset();
    m_framebuffer = nullptr;
    const int w = viewport.frameWidth(), h = viewport.frameHeight();
    Texture* fb = Texture::createWithPixels(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0xFF000000u));
    if (!fb) return;
    fb->setFileName("<framebuffer>");
    m_framebuffer = fb;
    m_renderer = createPixmanRenderer(fb);
    m_viewport = viewport;
    m_fullRedraw = true;
}

void FramePainter::record(Node* root, const Viewport& viewport, std::vector<Command>& out) {
    out.clear();
    Recorder recorder(m_framebuffer.get(), viewport.frameWidth(), viewport.frameHeight(), out);
    // Every frame starts black: the bars, and whatever the scene leaves uncovered.
    recorder.clear(Color4F{0, 0, 0, 1});
    recorder.clipTo(viewport.designArea());
    if (root) root->visit(recorder, viewport.designToTarget(), 255);
}

// A round fade's mask blackens every pixel of its clip outside its circle, whatever was drawn
// there: what comes before it is drawn only around the circle.
void FramePainter::findMask(const Viewport& viewport) {
    m_maskAt = SIZE_MAX;
    for (size_t i = m_current.size(); i-- > 0;) {
        const Command& c = m_current[i];
        if (c.kind != Command::Kind::Mask) continue;
        m_maskAt = i;
        const double r = std::max(0.0f, c.radius), cx = c.centre.x, cy = double(viewport.frameHeight()) - c.centre.y;
        auto clampi = [](double v) { return int(std::clamp(v, -1e6, 1e6)); };
        const int x0 = clampi(std::floor(cx - r)) - 1, x1 = clampi(std::ceil(cx + r)) + 1;
        const int y0 = clampi(std::floor(cy - r)) - 1, y1 = clampi(std::ceil(cy + r)) + 1;
        m_maskKeeps = r > 0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
        return;
    }
}

void FramePainter::prepareAhead(Node* next, const Viewport& viewport) {
    if (!next || !m_renderer || !(viewport == m_viewport)) return;
    record(next, viewport, m_ahead);
    // Half a frame of pixels scaled a frame: a few milliseconds, in frames that take one or two.
    detail::ScaledPictures& cache = detail::ScaledPictures::instance();
    cache.beginAhead(viewport.frameRect().area() / 2);
    m_renderer->setPass(DrawPass::Prepare);
    for (const Command& c : m_ahead) {
        if (c.kind != Command::Kind::Quad || c.blank) continue;
        m_renderer->setClip(&c.clip);
        m_renderer->drawQuad(c.quad);
    }
    m_renderer->setClip(nullptr);
    m_renderer->setPass(DrawPass::Whole);
    cache.endAhead();
    m_ahead.clear();
}

// Where the texels `changed` (top-left origin) of the command's picture land on the frame.
PixelRect FramePainter::framePixelsOf(const Command& c, const PixelRect& changed, const PixelRect& frame) {
    if (changed.empty()) return {};
    const Quad& q = c.quad;
    const float rx = q.texRect.origin.x, ry = q.texRect.origin.y, w = q.texRect.size.width, h = q.texRect.size.height;
    // Texture pixel (x, y) -> quad space (flipX ? w - u : u, flipY ? v : h - v), u = x - rx, v = y - ry.
    // A texel more each way: the texture rectangle may be rounded to whole texels when drawn.
    float u0 = float(changed.x) - rx - 1, u1 = float(changed.right()) - rx + 1;
    float v0 = float(changed.y) - ry - 1, v1 = float(changed.bottom()) - ry + 1;
    if (q.flipX) std::tie(u0, u1) = std::pair{w - u1, w - u0};
    if (!q.flipY) std::tie(v0, v1) = std::pair{h - v1, h - v0};
    return framePixels(q.transform, Rect(u0, v0, u1 - u0, v1 - v0), frame.h).intersection(c.bounds);
}

void FramePainter::markChanged(std::vector<bool>& tiles, int cols, const PixelRect& r) const {
    if (r.empty()) return;
    const int tx0 = r.x / kTile, tx1 = (r.right() - 1) / kTile, ty0 = r.y / kTile, ty1 = (r.bottom() - 1) / kTile;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) tiles[size_t(ty) * size_t(cols) + size_t(tx)] = true;
}

void FramePainter::findDamage(const Viewport& viewport) {
    const PixelRect frame = viewport.frameRect();
    if (m_fullRedraw) {
        m_damage.rects.push_back(frame);
        return;
    }
    const int cols = (frame.w + kTile - 1) / kTile, rows = (frame.h + kTile - 1) / kTile;
    std::vector<bool> tiles(size_t(cols) * size_t(rows), false);
    markChangedTiles(tiles, cols, frame);
    tilesToRects(tiles, cols, rows, frame, m_damage.rects);

    long long area = 0;
    for (const PixelRect& r : m_damage.rects) area += r.area();
    if (double(area) > kFullRedrawShare * double(frame.area())) m_damage.rects.assign(1, frame);
}

void FramePainter::markChangedTiles(std::vector<bool>& tiles, int cols, const PixelRect& frame) const {
    const std::vector<Command>& prev = m_previous;
    const std::vector<Command>& cur = m_current;
    // The same commands at both ends need no look; in between, each command of this frame is
    // matched to the earliest equal command of the last frame after the previous match (a
    // common subsequence), and the unmatched ones on both sides are damage.
    size_t head = 0;
    while (head < prev.size() && head < cur.size() && prev[head] == cur[head]) ++head;
    size_t tail = 0;
    while (tail < prev.size() - head && tail < cur.size() - head &&
           prev[prev.size() - 1 - tail] == cur[cur.size() - 1 - tail])
        ++tail;
    const size_t prevEnd = prev.size() - tail, curEnd = cur.size() - tail;

    std::vector<std::pair<uint64_t, size_t>> byHash;  // the last frame's middle, by hash then order
    byHash.reserve(prevEnd - head);
    for (size_t i = head; i < prevEnd; ++i) byHash.emplace_back(prev[i].hash, i);
    std::sort(byHash.begin(), byHash.end());
    // A picture painted into since the last frame (a canvas, a mask being spread or wiped) that
    // is otherwise drawn the same way, at the same place in the order, damages only where its
    // pixels changed.
    std::vector<std::pair<uint64_t, size_t>> byPicture;
    for (size_t i = head; i < prevEnd; ++i)
        if (prev[i].kind == Command::Kind::Quad && prev[i].quad.texture) byPicture.emplace_back(prev[i].picture, i);
    std::sort(byPicture.begin(), byPicture.end());
    std::vector<bool> prevMatched(prevEnd - head, false);
    size_t after = head;  // matches must come after this index of the last frame
    for (size_t j = head; j < curEnd; ++j) {
        const Command& c = cur[j];
        auto it = std::lower_bound(byHash.begin(), byHash.end(), std::pair<uint64_t, size_t>{c.hash, after});
        bool matched = false;
        for (; it != byHash.end() && it->first == c.hash; ++it) {
            if (prev[it->second] == c) {
                prevMatched[it->second - head] = true;
                after = it->second + 1;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (c.kind == Command::Kind::Quad && c.quad.texture) {
            auto p =
                std::lower_bound(byPicture.begin(), byPicture.end(), std::pair<uint64_t, size_t>{c.picture, after});
            PixelRect changed;
            for (; p != byPicture.end() && p->first == c.picture; ++p) {
                const Command& was = prev[p->second];
                if (!c.samePicture(was) || !c.quad.texture->changedSince(was.generation(), changed)) continue;
                prevMatched[p->second - head] = true;
                after = p->second + 1;
                matched = true;
                markChanged(tiles, cols, framePixelsOf(c, changed, frame));
                break;
            }
        }
        if (!matched && !c.blank) markChanged(tiles, cols, c.bounds);
    }
    for (size_t i = head; i < prevEnd; ++i)
        if (!prevMatched[i - head] && !prev[i].blank) markChanged(tiles, cols, prev[i].bounds);
}

void FramePainter::tilesToRects(const std::vector<bool>& tiles, int cols, int rows, const PixelRect& frame,
                                std::vector<PixelRect>& out) {
    // Tiles to rectangles: runs along each row of tiles, grown downwards while the next row has
    // the same run.
    std::vector<PixelRect> open;  // runs of the row above, still growing
    for (int ty = 0; ty <= rows; ++ty) {
        std::vector<PixelRect> runs;
        if (ty < rows) {
            for (int tx = 0; tx < cols;) {
                if (!tiles[size_t(ty) * size_t(cols) + size_t(tx)]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < cols && tiles[size_t(ty) * size_t(cols) + size_t(end)]) ++end;
                runs.push_back(PixelRect{tx * kTile, ty * kTile, (end - tx) * kTile, kTile});
                tx = end;
            }
        }
        std::vector<PixelRect> stillOpen;
        for (PixelRect& r : runs) {
            auto above = std::find_if(open.begin(), open.end(), [&](const PixelRect& o) {
                return o.x == r.x && o.w == r.w && o.bottom() == r.y;
            });
            if (above != open.end()) {
                r = PixelRect{above->x, above->y, above->w, above->h + r.h};
                open.erase(above);
            }
            stillOpen.push_back(r);
        }
        for (const PixelRect& o : open) out.push_back(o.intersection(frame));
        open = std::move(stillOpen);
    }
}

void FramePainter::redraw(Renderer& renderer, const PixelRect& r) {
    // What lies under the topmost command that hides the whole rectangle is not drawn.
    size_t first = m_current.size();
    while (first > 0 && !contains(m_current[first - 1].cover, r)) --first;
    if (first > 0) --first;
    PixelRect clip;  // the renderer's, set only when it changes (the bars' clear, then the scene)
    for (size_t i = first; i < m_current.size(); ++i) {
        const Command& c = m_current[i];
        if (c.blank || !c.bounds.intersects(r)) continue;
        PixelRect want = r.intersection(c.clip);
        if (m_maskAt < m_current.size() && i < m_maskAt && contains(m_current[m_maskAt].clip, c.clip))
            want = want.intersection(m_maskKeeps);
        if (want.empty()) continue;
        if (!(want == clip)) {
            clip = want;
            renderer.setClip(&clip);
        }
        switch (c.kind) {
        case Command::Kind::Quad: renderer.drawQuad(c.quad); break;
        case Command::Kind::Clear: clearAround(renderer, i, clip); break;
        case Command::Kind::Mask: renderer.applyCircleMask(c.centre, c.radius); break;
        }
    }
}

// Clears `r` (the renderer's clip, set back on return).
void FramePainter::clearAround(Renderer& renderer, size_t index, const PixelRect& r) {
    // The largest opaque picture drawn later overwrites its pixels whatever they hold: clear
    // only around it (the bands a squeezed scene leaves, the letterbox bars).
    PixelRect hidden;
    for (size_t i = index + 1; i < m_current.size(); ++i) {
        const PixelRect part = m_current[i].cover.intersection(r);
        if (part.area() > hidden.area()) hidden = part;
    }
    const Color4F& color = m_current[index].clearColor;
    if (hidden.empty()) {
        renderer.clear(color);
        return;
    }
    const PixelRect pieces[4] = {{r.x, r.y, r.w, hidden.y - r.y},
                                 {r.x, hidden.bottom(), r.w, r.bottom() - hidden.bottom()},
                                 {r.x, hidden.y, hidden.x - r.x, hidden.h},
                                 {hidden.right(), hidden.y, r.right() - hidden.right(), hidden.h}};
    for (const PixelRect& piece : pieces) {
        if (piece.empty()) continue;
        renderer.setClip(&piece);
        renderer.clear(color);
    }
    renderer.setClip(&r);
}

const FrameDamage& FramePainter::paint(Node* root, const Viewport& viewport) {
    makeTarget(viewport);
    m_damage = {};
    if (!m_renderer) return m_damage;
    detail::ScaledPictures::instance().nextFrame(size_t(viewport.frameWidth()) * size_t(viewport.frameHeight()) * 4);
    record(root, viewport, m_current);
    findMask(viewport);
    findDamage(viewport);
    // The damage in bands; each is drawn once every choice of the frame is made (cached
    // copies included), so any number of threads gives the same pixels.
    std::vector<PixelRect> bands;
    long long area = 0;
    for (const PixelRect& r : m_damage.rects) {
        area += r.area();
        if (r.area() <= 2 * kBandPixels) {
            bands.push_back(r);
            continue;
        }
        const int rows = int(std::max<long long>(kTile, kBandPixels / r.w));
        for (int y = r.y; y < r.bottom(); y += rows) bands.push_back({r.x, y, r.w, std::min(rows, r.bottom() - y)});
    }
    m_renderer->setPass(DrawPass::Prepare);
    for (const PixelRect& band : bands) redraw(*m_renderer, band);
    const int threads = area >= kThreadedPixels ? std::min(FramePainter::threads(), int(bands.size())) : 1;
    while (int(m_helpers.size()) < threads - 1) m_helpers.push_back(createPixmanRenderer(m_framebuffer.get()));
    std::atomic<size_t> next{0};
    auto drawBands = [&](int worker) {
        Renderer& renderer = worker == 0 ? *m_renderer : *m_helpers[size_t(worker - 1)];
        renderer.setPass(DrawPass::Replay);
        for (size_t i; (i = next.fetch_add(1)) < bands.size();) redraw(renderer, bands[i]);
        renderer.setClip(nullptr);
        renderer.setPass(DrawPass::Whole);
    };
    if (threads > 1) DrawingThreads::instance().run(threads, drawBands);
    else drawBands(0);
    // A new scene (a level left for the map, the map for a level): the pictures scaled for the
    // last one go, once a frame redrawn whole has shown which the new one draws (its first frame
    // may have drawn nothing, or a part).
    if (root != m_lastRoot) {
        m_trimCopies = true;
        m_lastRoot = root;
    }
    if (m_trimCopies && m_damage.rects.size() == 1 && m_damage.rects[0] == viewport.frameRect()) {
        detail::ScaledPictures::instance().keepOnlyThisFrame();
        m_trimCopies = false;
    }
    m_previous.swap(m_current);
    m_current.clear();
    m_fullRedraw = false;
    m_damage.changed = !m_damage.rects.empty();
    if (m_damage.changed) m_framebuffer->markDirty();
    return m_damage;
}

}  // namespace eng
