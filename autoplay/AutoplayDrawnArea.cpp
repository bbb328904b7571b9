#include "autoplay/AutoplayDrawnArea.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/HostMath.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace autoplay {

namespace {

constexpr uint32_t kVisibleAlpha = 64;

bool shown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// One row of visible pixels, in the sprite's content space (y up).
struct Span {
    float left, right, bottom, top;
};

// The rows of visible pixels of a sprite's picture (of `part` of it), flips applied.
std::vector<Span> visibleRows(const eng::Sprite* sprite, const std::optional<eng::Rect>& part) {
    std::vector<Span> rows;
    const eng::Texture* texture = sprite->getTexture();
    const eng::Rect frame = sprite->getTextureRect();
    const eng::Size content = sprite->getContentSize();
    if (frame.size.width <= 0 || frame.size.height <= 0 || content.width <= 0 || content.height <= 0) return rows;
    // content units per texture pixel (a frame may be shown at another size)
    const float sx = content.width / frame.size.width, sy = content.height / frame.size.height;
    const int x0 = std::max(0, int(frame.origin.x)), y0 = std::max(0, int(frame.origin.y));
    const int x1 = std::min(texture->getPixelsWide(), int(frame.getMaxX()));
    const int y1 = std::min(texture->getPixelsHigh(), int(frame.getMaxY()));
    auto mirrorX = [&](float x) { return sprite->isFlippedX() ? content.width - x : x; };
    auto mirrorY = [&](float y) { return sprite->isFlippedY() ? content.height - y : y; };
    for (int y = y0; y < y1; ++y) {
        const float top = mirrorY(content.height - float(y - y0) * sy),
                    bottom = mirrorY(content.height - float(y + 1 - y0) * sy);
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            if ((texture->pixelAt(x, y) >> 24) < kVisibleAlpha) continue;
            if (part && !part->containsPoint(eng::Vec2(mirrorX((float(x - x0) + 0.5f) * sx), (top + bottom) / 2)))
                continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        const float a = mirrorX(float(first - x0) * sx), b = mirrorX(float(last + 1 - x0) * sx);
        rows.push_back({std::min(a, b), std::max(a, b), std::min(top, bottom), std::max(top, bottom)});
    }
    return rows;
}

// Pictures from files do not change, so their rows are worked out once.
const std::vector<Span>& cachedRows(const eng::Sprite* sprite, const std::optional<eng::Rect>& part) {
    using Key = std::tuple<std::string, float, float, float, float, bool, bool, float, float, float, float>;
    static std::map<Key, std::vector<Span>> cache;
    static std::vector<Span> scratch;
    const std::string& name = sprite->getTexture()->getFileName();
    if (name.empty()) return scratch = visibleRows(sprite, part);
    const eng::Rect f = sprite->getTextureRect();
    const eng::Rect p = part.value_or(eng::Rect(-1, -1, -1, -1));
    Key key{name,          f.origin.x,           f.origin.y,           f.size.width,
            f.size.height, sprite->isFlippedX(), sprite->isFlippedY(), p.origin.x,
            p.origin.y,    p.size.width,         p.size.height};
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, visibleRows(sprite, part)).first;
    return it->second;
}

}  // namespace

std::optional<eng::Rect> drawnBounds(const eng::Sprite* sprite, std::optional<eng::Rect> part) {
    if (!sprite || !shown(sprite) || sprite->getOpacity() == 0) return std::nullopt;
    const eng::Texture* texture = sprite->getTexture();
    if (!texture || texture->isPlaceholder()) return std::nullopt;
    const eng::AffineTransform toWorld = sprite->getNodeToWorldTransform();
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Span& row : cachedRows(sprite, part)) {
        for (eng::Vec2 corner : {eng::Vec2(row.left, row.bottom), eng::Vec2(row.right, row.bottom),
                                 eng::Vec2(row.left, row.top), eng::Vec2(row.right, row.top)}) {
            const eng::Vec2 w = toWorld.apply(corner);
            if (!any) minX = maxX = w.x, minY = maxY = w.y, any = true;
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
        }
    }
    if (!any) return std::nullopt;
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

std::optional<eng::Rect> flightBounds(const eng::ParticleSystem* system) {
    if (!system || !shown(system) || !system->isActive()) return std::nullopt;
    // particles fly in the system's parent space, from its position
    const eng::AffineTransform toWorld =
        system->getParent() ? system->getParent()->getNodeToWorldTransform() : eng::AffineTransform::identity();
    const eng::Vec2 from = system->getPosition(), spread = system->getPosVar(), g = system->getGravity();
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto take = [&](eng::Vec2 local) {
        const eng::Vec2 w = toWorld.apply(local);
        if (!any) minX = maxX = w.x, minY = maxY = w.y, any = true;
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    };
    constexpr int kSteps = 16;
    for (float da : {-1.0f, 0.0f, 1.0f})
        for (float ds : {-1.0f, 0.0f, 1.0f}) {
            const float angle = (system->getAngle() + da * system->getAngleVar()) * 3.14159265f / 180.0f;
            const float speed = system->getSpeed() + ds * system->getSpeedVar();
            // The browser's autoplay touches where the desktop's does (see HostMath.h).
            const eng::Vec2 v(eng::hostmath::cos(angle) * speed, eng::hostmath::sin(angle) * speed);
            for (int k = 0; k <= kSteps; ++k) {
                const float t = system->getLife() * float(k) / kSteps;
                const eng::Vec2 at = from + v * t + g * (0.5f * t * t);
                for (float sx : {-1.0f, 1.0f})
                    for (float sy : {-1.0f, 1.0f}) take(at + eng::Vec2(sx * spread.x, sy * spread.y));
            }
        }
    if (!any) return std::nullopt;
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

std::optional<eng::Vec2> drawnPeak(const eng::Sprite* sprite) {
    if (!sprite || !shown(sprite) || sprite->getOpacity() == 0) return std::nullopt;
    const eng::Texture* texture = sprite->getTexture();
    if (!texture || texture->isPlaceholder()) return std::nullopt;
    const eng::AffineTransform toWorld = sprite->getNodeToWorldTransform();
    std::optional<eng::Vec2> peak;
    for (const Span& row : cachedRows(sprite, std::nullopt)) {
        const eng::Vec2 a = toWorld.apply(eng::Vec2(row.left, row.top)),
                        b = toWorld.apply(eng::Vec2(row.right, row.top));
        const eng::Vec2 mid((a.x + b.x) / 2, (a.y + b.y) / 2);
        if (!peak || mid.y > peak->y) peak = mid;
    }
    return peak;
}

std::optional<eng::Vec2> drawnCentre(const eng::Sprite* sprite, std::optional<eng::Rect> part) {
    auto box = drawnBounds(sprite, part);
    if (!box) return std::nullopt;
    return eng::Vec2(box->getMidX(), box->getMidY());
}

}  // namespace autoplay
