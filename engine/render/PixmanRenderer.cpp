// The pixman backend of the drawing contract.
//
// The transform from texture pixels to target pixels is classified first, because pixman's
// fast paths only cover some shapes of it:
//   - mirrored or turned by quarter turns: drawn from a cached copy turned the right way, so it
//     becomes a plain blit or a scale;
//   - unit scale: the translation is snapped to whole pixels and the picture is blitted with no
//     transform at all (pixman's SIMD OVER / ADD / OUT_REVERSE loops);
//   - other axis-aligned scales: bilinear with the edge pixels padded (pixman's scaled paths);
//   - true rotations, and particles: our own span loop (AffineSpans), which visits only the
//     covered pixels and folds colour and opacity into each sample, bilinear for large
//     pictures and nearest for small ones, where the difference does not show and the cost does.
// On the pixman paths opacity is a solid mask and a tint is a cached pre-tinted copy, except
// for white brushes, which are drawn as a solid colour through their alpha.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/AffineSpans.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledPictures.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureVariants.h"

namespace eng {
namespace {

using detail::Variant;
using detail::VariantKey;
using detail::VariantKind;

// Rotated pictures whose drawn area is below this many pixels sample nearest.
constexpr double kNearestRotatedArea = 96.0 * 96.0;
constexpr size_t kMaxVariantsPerTexture = 8;
constexpr size_t kOpaqueCheckArea = 256 * 256;
// A picture whose pixels changed within this many frames is not scaled into a copy.
constexpr uint64_t kSettledFrames = 30;

// A 2D affine map in double precision: x' = a x + c y + tx, y' = b x + d y + ty.
struct M2 {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    M2 operator*(const M2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    std::pair<double, double> apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    bool inverse(M2& out) const {
        double det = a * d - b * c;
        if (std::fabs(det) < 1e-12) return false;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
        return true;
    }
};

// The eight ways to lay a w x h picture on the pixel grid (the dihedral group of the square).
// Bit 0: swap axes, bit 1: mirror x, bit 2: mirror y (applied after the swap).
M2 orientationMap(uint8_t o, int w, int h) {
    bool swap = o & 1, mx = o & 2, my = o & 4;
    int ow = swap ? h : w, oh = swap ? w : h;
    M2 m = swap ? M2{0, 1, 1, 0, 0, 0} : M2{};
    if (mx) m = M2{-1, 0, 0, 1, double(ow), 0} * m;
    if (my) m = M2{1, 0, 0, -1, 0, double(oh)} * m;
    return m;
}

inline uint32_t mulPixel(uint32_t p, unsigned r, unsigned g, unsigned b, unsigned a) {
    // Channels times factors in 0..256 (256 = unchanged).
    unsigned pa = p >> 24, pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
    pa = (pa * a) >> 8;
    pr = (((pr * r) >> 8) * a) >> 8;
    pg = (((pg * g) >> 8) * a) >> 8;
    pb = (((pb * b) >> 8) * a) >> 8;
    return (pa << 24) | (pr << 16) | (pg << 8) | pb;
}

inline unsigned factor(uint8_t v) { return unsigned(v) + (v >> 7); }  // 0..255 -> 0..256

pixman_transform_t toPixman(const M2& m) {
    pixman_f_transform_t f;
    f.m[0][0] = m.a;
    f.m[0][1] = m.c;
    f.m[0][2] = m.tx;
    f.m[1][0] = m.b;
    f.m[1][1] = m.d;
    f.m[1][2] = m.ty;
    f.m[2][0] = 0;
    f.m[2][1] = 0;
    f.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    return t;
}

inline int roundi(double v) { return int(std::floor(v + 0.5)); }

// A new image of the same pixels, with transform, filter and clip of its own.
pixman_image_t* samePixels(pixman_image_t* image) {
    return pixman_image_create_bits(pixman_image_get_format(image), pixman_image_get_width(image),
                                    pixman_image_get_height(image), pixman_image_get_data(image),
                                    pixman_image_get_stride(image));
}

// One reference to a pixman image, given up when it goes.
class OwnedImage {
public:
    OwnedImage() = default;
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    ~OwnedImage() { reset(nullptr); }
    void reset(pixman_image_t* image) {
        if (m_image) pixman_image_unref(m_image);
        m_image = image;
    }
    pixman_image_t* get() const { return m_image; }

private:
    pixman_image_t* m_image = nullptr;
};

class PixmanRenderer final : public Renderer {
public:
    explicit PixmanRenderer(Texture* target)
        : m_target(target),
          m_clip(wholeTarget()),
          // Its own image of the target's pixels, so its clip is its own.
          m_dst(pixman_image_create_bits(PIXMAN_a8r8g8b8, width(), height(), target->data(), width() * 4)) {}
    ~PixmanRenderer() override {
        for (pixman_image_t* m : m_opacity)
            if (m) pixman_image_unref(m);
        if (m_dst) pixman_image_unref(m_dst);
        Renderer::forget(this);
    }

    int width() const override { return m_target->getPixelsWide(); }
    int height() const override { return m_target->getPixelsHigh(); }
    Texture* target() const override { return m_target.get(); }

    void clear(const Color4F& color) override {
        if (m_pass == DrawPass::Prepare) return;
        auto ch = [](float v) { return unsigned(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        unsigned a = ch(color.a);
        uint32_t p = mulPixel((0xFFu << 24) | (ch(color.r) << 16) | (ch(color.g) << 8) | ch(color.b), 256, 256, 256,
                              a + (a >> 7));
        uint32_t* d = m_target->data();
        const size_t W = size_t(width());
        for (int y = m_clip.y; y < m_clip.bottom(); ++y) {
            uint32_t* row = d + size_t(y) * W;
            std::fill(row + m_clip.x, row + m_clip.right(), p);
        }
        changed(m_clip, false);
    }

    void applyCircleMask(Vec2 centre, float radius) override {
        if (m_pass == DrawPass::Prepare) return;
        const int W = width(), H = height();
        const int left = m_clip.x, right = m_clip.right();
        const double cx = centre.x, cy = double(H) - centre.y, r = std::max(0.0f, radius);
        uint32_t* d = m_target->data();
        for (int y = m_clip.y; y < m_clip.bottom(); ++y) {
            uint32_t* row = d + size_t(y) * size_t(W);
            double dy = y + 0.5 - cy;
            if (std::fabs(dy) >= r) {
                std::fill(row + left, row + right, 0xFF000000u);
                continue;
            }
            double half = std::sqrt(r * r - dy * dy);
            int x0 = std::clamp(int(std::ceil(cx - half - 0.5)), left, right);
            int x1 = std::clamp(int(std::floor(cx + half - 0.5)) + 1, left, right);
            if (x1 < x0) x1 = x0;
            std::fill(row + left, row + x0, 0xFF000000u);
            std::fill(row + x1, row + right, 0xFF000000u);
        }
        changed(m_clip, false);
    }

    void setClip(const PixelRect* clip) override {
        m_clip = clip ? clip->intersection(wholeTarget()) : wholeTarget();
        // pixman's own composites (triangles included) honour the target's clip region.
        if (clip) {
            pixman_region32_t region;
            pixman_region32_init_rect(&region, m_clip.x, m_clip.y, unsigned(std::max(0, m_clip.w)),
                                      unsigned(std::max(0, m_clip.h)));
            pixman_image_set_clip_region32(m_dst, &region);
            pixman_region32_fini(&region);
        } else {
            pixman_image_set_clip_region32(m_dst, nullptr);
        }
    }

    void setPass(DrawPass pass) override { m_pass = pass; }

    void drawQuad(const Quad& q) override;

private:
    // Where an upright or turned quad lands, and how.
    struct Placement {
        int rx = 0, ry = 0, rw = 0, rh = 0;  // the texture rectangle in whole pixels
        M2 M;                                // texture pixels -> target pixels
        M2 Mp;                               // upright: the (re-oriented) picture -> its box on the target
        uint8_t orientation = 0;
        bool axisAligned = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;      // the picture's box on the target
        int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // the box within the clip
    };
    // What an upright quad is composited from.
    struct Source {
        OwnedImage picture, solid;  // solid: a white brush's colour, `picture` then its alpha
        bool whiteBrush = false;
        uint8_t kind = 0;               // for the scaled copies: whole texture, view, tinted copy or alpha mask
        Color3B tint = Color3B::WHITE;  // the tint of a tinted copy
        PixelRect scaledAt;             // where the scaled copy drawn from lies on the target, if one is
        bool scaledWhole = true;        // the copy covers the picture's whole box (it has no clear margin)
    };
    bool place(const Quad& q, const Texture& tex, Placement& p) const;
    static bool classify(Placement& p);
    void drawTurned(const Quad& q, Texture& tex, const Placement& p, pixman_op_t op);
    void drawUpright(const Quad& q, Texture& tex, const Placement& p, pixman_op_t op);
    bool pictureFor(const Quad& q, Texture& tex, const Placement& p, Source& s);
    bool sampleScaled(const Texture& tex, const Placement& p, Source& s);
    pixman_op_t operatorFor(const BlendFunc& b);
    pixman_image_t* opacityMask(uint8_t opacity);
    pixman_image_t* variant(Texture& t, const VariantKey& key);
    void drawSolid(const Quad& q, pixman_op_t op);
    PixelRect wholeTarget() const { return {0, 0, width(), height()}; }
    // The target's pixels of `r` changed (not said while replaying: the caller says it once).
    void changed(const PixelRect& r, bool addsPaint) {
        if (m_pass != DrawPass::Prepare) countDrawn(r);
        if (m_pass == DrawPass::Whole) m_target->markDirty(r, addsPaint);
    }

    RefPtr<Texture> m_target;
    PixelRect m_clip;  // where drawing may touch: the whole target unless setClip narrowed it
    pixman_image_t* m_dst;
    pixman_image_t* m_opacity[256] = {};
    DrawPass m_pass = DrawPass::Whole;
};

pixman_op_t PixmanRenderer::operatorFor(const BlendFunc& b) {
    using BF = BlendFunc;
    if (b.dst == BF::ONE_MINUS_SRC_ALPHA && (b.src == BF::ONE || b.src == BF::SRC_ALPHA)) return PIXMAN_OP_OVER;
    if (b.dst == BF::ONE_MINUS_SRC_ALPHA && b.src == BF::ZERO) return PIXMAN_OP_OUT_REVERSE;
    if (b.dst == BF::ONE && (b.src == BF::ONE || b.src == BF::SRC_ALPHA)) return PIXMAN_OP_ADD;
    static std::set<std::pair<unsigned, unsigned>> reported;
    if (reported.insert({b.src, b.dst}).second)
        logWarning("blend pair (0x%x, 0x%x) is not supported; drawing with normal blending", b.src, b.dst);
    return PIXMAN_OP_OVER;
}

pixman_image_t* PixmanRenderer::opacityMask(uint8_t opacity) {
    pixman_image_t*& m = m_opacity[opacity];
    if (!m) {
        pixman_color_t c = {0, 0, 0, uint16_t(opacity * 257)};
        m = pixman_image_create_solid_fill(&c);
    }
    return m;
}

pixman_image_t* PixmanRenderer::variant(Texture& t, const VariantKey& key) {
    detail::TextureVariants& vs = t.variants();
    const uint64_t frame = detail::ScaledPictures::instance().frame();
    if (m_pass == DrawPass::Replay) {  // made while preparing; nothing shared changes now
        for (const Variant& v : vs.items)
            if (v.key == key) return v.image;
        return nullptr;
    }
    ++vs.useCounter;
    for (Variant& v : vs.items) {
        if (v.key == key) {
            v.lastUse = vs.useCounter;
            v.frame = frame;
            return v.image;
        }
    }
    // Drop stale generations, then the least recently used beyond the limit.
    std::erase_if(vs.items, [&](Variant& v) {
        bool stale = v.key.kind != VariantKind::View && v.key.generation != t.generation();
        if (stale && v.image) pixman_image_unref(v.image);
        return stale;
    });
    // Never one drawn in this frame: a frame's bands are replayed from what preparing made.
    if (vs.items.size() >= kMaxVariantsPerTexture) {
        auto oldest = std::min_element(vs.items.begin(), vs.items.end(),
                                       [](const Variant& a, const Variant& b) { return a.lastUse < b.lastUse; });
        if (oldest->frame != frame) {
            if (oldest->image) pixman_image_unref(oldest->image);
            vs.items.erase(oldest);
        }
    }

    Variant v;
    v.key = key;
    v.lastUse = vs.useCounter;
    v.frame = frame;
    const int tw = t.getPixelsWide();
    if (key.kind == VariantKind::View) {
        v.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, key.w, key.h,
                                           t.data() + size_t(key.y) * size_t(tw) + size_t(key.x), tw * 4);
    } else {
        const bool swap = key.orientation & 1;
        const int ow = swap ? key.h : key.w, oh = swap ? key.w : key.h;
        M2 inv;
        orientationMap(key.orientation, key.w, key.h).inverse(inv);
        const unsigned fr = key.tinted ? factor(key.color.r) : 256, fg = key.tinted ? factor(key.color.g) : 256,
                       fb = key.tinted ? factor(key.color.b) : 256;
        auto fetch = [&](int ox, int oy) {
            auto [sx, sy] = inv.apply(ox + 0.5, oy + 0.5);
            int x = std::clamp(int(std::floor(sx)), 0, key.w - 1), y = std::clamp(int(std::floor(sy)), 0, key.h - 1);
            return t.pixelAt(key.x + x, key.y + y);
        };
        if (key.kind == VariantKind::Alpha) {
            v.alpha.resize(size_t(ow) * size_t(oh));
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x) v.alpha[size_t(y) * size_t(ow) + size_t(x)] = uint8_t(fetch(x, y) >> 24);
            int stride = (ow + 3) & ~3;
            if (stride != ow) {
                std::vector<uint8_t> padded(size_t(stride) * size_t(oh));
                for (int y = 0; y < oh; ++y)
                    std::copy_n(v.alpha.data() + size_t(y) * size_t(ow), ow,
                                padded.data() + size_t(y) * size_t(stride));
                v.alpha = std::move(padded);
            }
            v.image = pixman_image_create_bits(PIXMAN_a8, ow, oh, reinterpret_cast<uint32_t*>(v.alpha.data()), stride);
        } else {
            v.pixels.resize(size_t(ow) * size_t(oh));
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x) {
                    uint32_t p = fetch(x, y);
                    v.pixels[size_t(y) * size_t(ow) + size_t(x)] = key.tinted ? mulPixel(p, fr, fg, fb, 256) : p;
                }
            v.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, ow, oh, v.pixels.data(), ow * 4);
        }
    }
    vs.items.push_back(std::move(v));
    return vs.items.back().image;
}

void PixmanRenderer::drawSolid(const Quad& q, pixman_op_t op) {
    const int H = height();
    M2 T{q.transform.a, q.transform.b, q.transform.c, q.transform.d, q.transform.tx, q.transform.ty};
    M2 M = M2{1, 0, 0, -1, 0, double(H)} * T;
    const double w = q.texRect.size.width, h = q.texRect.size.height;
    if (w <= 0 || h <= 0) return;
    unsigned a = factor(q.opacity);
    auto ch = [&](uint8_t v) { return uint16_t(((unsigned(v) * a) >> 8) * 257); };
    pixman_color_t c = {ch(q.color.r), ch(q.color.g), ch(q.color.b), uint16_t(q.opacity * 257)};
    pixman_image_t* src = pixman_image_create_solid_fill(&c);
    PixelRect changed;  // what it may have touched
    const double scale = std::fabs(M.a) + std::fabs(M.b) + std::fabs(M.c) + std::fabs(M.d);
    if (std::fabs(M.b) <= 1e-6 * scale && std::fabs(M.c) <= 1e-6 * scale) {
        auto [x0f, y0f] = M.apply(0, 0);
        auto [x1f, y1f] = M.apply(w, h);
        int x0 = std::clamp(roundi(std::min(x0f, x1f)), m_clip.x, m_clip.right());
        int x1 = std::clamp(roundi(std::max(x0f, x1f)), m_clip.x, m_clip.right());
        int y0 = std::clamp(roundi(std::min(y0f, y1f)), m_clip.y, m_clip.bottom());
        int y1 = std::clamp(roundi(std::max(y0f, y1f)), m_clip.y, m_clip.bottom());
        if (x1 > x0 && y1 > y0 && m_pass != DrawPass::Prepare)
            pixman_image_composite32(op, src, nullptr, m_dst, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        changed = PixelRect{x0, y0, x1 - x0, y1 - y0};
    } else {
        auto pt = [&](double x, double y) {
            auto [px, py] = M.apply(x, y);
            return pixman_point_fixed_t{pixman_double_to_fixed(px), pixman_double_to_fixed(py)};
        };
        pixman_triangle_t tris[2] = {{pt(0, 0), pt(w, 0), pt(w, h)}, {pt(0, 0), pt(w, h), pt(0, h)}};
        if (m_pass != DrawPass::Prepare) pixman_composite_triangles(op, src, m_dst, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
        double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
        for (auto [cx, cy] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
            auto [px, py] = M.apply(cx, cy);
            minx = std::min(minx, px);
            maxx = std::max(maxx, px);
            miny = std::min(miny, py);
            maxy = std::max(maxy, py);
        }
        auto clampi = [](double v) { return int(std::clamp(v, -1e6, 1e6)); };
        changed = PixelRect{clampi(std::floor(minx)) - 1, clampi(std::floor(miny)) - 1, 0, 0};
        changed.w = clampi(std::ceil(maxx)) + 1 - changed.x;
        changed.h = clampi(std::ceil(maxy)) + 1 - changed.y;
    }
    pixman_image_unref(src);
    this->changed(changed.intersection(m_clip), op != PIXMAN_OP_OUT_REVERSE);
}

void PixmanRenderer::drawQuad(const Quad& q) {
    if (q.opacity == 0) return;
    const pixman_op_t op = operatorFor(q.blend);
    if (!q.texture) return drawSolid(q, op);
    Texture& tex = *q.texture;
    if (&tex == m_target.get()) return;  // a canvas cannot be drawn into itself
    Placement p;
    if (!place(q, tex, p)) return;
    // True rotations (and particles, whose colour changes every frame) go through the span
    // loop, which folds colour and opacity into each sample.
    if (!p.axisAligned || q.transientTint) return drawTurned(q, tex, p, op);
    drawUpright(q, tex, p, op);
}

bool PixmanRenderer::place(const Quad& q, const Texture& tex, Placement& p) const {
    // The texture rectangle in whole pixels, inside the texture.
    const int TW = tex.getPixelsWide(), TH = tex.getPixelsHigh();
    p.rx = std::clamp(roundi(q.texRect.origin.x), 0, TW);
    p.ry = std::clamp(roundi(q.texRect.origin.y), 0, TH);
    p.rw = std::clamp(roundi(q.texRect.origin.x + q.texRect.size.width), 0, TW) - p.rx;
    p.rh = std::clamp(roundi(q.texRect.origin.y + q.texRect.size.height), 0, TH) - p.ry;
    if (p.rw <= 0 || p.rh <= 0) return false;
    const double w = p.rw, h = p.rh;
    // Texture pixel (top-left origin) -> quad space (bottom-left, y up, flips) -> design units
    // -> target pixels (top-left origin).
    M2 Q{q.flipX ? -1.0 : 1.0, 0, 0, q.flipY ? 1.0 : -1.0, q.flipX ? w : 0.0, q.flipY ? 0.0 : h};
    M2 T{q.transform.a, q.transform.b, q.transform.c, q.transform.d, q.transform.tx, q.transform.ty};
    p.M = M2{1, 0, 0, -1, 0, double(height())} * T * Q;
    if (!classify(p)) return false;
    const M2& M = p.M;
    if (p.axisAligned) {
        // On whole pixels: a picture that moves is then the same picture, scaled once, moved.
        const int pw = (p.orientation & 1) ? p.rh : p.rw, ph = (p.orientation & 1) ? p.rw : p.rh;
        p.x0 = roundi(p.Mp.tx);
        p.y0 = roundi(p.Mp.ty);
        p.x1 = p.x0 + roundi(p.Mp.a * pw);
        p.y1 = p.y0 + roundi(p.Mp.d * ph);
        p.Mp.tx = 0;  // from here on the map from the picture to its box
        p.Mp.ty = 0;
    } else {
        double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
        for (auto [cx, cy] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
            auto [px, py] = M.apply(cx, cy);
            minx = std::min(minx, px);
            maxx = std::max(maxx, px);
            miny = std::min(miny, py);
            maxy = std::max(maxy, py);
        }
        p.x0 = int(std::floor(minx));
        p.y0 = int(std::floor(miny));
        p.x1 = int(std::ceil(maxx));
        p.y1 = int(std::ceil(maxy));
    }
    p.cx0 = std::max(p.x0, m_clip.x);
    p.cy0 = std::max(p.y0, m_clip.y);
    p.cx1 = std::min(p.x1, m_clip.right());
    p.cy1 = std::min(p.y1, m_clip.bottom());
    return p.cx1 > p.cx0 && p.cy1 > p.cy0;
}

// Whether the map is a scale after one of the eight ways to lay the picture on the grid; if so
// the map from the re-oriented picture to target pixels. False: nothing to draw.
bool PixmanRenderer::classify(Placement& p) {
    const M2& M = p.M;
    const double mag = std::fabs(M.a) + std::fabs(M.b) + std::fabs(M.c) + std::fabs(M.d);
    if (mag < 1e-9) return false;
    const double eps = 1e-5 * mag;
    p.Mp = M;
    if (!(std::fabs(M.b) <= eps && std::fabs(M.c) <= eps) && !(std::fabs(M.a) <= eps && std::fabs(M.d) <= eps))
        return true;
    for (uint8_t o = 0; o < 8; ++o) {
        M2 P = orientationMap(o, p.rw, p.rh), Pinv;
        P.inverse(Pinv);
        M2 cand = M * Pinv;
        if (std::fabs(cand.b) <= eps && std::fabs(cand.c) <= eps && cand.a > 0 && cand.d > 0) {
            p.orientation = o;
            p.Mp = cand;
            p.Mp.b = p.Mp.c = 0;
            p.axisAligned = true;
            break;
        }
    }
    return true;
}

void PixmanRenderer::drawTurned(const Quad& q, Texture& tex, const Placement& p, pixman_op_t op) {
    M2 inv;
    if (!p.M.inverse(inv)) return;
    const int TW = tex.getPixelsWide();
    detail::SpanTarget target{m_target->data(), width(), p.cx0, p.cy0, p.cx1, p.cy1};
    detail::SpanSource source{tex.data() + size_t(p.ry) * size_t(TW) + size_t(p.rx), TW, p.rw, p.rh};
    detail::SpanMap map{inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
    detail::SpanOp spanOp = op == PIXMAN_OP_ADD           ? detail::SpanOp::Add
                            : op == PIXMAN_OP_OUT_REVERSE ? detail::SpanOp::OutReverse
                                                          : detail::SpanOp::Over;
    // Judged on the whole picture, not the clipped part: a frame redrawn in pieces samples
    // each picture the same way in every piece.
    const double area = double(p.x1 - p.x0) * double(p.y1 - p.y0);
    if (m_pass != DrawPass::Prepare)
        detail::drawAffine(target, source, map, spanOp, factor(q.color.r), factor(q.color.g), factor(q.color.b),
                           factor(q.opacity), area >= kNearestRotatedArea);
    changed(PixelRect{p.cx0, p.cy0, p.cx1 - p.cx0, p.cy1 - p.cy0}, spanOp != detail::SpanOp::OutReverse);
}

// The picture an upright quad is drawn from: the texture itself, a view of part of it, a tinted
// or turned copy, or a white brush's alpha with its colour as a solid source.
bool PixmanRenderer::pictureFor(const Quad& q, Texture& tex, const Placement& p, Source& s) {
    const bool tinted = !(q.color == Color3B::WHITE);
    s.whiteBrush = tinted && !q.transientTint && detail::isWhitePicture(tex);
    VariantKey key;
    key.generation = tex.generation();
    key.x = p.rx;
    key.y = p.ry;
    key.w = p.rw;
    key.h = p.rh;
    key.orientation = p.orientation;
    pixman_image_t* picture = nullptr;
    if (s.whiteBrush) {
        key.kind = VariantKind::Alpha;
        picture = variant(tex, key);
        unsigned a = factor(q.opacity);
        auto ch = [&](uint8_t v) { return uint16_t(((unsigned(v) * a) >> 8) * 257); };
        pixman_color_t c = {ch(q.color.r), ch(q.color.g), ch(q.color.b), uint16_t(q.opacity * 257)};
        s.solid.reset(pixman_image_create_solid_fill(&c));
        s.kind = 3;
    } else if (!tinted && key.orientation == 0 && p.rx == 0 && p.ry == 0 && p.rw == tex.getPixelsWide() &&
               p.rh == tex.getPixelsHigh()) {
        picture = tex.image();
        s.kind = 0;
    } else {
        key.kind = (tinted || key.orientation) ? VariantKind::Rgba : VariantKind::View;
        key.tinted = tinted;
        key.color = tinted ? q.color : Color3B::WHITE;
        if (key.kind == VariantKind::View) key.generation = 0;
        picture = variant(tex, key);
        s.kind = key.kind == VariantKind::Rgba ? 2 : 1;
        s.tint = key.kind == VariantKind::Rgba && tinted ? q.color : Color3B::WHITE;
    }
    if (!picture) return false;
    // Sampled through an image of its own over the same pixels: the shared one (borrowed, its
    // owner keeps it for the frame; pixman's reference counts are not for threads) is left
    // untouched, so several threads may draw the same picture at once.
    s.picture.reset(samePixels(picture));
    return s.picture.get() != nullptr;
}

// A scaled picture is sampled bilinearly with its edge pixels padded, or, drawn the same way
// before, composited from the copy scaled once. False: nothing of it shows.
bool PixmanRenderer::sampleScaled(const Texture& tex, const Placement& p, Source& s) {
    M2 inv;
    if (!p.Mp.inverse(inv)) return false;
    pixman_transform_t t = toPixman(inv);
    pixman_image_set_transform(s.picture.get(), &t);
    pixman_image_set_filter(s.picture.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(s.picture.get(), PIXMAN_REPEAT_PAD);
    detail::ScaledKey sk;
    sk.generation = tex.generation();
    sk.x = p.rx;
    sk.y = p.ry;
    sk.w = p.rw;
    sk.h = p.rh;
    sk.orientation = p.orientation;
    sk.kind = s.kind;
    sk.color = s.tint;
    sk.a = p.Mp.a;
    sk.d = p.Mp.d;
    // The picture's box: the copy is made of all of it, wherever it lies.
    const PixelRect box{0, 0, p.x1 - p.x0, p.y1 - p.y0};
    // A picture being painted (a canvas) is drawn straight: a copy would last a frame. So is
    // one far larger than the frame.
    detail::ScaledPictures& cache = detail::ScaledPictures::instance();
    const bool settled = tex.changedInFrame() == 0 || cache.frame() > tex.changedInFrame() + kSettledFrames;
    const bool fits = box.area() <= 2 * (long long)width() * height();
    if (!settled || !fits) return true;
    const auto scaled = m_pass == DrawPass::Replay ? cache.find(sk) : cache.lookup(sk, s.picture.get(), box);
    if (!scaled.found) return true;
    if (!scaled.image) return false;  // nothing of it shows
    s.picture.reset(samePixels(scaled.image));
    if (!s.picture.get()) return false;
    s.scaledAt = PixelRect{p.x0 + scaled.at.x, p.y0 + scaled.at.y, scaled.at.w, scaled.at.h};
    s.scaledWhole = scaled.at == box;
    return true;
}

void PixmanRenderer::drawUpright(const Quad& q, Texture& tex, const Placement& p, pixman_op_t op) {
    Source s;
    if (!pictureFor(q, tex, p, s)) return;
    const bool unitScale = std::fabs(p.Mp.a - 1) < 1e-4 && std::fabs(p.Mp.d - 1) < 1e-4;
    if (!unitScale && !sampleScaled(tex, p, s)) return;

    // An opaque picture drawn normally replaces what is under it: SRC skips reading the target.
    // Worth a scan (once per picture) only for large ones, such as backgrounds.
    pixman_op_t finalOp = op;
    if (op == PIXMAN_OP_OVER && !s.solid.get() && q.opacity == 255 && s.scaledWhole &&
        size_t(tex.getPixelsWide()) * size_t(tex.getPixelsHigh()) >= kOpaqueCheckArea) {
        if (detail::isOpaque(tex)) finalOp = PIXMAN_OP_SRC;
    }

    // A scaled copy holds only the coloured part of the picture; a clear pixel changes nothing
    // under any operator but SRC, which is kept for copies of the whole box.
    PixelRect area{p.cx0, p.cy0, p.cx1 - p.cx0, p.cy1 - p.cy0};
    int srcX = p.cx0 - p.x0, srcY = p.cy0 - p.y0;
    if (!s.scaledAt.empty()) {
        area = area.intersection(s.scaledAt);
        srcX = area.x - s.scaledAt.x;
        srcY = area.y - s.scaledAt.y;
    }
    if (area.empty() || m_pass == DrawPass::Prepare) {
        // Nothing of it shows here, or nothing is drawn yet.
    } else if (s.solid.get()) {
        pixman_image_composite32(op, s.solid.get(), s.picture.get(), m_dst, 0, 0, srcX, srcY, area.x, area.y, area.w,
                                 area.h);
    } else {
        pixman_image_t* mask = q.opacity < 255 ? opacityMask(q.opacity) : nullptr;
        pixman_image_composite32(finalOp, s.picture.get(), mask, m_dst, srcX, srcY, 0, 0, area.x, area.y, area.w,
                                 area.h);
    }
    changed(area, op != PIXMAN_OP_OUT_REVERSE);
}

}  // namespace

std::unique_ptr<Renderer> createPixmanRenderer(Texture* target) {
    if (!target) return nullptr;
    return std::make_unique<PixmanRenderer>(target);
}

}  // namespace eng
