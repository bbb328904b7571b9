// A small fish skeleton in the game's json + atlas format, for the skeleton tests.
#pragma once
#include <string>

namespace gdtest {

inline const char* const kFishAtlas =
    "Fish.png\n"
    "size: 256,128\n"
    "body\n"
    "  xy: 0,0\n"
    "  size: 100,50\n"
    "tail\n"
    "  xy: 100,0\n"
    "  size: 40,40\n";

// root -> body (at 10,20) -> tail (at -50,0 from the body). "Swim" turns the tail from 0 to 30
// degrees over 1 s; "Idle" (2 s, looping in the game) moves the body up by 10 at 1 s.
inline const char* const kFishJson = R"({
  "skeleton": {"width": 140, "height": 60},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "x": 10, "y": 20},
    {"name": "tail", "parent": "body", "x": -50, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}
  ],
  "slots": [
    {"name": "tail", "bone": "tail", "attachment": "tail"},
    {"name": "body", "bone": "body", "attachment": "body"}
  ],
  "skins": {"default": {
    "body": {"body": {"region": "body", "x": 0, "y": 0, "rotation": 0, "width": 100, "height": 50}},
    "tail": {"tail": {"region": "tail", "x": -20, "y": 0, "width": 40, "height": 40}}
  }},
  "animations": {
    "Idle": {"duration": 2, "bones": {
      "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 10}, {"time": 2, "x": 0, "y": 0}]}
    }},
    "Swim": {"duration": 1, "bones": {
      "tail": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 30}]},
      "body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 1}]}
    }},
    "Turn": {"duration": 0.5, "bones": {
      "tail": {"rotate": [{"time": 0, "angle": 90}]}
    }}
  }
})";

}  // namespace gdtest
