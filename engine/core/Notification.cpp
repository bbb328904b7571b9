#include "engine/core/Notification.h"

#include <algorithm>

namespace eng {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const std::string& name, std::function<void()> fn) {
    const int id = m_nextId++;
    m_observers.push_back(Observer{id, name, std::move(fn)});
    return id;
}

void NotificationCenter::post(const std::string& name) {
    // Observers may add or remove observers while being told; tell the ones present now.
    std::vector<Observer> current = m_observers;
    for (const Observer& o : current) {
        if (o.name != name) continue;
        const bool stillThere =
            std::any_of(m_observers.begin(), m_observers.end(), [&](const Observer& x) { return x.id == o.id; });
        if (stillThere && o.fn) o.fn();
    }
}

void NotificationCenter::clear() { m_observers.clear(); }

}  // namespace eng
