// The game's host calls that do nothing on a host without ads, cross-promotion or a language
// picker of its own (the desktop program, the browser page): each is one log line, the same on
// every such host, so their traces agree.
#pragma once
#include <optional>
#include <string>

// Answers `method` with its log line and returns true, or returns false for a call that is
// not one of these (the host handles it, or does not have it).
bool answerQuietHostCall(const std::string& method, const std::optional<std::string>& arg);
