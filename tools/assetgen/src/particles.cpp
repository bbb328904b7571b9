// Particle definitions: Apple XML property lists with the usual emitter keys. The recipe names
// only what differs from the defaults below; "startColor=r,g,b,a" style keys fill the four
// ...Red/Green/Blue/Alpha entries, "blend" is normal (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) or
// additive (SRC_ALPHA, ONE), and "tex" names the particle texture in the asset folder.
#include <cstdio>
#include <sstream>

#include "common.h"

namespace assetgen {

bool makeParticles(const Entry& e, const std::string& outPath, std::string& err) {
  const Params& p = e.params;
  std::vector<std::pair<std::string, double>> reals = {{"maxParticles", 50},
                                                       {"duration", -1},
                                                       {"emitterType", 0},
                                                       {"angle", 90},
                                                       {"angleVariance", 0},
                                                       {"speed", 100},
                                                       {"speedVariance", 0},
                                                       {"gravityx", 0},
                                                       {"gravityy", 0},
                                                       {"radialAcceleration", 0},
                                                       {"radialAccelVariance", 0},
                                                       {"tangentialAcceleration", 0},
                                                       {"tangentialAccelVariance", 0},
                                                       {"particleLifespan", 1},
                                                       {"particleLifespanVariance", 0},
                                                       {"startParticleSize", 20},
                                                       {"startParticleSizeVariance", 0},
                                                       {"finishParticleSize", 20},
                                                       {"finishParticleSizeVariance", 0},
                                                       {"rotationStart", 0},
                                                       {"rotationStartVariance", 0},
                                                       {"rotationEnd", 0},
                                                       {"rotationEndVariance", 0},
                                                       {"sourcePositionVariancex", 0},
                                                       {"sourcePositionVariancey", 0},
                                                       {"maxRadius", 100},
                                                       {"maxRadiusVariance", 0},
                                                       {"minRadius", 0},
                                                       {"rotatePerSecond", 0},
                                                       {"rotatePerSecondVariance", 0}};
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
       "<plist version=\"1.0\">\n<dict>\n";
  auto real = [&](const std::string& k, double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    x << "\t<key>" << k << "</key>\n\t<real>" << b << "</real>\n";
  };
  for (auto& [k, def] : reals) real(k, p.num(k, def));
  const char* comp[4] = {"Red", "Green", "Blue", "Alpha"};
  for (const char* base : {"startColor", "startColorVariance", "finishColor", "finishColorVariance"}) {
    double v[4] = {1, 1, 1, 1};
    if (std::string(base).find("Variance") != std::string::npos) v[0] = v[1] = v[2] = v[3] = 0;
    std::string s = p.get(base);
    if (!s.empty() && std::sscanf(s.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) != 4) {
      err = std::string("bad colour for ") + base;
      return false;
    }
    std::string b(base);
    for (int i = 0; i < 4; ++i) {
      // startColorVarianceRed, finishColorAlpha, ...
      std::string key =
          b.find("Variance") != std::string::npos ? b.substr(0, b.size() - 8) + "Variance" + comp[i] : b + comp[i];
      real(key, v[i]);
    }
  }
  const bool additive = p.get("blend") == "additive";
  x << "\t<key>blendFuncSource</key>\n\t<integer>770</integer>\n";
  x << "\t<key>blendFuncDestination</key>\n\t<integer>" << (additive ? 1 : 771) << "</integer>\n";
  x << "\t<key>textureFileName</key>\n\t<string>" << p.get("tex", "fx_sparkle.png") << "</string>\n";
  x << "</dict>\n</plist>\n";
  if (!writeFileAtomic(outPath, x.str())) {
    err = "cannot write";
    return false;
  }
  return true;
}

}  // namespace assetgen
