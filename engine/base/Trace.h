// The trace: everything a player or host could observe, one JSON object per line,
// stamped with the virtual time `t` (seconds) and a kind `ev`. Kinds and fields are
// fixed by the house plan (scene, effect, stop_effect, music, volume, host, http, save, kv,
// log, missing, milestone, ...). Tests read it, so field order and number format are stable.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::trace {

using Fields = nlohmann::ordered_json;

// Writes to `path` (truncating). Returns false, with a line on stderr, if it cannot be opened.
bool open(const std::string& path);
// Keeps the lines in memory as well (for tests); cleared by clearMemory().
void captureToMemory(bool on);
const std::vector<std::string>& memoryLines();
void clearMemory();
void close();
bool enabled();

// The clock that stamps events; the director installs its virtual time.
void setClock(std::function<double()> clock);
double now();

// One event: {"t":..., "ev":kind, ...fields}. `fields` must be an object (or null).
void event(const char* kind, const Fields& fields = Fields::object());

// Convenience for the kinds every module writes.
void missing(const std::string& file);
void milestone(const std::string& what, const std::string& scene, const Fields& extra = Fields::object());

}  // namespace eng::trace
