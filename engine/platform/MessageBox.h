// A short message for the player. In the window: a small overlay that closes on a tap.
// Headless: a `log` event with the text (as "title: text" when the title differs from the text).
// Never blocks the main loop.
#pragma once
#include <functional>
#include <string>

namespace eng {

void MessageBox(const std::string& text, const std::string& title);
// The window host installs how messages are shown; without one they go to the log.
void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> presenter);

}  // namespace eng
