#include "engine/base/Geometry.h"

#include <algorithm>
#include <numbers>

namespace eng {

AffineTransform AffineTransform::rotationDegrees(float degrees) {
    // Exact values for quarter turns keep axis-aligned sprites on the fast drawing path.
    double turns = degrees / 90.0;
    double rounded = std::round(turns);
    if (std::fabs(turns - rounded) < 1e-9) {
        // The second modulo brings negative turns into 0..3: -90 degrees gives -1, then 3, the
        // same as 270.
        int q = ((static_cast<int>(rounded) % 4) + 4) % 4;
        static constexpr float cosq[4] = {1, 0, -1, 0};
        static constexpr float sinq[4] = {0, 1, 0, -1};
        float cs = cosq[q], sn = sinq[q];
        return {cs, -sn, sn, cs, 0, 0};
    }
    double rad = -degrees * std::numbers::pi / 180.0;  // clockwise
    float cs = static_cast<float>(std::cos(rad));
    float sn = static_cast<float>(std::sin(rad));
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};  // degenerate (a node scaled to 0): maps all to origin
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The shift is undone after the inverse scale and rotation, so scale 2 with shift 10 becomes
    // scale 0.5 with shift -5.
    double itx = -(ia * tx + ic * ty), ity = -(ib * tx + id * ty);
    return {float(ia), float(ib), float(ic), float(id), float(itx), float(ity)};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Fractions are cut off, so 3.7 gives 3. The cap is tested before the conversion because a float
// too large for int has no defined result; infinity gives 0, not the cap.
int stampSteps(float distance) {
    if (!std::isfinite(distance) || distance < 0) return 0;
    return distance >= float(kMaxStampsPerMove) ? kMaxStampsPerMove : int(distance);
}

}  // namespace eng
