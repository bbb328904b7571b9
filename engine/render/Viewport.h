// Where the design rectangle (768 x 1024 units) lands on a frame of pixels.
//
// Two policies: ExactFit stretches the design over the whole frame (each axis on its own, the
// device surface's rule); ShowAll keeps the design's aspect, scales it as large as fits and
// centres it on whole pixels, leaving black bars (the desktop window's rule). Frames are drawn
// at the frame's own pixel size either way, so a large window is sharp.
//
// Coordinates: design units have their origin bottom-left, y up. Frame pixels ("view" points
// and PixelRect) have their origin top-left, y down, as windows and picture files do.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"

namespace eng {

enum class ResolutionPolicy { ExactFit, ShowAll };

class Viewport {
public:
    Viewport() = default;
    Viewport(Size design, int frameWidth, int frameHeight, ResolutionPolicy policy)
        : m_frameW(std::max(1, frameWidth)), m_frameH(std::max(1, frameHeight)) {
        const float dw = std::max(1.0f, design.width), dh = std::max(1.0f, design.height);
        m_design = Size(dw, dh);
        if (policy == ResolutionPolicy::ExactFit) {
            m_scaleX = float(m_frameW) / dw;
            m_scaleY = float(m_frameH) / dh;
        } else {
            m_scaleX = m_scaleY = std::min(float(m_frameW) / dw, float(m_frameH) / dh);
            // Whole-pixel margins keep pictures drawn at unit scale on the plain-copy path.
            m_left = std::floor((float(m_frameW) - m_scaleX * dw) / 2);
            m_bottom = std::floor((float(m_frameH) - m_scaleY * dh) / 2);
        }
    }

    int frameWidth() const { return m_frameW; }
    int frameHeight() const { return m_frameH; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Design units to the drawing target (pixels, bottom-left origin, y up): the transform the
    // running scene is visited with.
    AffineTransform designToTarget() const { return {m_scaleX, 0, 0, m_scaleY, m_left, m_bottom}; }
    // Frame pixels (top-left origin) to design units and back.
    Vec2 viewToDesign(Vec2 view) const {
        return {(view.x - m_left) / m_scaleX, (float(m_frameH) - view.y - m_bottom) / m_scaleY};
    }
    Vec2 designToView(Vec2 design) const {
        return {design.x * m_scaleX + m_left, float(m_frameH) - (design.y * m_scaleY + m_bottom)};
    }
    // The pixels the design covers; outside it are the black bars.
    PixelRect designArea() const {
        const int x0 = int(std::lround(m_left)), x1 = int(std::lround(m_left + m_scaleX * m_design.width));
        const int y1 = m_frameH - int(std::lround(m_bottom)),
                  y0 = m_frameH - int(std::lround(m_bottom + m_scaleY * m_design.height));
        return {x0, y0, x1 - x0, y1 - y0};
    }
    PixelRect frameRect() const { return {0, 0, m_frameW, m_frameH}; }
    bool operator==(const Viewport&) const = default;

private:
    Size m_design{768, 1024};
    int m_frameW = 768, m_frameH = 1024;
    float m_scaleX = 1, m_scaleY = 1;
    float m_left = 0, m_bottom = 0;
};

}  // namespace eng
