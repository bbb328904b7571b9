// The pedicure's fish: a small skeleton in our own json + atlas format, read by engine/fx.
//
// "Fish.atlas" is text: first line the page PNG file name, then "size: W,H", then one block per
// region: a line with the region name, then "  xy: X,Y" and "  size: W,H" (pixels, top-left
// origin in the page).
// "Fish.json":
//   {"skeleton":{"width":W,"height":H},
//    "bones":[{"name":"root"},{"name":"body","parent":"root","x":0,"y":0,"rotation":0,"scaleX":1,"scaleY":1},...],
//    "slots":[{"name":"body","bone":"body","attachment":"body"},...]      (draw order = array order)
//    "skins":{"default":{"<slot>":{"<attachment>":{"region":"<atlas
//    region>","x":0,"y":0,"rotation":0,"width":W,"height":H}}}},
//    "animations":{"<name>":{"duration":D,"bones":{"<bone>":{"rotate":[{"time":0,"angle":0},...],
//                  "translate":[{"time":0,"x":0,"y":0},...],"scale":[{"time":0,"x":1,"y":1},...]}}}}}
// Rotation in degrees counter-clockwise, y up, keys interpolated linearly. The unmirrored fish
// faces +x. Animations: "Animation_1_Idle" (gentle swim loop), "Animation_2" (a nibble) and
// "Animation_2_EB" (a nibble with a tilt and a blink).
#include <cstdio>
#include <sstream>

#include "common.h"
#include "fish.h"

namespace assetgen {
namespace {

struct Key {
  double t, a, b;
};

std::string keys(const char* kind, std::initializer_list<Key> ks) {
  std::ostringstream o;
  o << "\"" << kind << "\":[";
  bool first = true;
  for (auto& k : ks) {
    if (!first) o << ",";
    first = false;
    char buf[128];
    if (std::string(kind) == "rotate")
      std::snprintf(buf, sizeof buf, "{\"time\":%g,\"angle\":%g}", k.t, k.a);
    else
      std::snprintf(buf, sizeof buf, "{\"time\":%g,\"x\":%g,\"y\":%g}", k.t, k.a, k.b);
    o << buf;
  }
  o << "]";
  return o.str();
}

std::string fishJson() {
  std::ostringstream j;
  j << "{\"skeleton\":{\"width\":150,\"height\":80},\n\"bones\":[{\"name\":\"root\"},\n"
       "{\"name\":\"body\",\"parent\":\"root\",\"x\":0,\"y\":0,\"rotation\":0,\"scaleX\":1,\"scaleY\":1},\n"
       "{\"name\":\"tail\",\"parent\":\"body\",\"x\":-50,\"y\":0,\"rotation\":0,\"scaleX\":1,\"scaleY\":1},\n"
       "{\"name\":\"fin_top\",\"parent\":\"body\",\"x\":-4,\"y\":30,\"rotation\":0,\"scaleX\":1,\"scaleY\":1},\n"
       "{\"name\":\"fin_bottom\",\"parent\":\"body\",\"x\":-2,\"y\":-26,\"rotation\":0,\"scaleX\":1,\"scaleY\":1},\n"
       "{\"name\":\"eye\",\"parent\":\"body\",\"x\":32,\"y\":8,\"rotation\":0,\"scaleX\":1,\"scaleY\":1}],\n"
       "\"slots\":[{\"name\":\"tail\",\"bone\":\"tail\",\"attachment\":\"tail\"},"
       "{\"name\":\"fin_bottom\",\"bone\":\"fin_bottom\",\"attachment\":\"fin_bottom\"},"
       "{\"name\":\"body\",\"bone\":\"body\",\"attachment\":\"body\"},"
       "{\"name\":\"fin_top\",\"bone\":\"fin_top\",\"attachment\":\"fin_top\"},"
       "{\"name\":\"eye\",\"bone\":\"eye\",\"attachment\":\"eye\"}],\n";
  // Attachment offsets from their bone: the tail hangs left of its joint, the fins point backwards.
  struct Off {
    const char* name;
    double x, y, rot;
  };
  const Off offs[] = {
      {"body", 0, 0, 0}, {"tail", -22, 0, 0}, {"fin_top", -6, 10, 0}, {"fin_bottom", -6, -8, 0}, {"eye", 0, 0, 0}};
  j << "\"skins\":{\"default\":{";
  bool first = true;
  for (auto& o : offs) {
    for (auto& p : kFishParts) {
      if (std::string(p.name) != o.name) continue;
      char buf[256];
      std::snprintf(
          buf, sizeof buf,
          "%s\"%s\":{\"%s\":{\"region\":\"%s\",\"x\":%g,\"y\":%g,\"rotation\":%g,\"width\":%d,\"height\":%d}}",
          first ? "" : ",", p.name, p.name, p.name, o.x, o.y, o.rot, p.w, p.h);
      j << buf;
      first = false;
    }
  }
  j << "}},\n\"animations\":{\n";
  j << "\"Animation_1_Idle\":{\"duration\":1.2,\"bones\":{"
    << "\"tail\":{" << keys("rotate", {{0, 0, 0}, {0.3, 16, 0}, {0.6, 0, 0}, {0.9, -16, 0}, {1.2, 0, 0}}) << "},"
    << "\"body\":{" << keys("translate", {{0, 0, 0}, {0.6, 0, 3}, {1.2, 0, 0}}) << ","
    << keys("rotate", {{0, 0, 0}, {0.3, -2, 0}, {0.9, 2, 0}, {1.2, 0, 0}}) << "},"
    << "\"fin_top\":{" << keys("rotate", {{0, 0, 0}, {0.6, 10, 0}, {1.2, 0, 0}}) << "},"
    << "\"fin_bottom\":{" << keys("rotate", {{0, 0, 0}, {0.6, -12, 0}, {1.2, 0, 0}}) << "}}},\n";
  j << "\"Animation_2\":{\"duration\":0.8,\"bones\":{"
    << "\"body\":{" << keys("translate", {{0, 0, 0}, {0.2, 12, 0}, {0.35, 0, 0}, {0.5, 10, 0}, {0.8, 0, 0}}) << ","
    << keys("scale", {{0, 1, 1}, {0.2, 1.08, 0.94}, {0.35, 1, 1}, {0.5, 1.06, 0.95}, {0.8, 1, 1}}) << "},"
    << "\"tail\":{"
    << keys("rotate", {{0, 0, 0}, {0.1, 25, 0}, {0.2, -25, 0}, {0.3, 20, 0}, {0.4, -20, 0}, {0.6, 10, 0}, {0.8, 0, 0}})
    << "},"
    << "\"fin_bottom\":{" << keys("rotate", {{0, 0, 0}, {0.4, -20, 0}, {0.8, 0, 0}}) << "}}},\n";
  j << "\"Animation_2_EB\":{\"duration\":0.8,\"bones\":{"
    << "\"body\":{" << keys("translate", {{0, 0, 0}, {0.25, 14, -4}, {0.5, 0, 0}, {0.8, 0, 0}}) << ","
    << keys("rotate", {{0, 0, 0}, {0.25, -8, 0}, {0.5, 4, 0}, {0.8, 0, 0}}) << "},"
    << "\"tail\":{"
    << keys("rotate",
            {{0, 0, 0}, {0.1, -30, 0}, {0.2, 30, 0}, {0.3, -25, 0}, {0.45, 25, 0}, {0.6, -10, 0}, {0.8, 0, 0}})
    << "},"
    << "\"eye\":{" << keys("scale", {{0, 1, 1}, {0.3, 1, 1}, {0.35, 1, 0.15}, {0.45, 1, 1}, {0.8, 1, 1}}) << "},"
    << "\"fin_top\":{" << keys("rotate", {{0, 0, 0}, {0.4, 18, 0}, {0.8, 0, 0}}) << "}}}\n";
  j << "}}\n";
  return j.str();
}

std::string fishAtlas(const std::string& page) {
  std::ostringstream a;
  a << page << "\nsize: " << kFishPageW << "," << kFishPageH << "\n";
  for (auto& p : kFishParts)
    a << p.name << "\n  xy: " << p.x << "," << p.y << "\n  size: " << p.w << "," << p.h << "\n";
  return a.str();
}

}  // namespace

bool makeSkeleton(const Entry& e, const std::string& outPath, bool atlas, std::string& err) {
  std::string data = atlas ? fishAtlas(e.params.get("page", "Fish.png")) : fishJson();
  if (!writeFileAtomic(outPath, data)) {
    err = "cannot write";
    return false;
  }
  return true;
}

}  // namespace assetgen
