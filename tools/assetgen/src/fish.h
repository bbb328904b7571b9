// The fish's parts on its atlas page, shared by the page painter and the skeleton writer.
#pragma once

namespace assetgen {

struct FishPart {
  const char* name;
  int x, y, w, h;  // region on the page, pixels, top-left origin
};

constexpr int kFishPageW = 256, kFishPageH = 128;
constexpr FishPart kFishParts[] = {
    {"body", 0, 0, 120, 72},         {"tail", 124, 0, 52, 64}, {"fin_top", 180, 0, 46, 30},
    {"fin_bottom", 180, 34, 38, 26}, {"eye", 230, 0, 22, 22},
};

}  // namespace assetgen
