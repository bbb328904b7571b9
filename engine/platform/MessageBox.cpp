#include "engine/platform/MessageBox.h"

#include "engine/base/Log.h"

namespace eng {
namespace {

std::function<void(const std::string&, const std::string&)>& presenter() {
    static std::function<void(const std::string&, const std::string&)> p;
    return p;
}

}  // namespace

void MessageBox(const std::string& text, const std::string& title) {
    if (presenter()) {
        presenter()(text, title);
        return;
    }
    // Headless: the message is a log line (and so a `log` event): the text, preceded by
    // "title: " when there is a title that says something else.
    logText(title.empty() || title == text ? text : title + ": " + text);
}

void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> p) {
    presenter() = std::move(p);
}

}  // namespace eng
