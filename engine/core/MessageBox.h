// A short message for the player: always a `log` event with the text (as "title: text" when
// the title says something else); in the window also a small overlay that closes on a tap.
// Never blocks the main loop.
#pragma once
#include <functional>
#include <string>

namespace eng {

void MessageBox(const std::string& text, const std::string& title);
// The window host installs how messages are shown; without one they go to the log.
void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> presenter);
// Installs the window's presenter: an overlay on the running scene that a tap closes.
void useMessageBoxOverlay();

}  // namespace eng
