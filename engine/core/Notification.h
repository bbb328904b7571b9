// Engine notifications by name ("event_come_to_foreground", ...), delivered synchronously.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

class NotificationCenter final {
public:
    static NotificationCenter& instance();
    // Returns the observer's id.
    int addObserver(const std::string& name, std::function<void()> fn);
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
