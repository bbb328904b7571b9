// A finger on the screen. Locations are in design units (origin bottom-left, y up), already
// converted from window pixels ("to GL"); the view location is the raw window pixel.
#pragma once
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Touch {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getLocationInView() const { return m_viewLocation; }  // window pixels, top-left origin
    Vec2 getDelta() const { return m_location - m_previous; }

    // The dispatcher fills these.
    void set(int id, Vec2 location, Vec2 previous, Vec2 start, Vec2 viewLocation) {
        m_id = id;
        m_location = location;
        m_previous = previous;
        m_start = start;
        m_viewLocation = viewLocation;
    }

private:
    int m_id = 0;
    Vec2 m_location, m_previous, m_start, m_viewLocation;
};

using TouchSet = std::vector<Touch*>;

struct Acceleration {
    double x = 0, y = 0, z = 0;  // in g
    double timestamp = 0;
};

}  // namespace eng
