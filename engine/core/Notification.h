// Engine notifications by name ("event_come_to_foreground", ...), delivered synchronously.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

class NotificationCenter final {
public:
    static NotificationCenter& instance();
    // Returns an id for removeObserver.
    int addObserver(const std::string& name, std::function<void()> fn);
    void removeObserver(int id);
    void post(const std::string& name);
    void clear();

private:
    struct Observer {
        int id;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<Observer> m_observers;
    int m_nextId = 1;
};

}  // namespace eng
