// Backgrounds, title art, story cards and the princess in every view the treatments use.
// Character views are drawn in the scene layer's design units (y up), so the places where
// the game puts foam, drops, hairs, pimples, masks and nails fall on the right body part.
#include <cmath>
#include <string>
#include <vector>

#include "princess.h"

namespace assetgen {
namespace {

constexpr double K = 1.25;  // treatment layers are squeezed to 0.8: stretch round things back

// ---------------------------------------------------------------- backgrounds
void tiles(cairo_t* cr, double x0, double y0, double x1, double y1, double step, Col line) {
  for (double x = x0; x <= x1; x += step) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y1);
  }
  for (double y = y0; y <= y1; y += step) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
  }
  src(cr, line);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void plant(cairo_t* cr, double x, double y, double s) {
  for (int i = -2; i <= 2; ++i) {
    cairo_save(cr);
    cairo_translate(cr, x, y - 40 * s);
    cairo_rotate(cr, i * 0.35);
    ell(cr, 0, -45 * s, 16 * s, 48 * s);
    gradStroke(cr, -95 * s, 0, hexc("#9be36b"), hexc("#3fa34d"), hexc("#2f6b2f"), 3);
    cairo_restore(cr);
  }
  cairo_move_to(cr, x - 36 * s, y - 40 * s);
  cairo_line_to(cr, x + 36 * s, y - 40 * s);
  cairo_line_to(cr, x + 26 * s, y + 20 * s);
  cairo_line_to(cr, x - 26 * s, y + 20 * s);
  cairo_close_path(cr);
  fillStroke(cr, hexc("#ff9ecb"));
}

// A wall shelf with spa things standing on it (tools of the game, drawn in its style).
void shelf(cairo_t* cr, double x, double y, double w, const std::vector<std::string>& items) {
  rrect(cr, x, y, w, 16, 6);
  fillStroke(cr, pal::wood);
  static const Params plain;
  for (size_t i = 0; i < items.size(); ++i)
    drawTool(cr, items[i], x + w * (i + 0.5) / items.size(), y - 28, 50, 54, plain);
}

// A little candle with its flame, standing at (x, y) (the bottom of the candle).
void candle(cairo_t* cr, double x, double y, double s) {
  rrect(cr, x - 0.18 * s, y - 0.6 * s, 0.36 * s, 0.6 * s, 0.06 * s);
  gradStroke(cr, y - 0.6 * s, y, hexc("#fff6e0"), hexc("#ffe0b0"), pal::ink, 2.5);
  dropPath(cr, x, y - 0.82 * s, 0.2 * s, 0.3 * s);
  fillStroke(cr, hexc("#ffb347"), pal::ink, 2);
  dropPath(cr, x, y - 0.76 * s, 0.09 * s, 0.14 * s);
  fillOnly(cr, hexc("#fff3a8"));
}

void floatingBubbles(cairo_t* cr, double w, double h, int n, int seed) {
  Rand r(static_cast<uint32_t>(seed));
  for (int i = 0; i < n; ++i) {
    double x = r.range(0, w), y = r.range(0, h), rr = r.range(8, 28);
    ell(cr, x, y, rr, rr);
    src(cr, {1, 1, 1, 0.35});
    cairo_fill_preserve(cr);
    src(cr, {1, 1, 1, 0.7});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    gloss(cr, x - rr * 0.3, y - rr * 0.3, rr * 0.25, rr * 0.15, 0.8);
  }
}

void room(cairo_t* cr, double w, double h, Col wall, Col floor, double floorY) {
  cairo_rectangle(cr, 0, 0, w, floorY);
  gradStroke(cr, 0, floorY, lighter(wall, 0.45), wall, pal::ink, 0);
  cairo_rectangle(cr, 0, floorY, w, h - floorY);
  gradStroke(cr, floorY, h, lighter(floor, 0.2), darker(floor, 0.1), pal::ink, 0);
  tiles(cr, 0, floorY, w, h, 64, alpha(pal::white, 0.35));
  rrect(cr, -10, floorY - 18, w + 20, 22, 8);
  fillStroke(cr, lighter(floor, 0.5), alpha(pal::ink, 0.6), 3);
}

void background(Pic& pc) {
  cairo_t* cr = pc.cr;
  const std::string th = pc.p().get("theme");
  double w = pc.vw, h = pc.vh;
  if (th == "map") {
    cairo_rectangle(cr, 0, 0, w, h);
    gradStroke(cr, 0, h, hexc("#bdf2a0"), hexc("#7fd36b"), pal::ink, 0);
    Rand r(4);
    for (int i = 0; i < 60; ++i) {  // grass tufts and flowers
      double x = r.range(0, w), y = r.range(0, h);
      if (i % 3 == 0) {
        for (int k = 0; k < 5; ++k) {
          double a = k * 2 * M_PI / 5;
          ell(cr, x + std::cos(a) * 5, y + std::sin(a) * 5, 4, 4);
        }
        fillOnly(cr, i % 2 ? pal::white : hexc("#ffd1e6"));
        ell(cr, x, y, 3, 3);
        fillOnly(cr, pal::yellow);
      } else {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 4, y - 10);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 4, y - 11);
        src(cr, hexc("#4fae4f"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
    }
    // river from the top right down to the waterfall (705, 374 in design units: y 650 here)
    cairo_move_to(cr, 700, -10);
    cairo_curve_to(cr, 620, 200, 760, 400, 705, 640);
    src(cr, hexc("#3f8fc7"));
    cairo_set_line_width(cr, 70);
    cairo_stroke_preserve(cr);
    src(cr, pal::water);
    cairo_set_line_width(cr, 58);
    cairo_stroke(cr);
    ell(cr, 690, 900, 120, 70);
    fillStroke(cr, pal::water, hexc("#3f8fc7"), 5);
    // winding path through the six signs (design y up, so picture y = 1024 - y)
    double pts[][2] = {{300, 1090}, {300, 961}, {356, 707}, {175, 609}, {415, 437}, {95, 248}, {413, 76}, {470, -40}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (int i = 1; i < 8; ++i) {  // a smooth curve through every sign (Catmull-Rom)
      const double* p0 = pts[i > 1 ? i - 2 : 0];
      const double* p1 = pts[i - 1];
      const double* p2 = pts[i];
      const double* p3 = pts[i < 7 ? i + 1 : 7];
      cairo_curve_to(cr, p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6, p2[0] - (p3[0] - p1[0]) / 6,
                     p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1]);
    }
    src(cr, hexc("#c98b4e"));
    cairo_set_line_width(cr, 58);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, hexc("#f6d7a0"));
    cairo_set_line_width(cr, 46);
    double dash[] = {1, 0};
    cairo_set_dash(cr, dash, 0, 0);
    cairo_stroke(cr);
    return;
  }
  if (th == "story") {
    cairo_rectangle(cr, 0, 0, w, h);
    gradStroke(cr, 0, h, hexc("#e9d8ff"), hexc("#c7a8ff"), pal::ink, 0);
    for (int i = 0; i < 8; ++i) {  // wallpaper stars
      for (int j = 0; j < 10; ++j) sparkle(cr, 40 + i * 100 + (j % 2) * 50, 40 + j * 100, 8, alpha(pal::white, 0.5));
    }
    rrect(cr, 0, h * 0.82, w, h * 0.18 + 10, 0);
    gradStroke(cr, h * 0.82, h, hexc("#ffb3cf"), hexc("#ff8fb8"), pal::ink, 0);
    for (int sd = 0; sd < 2; ++sd) {  // curtains
      double x = sd ? w - 110 : 0;
      cairo_move_to(cr, x, 0);
      cairo_line_to(cr, x + 110, 0);
      cairo_curve_to(cr, x + (sd ? 0 : 110) + (sd ? 40 : -40), h * 0.4, x + (sd ? 30 : 80), h * 0.6, x + (sd ? 0 : 110),
                     h * 0.8);
      cairo_line_to(cr, x + (sd ? 110 : 0), h * 0.8);
      cairo_close_path(cr);
      gradStroke(cr, 0, h * 0.8, hexc("#ff7bac"), hexc("#d94f86"));
    }
    rrect(cr, -10, -10, w + 20, 60, 10);
    fillStroke(cr, hexc("#ffd166"));
    return;
  }
  if (th == "bath") {
    room(cr, w, h, hexc("#ffc2dc"), hexc("#bfe6ff"), h * 0.72);
    tiles(cr, 0, h * 0.35, w, h * 0.7, 48, alpha(pal::white, 0.45));
    for (int i = 0; i < 3; ++i) {  // towels hanging on a rail
      double x = w * 0.58 + i * 70;
      rrect(cr, x, h * 0.36, 56, 120, 12);
      gradStroke(cr, h * 0.36, h * 0.36 + 120, lighter(i == 1 ? pal::sky : pal::pink, 0.5),
                 i == 1 ? pal::sky : pal::pink);
      rrect(cr, x, h * 0.36 + 84, 56, 12, 4);
      fillOnly(cr, alpha(pal::white, 0.7));
    }
    rrect(cr, w * 0.54, h * 0.35, w * 0.42, 12, 6);
    fillStroke(cr, pal::yellow);
    shelf(cr, w * 0.06, h * 0.5, w * 0.3, {"facewash", "soap", "sponge"});
    floatingBubbles(cr, w, h, 30, 11);
    return;
  }
  struct Theme {
    const char* name;
    const char* wall;
    const char* floor;
  } themes[] = {{"spa_pink", "#ffd0e4", "#ffe7b8"},
                {"massage", "#ffe0c8", "#e9c49a"},
                {"spa_face", "#cdf5e4", "#ffd0e4"},
                {"pedicure", "#d9f3ff", "#ffd0e4"},
                {"manicure", "#eadcff", "#ffe7b8"}};
  Theme t = themes[0];
  for (auto& x : themes)
    if (th == x.name) t = x;
  room(cr, w, h, hexc(t.wall), hexc(t.floor), h * 0.78);
  tiles(cr, 0, h * 0.45, w, h * 0.76, 56, alpha(pal::white, 0.4));
  rrect(cr, -10, h * 0.44, w + 20, 14, 6);
  fillStroke(cr, pal::white, alpha(pal::ink, 0.5), 3);
  if (th == "spa_face") {  // mirror with bulbs behind the princess
    ell(cr, w / 2, h * 0.3, w * 0.36, h * 0.24);
    gradStroke(cr, h * 0.06, h * 0.54, hexc("#f6fdff"), hexc("#c8ecff"), pal::woodDark, 10);
    for (int i = 0; i < 12; ++i) {
      double a = M_PI + i * M_PI / 11;
      ell(cr, w / 2 + std::cos(a) * w * 0.36, h * 0.3 + std::sin(a) * h * 0.24, 12, 12);
      fillStroke(cr, hexc("#fff3a8"), pal::ink, 2.5);
    }
  }
  if (th == "massage") {
    for (int i = 0; i < 3; ++i) candle(cr, w * 0.08 + i * 34, h * 0.4 + 20, 40);
    bubbleCluster(cr, w * 0.92, h * 0.4, 26, 9);
  }
  shelf(cr, w * 0.06, h * 0.2, w * 0.26,
        th == "manicure" ? std::vector<std::string>{"polish", "tube_pink", "facewash"}
                         : std::vector<std::string>{"facewash", "soap", "perfume"});
  shelf(cr, w * 0.68, h * 0.2, w * 0.26,
        th == "pedicure" ? std::vector<std::string>{"polish", "sponge", "oil"}
                         : std::vector<std::string>{"tube_white", "sponge", "perfume"});
  plant(cr, w * 0.08, h * 0.74, 1.0);
  plant(cr, w * 0.92, h * 0.74, 1.0);
  floatingBubbles(cr, w, h * 0.7, 14, static_cast<int>(fnv1a(th) % 100));
}

void splash(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  cairo_rectangle(cr, 0, 0, w, h);
  gradStroke(cr, 0, h, hexc("#ffe3f1"), hexc("#c9a8ff"), pal::ink, 0);
  Rand r(8);
  for (int i = 0; i < 40; ++i)
    sparkle(cr, r.range(0, w), r.range(0, h), r.range(6, 18), alpha(pal::white, r.range(0.4, 0.9)));
  double cx = w / 2, cy = h * 0.36, R = std::min(w, h) * 0.26;
  ell(cr, cx, cy, R, R);
  gradStroke(cr, cy - R, cy + R, pal::white, hexc("#ffd6ea"), pal::pinkDark, 8);
  crown(cr, cx, cy - R * 0.25, R * 0.9);
  text(cr, "Glimmerdale", cx, cy + R * 0.45, R * 1.7, R * 0.32, pal::pink, pal::white, 6);
  // Below the play button, which sits over the lower third of the picture.
  text(cr, pc.p().get("label"), cx, h * 0.94, w * 0.8, R * 0.14, pal::purple, pal::white, 4);
}

// The princess's head placed in a y-down picture: centre (x, y), face half-width r.
void headAt(cairo_t* cr, double x, double y, double r, bool closed, bool towel);

}  // namespace

// One level's body part as an emblem in the princess's own skin, outline and nail colours,
// centred at (cx, cy) in a y-down picture and about `s` across: a leg with its foot, her back
// with the hair up, her face under a towel, a foot, a hand, a raised arm.
void bodyPart(cairo_t* cr, const std::string& part, double cx, double cy, double s) {
  const double u = s / 2;  // the drawing's unit: half the emblem
  const Col nail = hexc("#ff5fa2");
  auto limb = [&](double lw) {  // stroke the current path as a limb: outline, then skin
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    src(cr, pal::ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke_preserve(cr);
    src(cr, pal::skin);
    cairo_set_line_width(cr, lw - 2 * std::max(2.5, u * 0.06));
    cairo_stroke(cr);
  };
  const double lw = std::max(2.5, u * 0.06);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (part == "leg") {  // thigh at the top, knee, calf, and the foot stepping to the right
    cairo_move_to(cr, -0.30 * u, -0.95 * u);
    cairo_curve_to(cr, -0.38 * u, -0.45 * u, -0.42 * u, -0.05 * u, -0.30 * u, 0.25 * u);
    cairo_curve_to(cr, -0.22 * u, 0.45 * u, -0.26 * u, 0.62 * u, -0.24 * u, 0.78 * u);
    cairo_curve_to(cr, -0.24 * u, 0.92 * u, -0.10 * u, 0.95 * u, 0.10 * u, 0.93 * u);
    cairo_curve_to(cr, 0.40 * u, 0.92 * u, 0.62 * u, 0.90 * u, 0.66 * u, 0.80 * u);
    cairo_curve_to(cr, 0.66 * u, 0.70 * u, 0.40 * u, 0.66 * u, 0.14 * u, 0.56 * u);
    cairo_curve_to(cr, 0.02 * u, 0.40 * u, 0.10 * u, 0.10 * u, 0.12 * u, -0.20 * u);
    cairo_curve_to(cr, 0.16 * u, -0.50 * u, 0.12 * u, -0.80 * u, 0.14 * u, -0.95 * u);
    cairo_close_path(cr);
    gradStroke(cr, -u, u, pal::skinLight, pal::skin, pal::ink, lw);
    ell(cr, 0.56 * u, 0.78 * u, 0.08 * u, 0.06 * u);
    fillStroke(cr, nail, pal::ink, lw * 0.6);
  } else if (part == "back") {  // seen from behind: shoulders, the hair up in a bun, a towel
    cairo_move_to(cr, -0.80 * u, 0.95 * u);
    cairo_curve_to(cr, -0.85 * u, 0.30 * u, -0.70 * u, -0.05 * u, -0.25 * u, -0.15 * u);
    cairo_line_to(cr, 0.25 * u, -0.15 * u);
    cairo_curve_to(cr, 0.70 * u, -0.05 * u, 0.85 * u, 0.30 * u, 0.80 * u, 0.95 * u);
    cairo_close_path(cr);
    gradStroke(cr, -0.15 * u, u, pal::skinLight, pal::skin, pal::ink, lw);
    cairo_move_to(cr, 0, 0.05 * u);  // the line of the spine
    cairo_curve_to(cr, 0.04 * u, 0.35 * u, -0.04 * u, 0.55 * u, 0, 0.75 * u);
    src(cr, pal::skinShade);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    rrect(cr, -0.86 * u, 0.62 * u, 1.72 * u, 0.36 * u, 0.12 * u);  // towel
    fillStroke(cr, pal::towel, pal::ink, lw);
    ell(cr, 0, -0.45 * u, 0.36 * u, 0.36 * u);  // the back of the head
    gradStroke(cr, -0.8 * u, -0.1 * u, pal::hair, pal::hairShade, pal::ink, lw);
    ell(cr, 0, -0.82 * u, 0.2 * u, 0.16 * u);  // the bun
    gradStroke(cr, -u, -0.66 * u, pal::hair, pal::hairShade, pal::ink, lw);
  } else if (part == "face") {  // her face under the spa towel, eyes closed in bliss
    headAt(cr, 0, 0.05 * u, 0.62 * u, true, true);
  } else if (part == "foot") {  // a foot from above, five toes with painted nails
    ell(cr, 0.02 * u, 0.25 * u, 0.40 * u, 0.68 * u);
    gradStroke(cr, -0.5 * u, u, pal::skinLight, pal::skin, pal::ink, lw);
    const double toes[5][3] = {
        {-0.26, -0.50, 0.15}, {-0.02, -0.58, 0.12}, {0.18, -0.54, 0.11}, {0.34, -0.45, 0.10}, {0.46, -0.32, 0.09}};
    for (const auto& t : toes) {
      ell(cr, t[0] * u, t[1] * u, t[2] * u, t[2] * u * 1.15);
      fillStroke(cr, pal::skin, pal::ink, lw);
      ell(cr, t[0] * u, (t[1] - t[2] * 0.35) * u, t[2] * u * 0.55, t[2] * u * 0.45);
      fillStroke(cr, nail, pal::ink, lw * 0.5);
    }
  } else if (part == "hand") {  // an open hand, fingers up, nails painted
    const double fingers[4][3] = {{-0.36, -0.55, 0.13}, {-0.12, -0.70, 0.13}, {0.12, -0.66, 0.13}, {0.34, -0.50, 0.12}};
    for (const auto& f : fingers) {
      cairo_move_to(cr, f[0] * u, 0);
      cairo_line_to(cr, f[0] * u, f[1] * u);
      limb(f[2] * 2 * u);
      ell(cr, f[0] * u, (f[1] - 0.02) * u, f[2] * u * 0.6, f[2] * u * 0.7);
      fillStroke(cr, nail, pal::ink, lw * 0.5);
    }
    cairo_move_to(cr, -0.40 * u, 0.25 * u);  // thumb
    cairo_line_to(cr, -0.66 * u, -0.05 * u);
    limb(0.26 * u);
    rrect(cr, -0.50 * u, -0.20 * u, 0.98 * u, 0.80 * u, 0.32 * u);  // palm
    gradStroke(cr, -0.2 * u, 0.6 * u, pal::skinLight, pal::skin, pal::ink, lw);
    rrect(cr, -0.42 * u, 0.58 * u, 0.82 * u, 0.36 * u, 0.1 * u);  // wrist
    fillStroke(cr, pal::skin, pal::ink, lw);
  } else if (part == "arm") {                // an arm raised high, the underarm clean and sparkling
    cairo_move_to(cr, -0.45 * u, 0.95 * u);  // shoulder at the bottom left
    cairo_curve_to(cr, -0.35 * u, 0.40 * u, -0.05 * u, 0.05 * u, 0.15 * u, -0.20 * u);
    cairo_line_to(cr, 0.00 * u, -0.72 * u);  // forearm up to the hand
    limb(0.42 * u);
    ell(cr, -0.02 * u, -0.80 * u, 0.17 * u, 0.15 * u);
    fillStroke(cr, pal::skin, pal::ink, lw);
    sparkle(cr, -0.45 * u, 0.05 * u, 0.22 * u, pal::yellow);
    sparkle(cr, -0.62 * u, -0.35 * u, 0.13 * u, pal::yellow);
  }
  cairo_restore(cr);
}

namespace {

void storyCard(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  double w = pc.vw, h = pc.vh;
  Col c = hexc(p.get("color", "#ffb3d1"));
  rrect(cr, 10, 40, w - 20, h - 50, 40);
  gradStroke(cr, 40, h, pal::white, lighter(c, 0.5), pal::ink, 5);
  rrect(cr, 26, 56, w - 52, h - 82, 30);
  src(cr, c);
  cairo_set_line_width(cr, 6);
  double dash[] = {16, 10};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  rrect(cr, 50, 10, w - 100, 80, 30);  // title ribbon
  gradStroke(cr, 10, 90, lighter(pal::pink, 0.3), pal::pink);
  text(cr, p.get("text"), w / 2, 50, w - 140, 34, pal::white, pal::ink, 4);
  // The princess and the part of her this level looks after, side by side on a soft oval.
  ell(cr, w / 2, h * 0.47, w * 0.40, h * 0.22);
  fillStroke(cr, lighter(c, 0.3), pal::ink, 4);
  headAt(cr, w * 0.30, h * 0.46, w * 0.13, false, false);
  bodyPart(cr, p.get("part"), w * 0.67, h * 0.47, h * 0.34);
  std::string row = p.get("row");
  std::vector<std::string> items;
  for (size_t a = 0; a <= row.size();) {
    size_t b = row.find(',', a);
    if (b == std::string::npos) b = row.size();
    if (b > a) items.push_back(row.substr(a, b - a));
    a = b + 1;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    double x = w * (i + 1) / (items.size() + 1), y = h * 0.83;
    ell(cr, x, y, 44, 44);
    fillStroke(cr, pal::white, pal::ink, 3);
    drawTool(cr, items[i], x, y, 64, 64, p);
  }
  sparkle(cr, w * 0.2, h * 0.3, 16, pal::yellow);
  sparkle(cr, w * 0.8, h * 0.6, 14, pal::yellow);
}

// The princess's head placed in a y-down picture: centre (x, y), face half-width r.
void headAt(cairo_t* cr, double x, double y, double r, bool closed, bool towel) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, r / 180, -r / 180 * 0.8);
  cairo_translate(cr, -385, -458);
  FaceGeom g;
  drawHead(cr, g, closed, towel);
  cairo_restore(cr);
}

void storyChar(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  bool closed = pc.p().has("blink");
  // dress
  cairo_move_to(cr, w * 0.38, h * 0.36);
  cairo_line_to(cr, w * 0.62, h * 0.36);
  cairo_curve_to(cr, w * 0.7, h * 0.6, w * 0.95, h * 0.85, w * 0.92, h - 6);
  cairo_line_to(cr, w * 0.08, h - 6);
  cairo_curve_to(cr, w * 0.05, h * 0.85, w * 0.3, h * 0.6, w * 0.38, h * 0.36);
  cairo_close_path(cr);
  gradStroke(cr, h * 0.36, h, lighter(pal::pink, 0.4), pal::pink);
  for (int i = 0; i < 5; ++i) sparkle(cr, w * (0.25 + i * 0.12), h * (0.78 + (i % 2) * 0.08), 9, pal::white);
  for (int sd = -1; sd <= 1; sd += 2) {  // arms resting at her sides, hands on the skirt
    cairo_move_to(cr, w / 2 + sd * w * 0.13, h * 0.39);
    cairo_curve_to(cr, w / 2 + sd * w * 0.24, h * 0.44, w / 2 + sd * w * 0.27, h * 0.52, w / 2 + sd * w * 0.25,
                   h * 0.6);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 30);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, pal::skin);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    ell(cr, w / 2 + sd * w * 0.25, h * 0.61, 15, 13);
    fillStroke(cr, pal::skin);
    ell(cr, w / 2 + sd * w * 0.13, h * 0.4, 26, 20);  // puff sleeves
    fillStroke(cr, lighter(pal::pink, 0.3));
  }
  cairo_move_to(cr, w * 0.36, h * 0.5);  // a bow at the waist
  cairo_line_to(cr, w * 0.64, h * 0.5);
  src(cr, pal::purple);
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  heartPath(cr, w / 2, h * 0.5, 14);
  fillStroke(cr, pal::purple, pal::ink, 3);
  rrect(cr, w * 0.44, h * 0.3, w * 0.12, h * 0.08, 8);
  fillStroke(cr, pal::skin);
  headAt(cr, w / 2, h * 0.23, w * 0.25, closed, false);
}

void mainChar(Pic& pc) {
  cairo_t* cr = pc.cr;
  const std::string part = pc.p().get("part");
  double w = pc.vw, h = pc.vh;
  if (part == "shower") {
    cairo_move_to(cr, w * 0.5, h + 10);
    cairo_curve_to(cr, w * 0.3, h * 0.7, w * 0.7, h * 0.4, w * 0.45, h * 0.2);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 26);
    cairo_stroke_preserve(cr);
    src(cr, hexc("#cfdceb"));
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, w * 0.48, h * 0.14);
    cairo_rotate(cr, 0.7);
    ell(cr, 0, 0, 60, 44);
    gradStroke(cr, -44, 44, pal::white, hexc("#b9cde3"));
    ell(cr, 0, -8, 42, 26);
    fillStroke(cr, hexc("#e9f2fb"), pal::ink, 3);
    cairo_restore(cr);
    Rand r(2);
    for (int i = 0; i < 14; ++i) {
      double t = r.next();
      dropPath(cr, w * (0.6 + 0.35 * t) + r.range(-10, 10), h * (0.1 - 0.08 * t) + r.range(-30, 30), 10, 16);
      fillOnly(cr, alpha(pal::water, 0.9));
    }
    return;
  }
  const double hx = 370, hy = 167, R = 92;
  if (part == "hair") {
    // the hair sprite sits at (+70, +56.8) from the character's centre: shift into its own space
    cairo_translate(cr, w / 2 - hx, h / 2 - hy);
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_scale(cr, R / 180, -R / 180 * 0.8);
    cairo_translate(cr, -385, -458);
    double x = 385, y = 458;
    cairo_new_path(cr);
    cairo_move_to(cr, x - 190, y + 40);
    cairo_curve_to(cr, x - 200, y + 260, x + 200, y + 260, x + 190, y + 40);
    cairo_curve_to(cr, x + 150, y + 150, x + 60, y + 160, x + 10, y + 130);
    cairo_curve_to(cr, x - 40, y + 175, x - 150, y + 160, x - 190, y + 40);
    cairo_close_path(cr);
    gradStroke(cr, y + 250, y + 40, pal::hair, pal::hairShade);
    drawTiara(cr, x, y + 210, 1.0);
    cairo_restore(cr);
    bubbleCluster(cr, hx + 60, hy - 95, 42, 4);
    bubbleCluster(cr, hx - 70, hy - 90, 34, 6);
    return;
  }
  bool closed = pc.p().has("blink");
  // hair behind, shoulders, head
  ell(cr, hx, hy + 40, R * 1.3, R * 1.2);
  gradStroke(cr, hy - 60, hy + 150, pal::hair, pal::hairShade);
  ell(cr, hx, hy + 140, R * 1.25, R * 0.62);  // shoulders above the water
  gradStroke(cr, hy + 85, hy + 200, pal::skin, pal::skinShade);
  cairo_save(cr);
  cairo_translate(cr, hx, hy);
  cairo_scale(cr, R / 180, -R / 180 * 0.8);
  cairo_translate(cr, -385, -458);
  FaceGeom g;
  for (int sd = -1; sd <= 1; sd += 2) {
    drawEyeWhite(cr, g, sd);
    drawLens(cr, g, sd, 6, -4);
  }
  drawFaceSkin(cr, g);
  if (closed)
    drawClosedEyes(cr, g);
  else {
    drawLiner(cr, g);
    drawLashes(cr, g);
  }
  drawBrows(cr, g);
  drawLips(cr, g);
  cairo_restore(cr);
  // the tub
  cairo_move_to(cr, 20, h * 0.7);
  cairo_curve_to(cr, 30, h - 10, w - 30, h - 10, w - 20, h * 0.7);
  cairo_close_path(cr);
  gradStroke(cr, h * 0.7, h, pal::white, hexc("#ffc2dc"), pal::ink, 5);
  rrect(cr, 10, h * 0.66, w - 20, 34, 17);
  fillStroke(cr, hexc("#fff6fa"), pal::ink, 5);
  for (int i = 0; i < 7; ++i) bubbleCluster(cr, 70 + i * 78, h * 0.65 - (i % 2) * 12, i == 3 ? 30 : 40, i);
  rubberDuck(cr, 90, h * 0.57, 64);
  for (int sd = -1; sd <= 1; sd += 2) {  // tub feet
    ell(cr, w / 2 + sd * w * 0.33, h - 16, 26, 14);
    fillStroke(cr, pal::yellow);
  }
}

// ---------------------------------------------------------------- face close-up
bool faceView(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Entry& e = pc.e;
  const std::string part = pc.p().get("part");
  const int side = pc.p().get("side") == "R" ? 1 : -1;
  FaceGeom g;
  if (part == "body") {
    designSpace(cr, e, 389, 248);
    drawHairBack(cr, g);
    // neck and shoulders
    cairo_move_to(cr, 330, 330);
    cairo_line_to(cr, 330, 150);
    cairo_line_to(cr, 440, 150);
    cairo_line_to(cr, 440, 330);
    cairo_close_path(cr);
    fillStroke(cr, pal::skinShade);
    cairo_new_path(cr);
    cairo_move_to(cr, 10, -260);
    cairo_curve_to(cr, 20, 60, 120, 150, 330, 175);
    cairo_line_to(cr, 440, 175);
    cairo_curve_to(cr, 650, 150, 750, 60, 765, -260);
    cairo_close_path(cr);
    gradStroke(cr, 175, -260, pal::skin, pal::skinShade);
    cairo_move_to(cr, 300, 175);  // collarbones
    cairo_curve_to(cr, 330, 150, 360, 145, 385, 150);
    cairo_curve_to(cr, 410, 145, 440, 150, 470, 175);
    src(cr, alpha(pal::skinShade, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // the bath towel around her
    cairo_new_path(cr);
    cairo_move_to(cr, 30, -260);
    cairo_curve_to(cr, 40, -40, 120, 40, 200, 40);
    cairo_curve_to(cr, 320, 0, 450, 0, 570, 40);
    cairo_curve_to(cr, 650, 40, 730, -40, 745, -260);
    cairo_close_path(cr);
    gradStroke(cr, 40, -260, pal::towel, hexc("#ffd6e6"));
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 60 + i * 10, -60 - i * 50);
      cairo_curve_to(cr, 250, -20 - i * 50, 520, -20 - i * 50, 715 - i * 10, -60 - i * 50);
      src(cr, pal::towelStripe);
      cairo_set_line_width(cr, 14);
      cairo_stroke(cr);
    }
    drawFaceSkin(cr, g);
    cutEyeHoles(cr, g);
    return true;
  }
  if (part == "facecopy") {
    designSpace(cr, e, 384.05, 531.96, 0.5, 0.5, 1.01, 1);
    cairo_push_group(cr);
    drawFaceSkin(cr, g);
    cairo_pop_group_to_source(cr);
    cairo_save(cr);  // only the face itself: the ears stay on the body
    facePath(cr, g);
    cairo_clip(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
  }
  if (part == "towel") {
    designSpace(cr, e, 381.03, 714.73);
    drawHeadTowel(cr, g);
    return true;
  }
  if (part == "white") {
    designSpace(cr, e, side < 0 ? 293 : 478, 508);
    drawEyeWhite(cr, g, side);
    return true;
  }
  if (part == "lens") {
    double px = side < 0 ? 288 : 477, py = side < 0 ? 510 : 508;
    designSpace(cr, e, px, py);
    drawLens(cr, g, side, px - g.ex(side), py - g.ey());
    return true;
  }
  if (part == "lash") {
    designSpace(cr, e, 385.03, 516.97);
    drawLashes(cr, g);
    return true;
  }
  if (part == "liner") {
    designSpace(cr, e, 384.05, 508.97);
    drawLiner(cr, g);
    return true;
  }
  if (part == "closed") {
    designSpace(cr, e, 384.05, 512);
    drawClosedEyes(cr, g);
    return true;
  }
  if (part == "lips") {
    designSpace(cr, e, 389, 347);
    drawLips(cr, g);
    return true;
  }
  if (part == "brows") {
    designSpace(cr, e, 381, 568);
    drawBrows(cr, g);
    return true;
  }
  if (part == "mask") {
    bool yellow = e.name.find("Yeallow") != std::string::npos;
    designSpace(cr, e, 383.08, yellow ? 464.02 : 478.07);
    drawFaceMask(cr, g, hexc(pc.p().get("color", "#8fd66b")));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- leg close-up
// The leg runs diagonally: foot at the lower left, knee off the top right.
struct Pt {
  double x, y;
};
const Pt kLegAxis[] = {{380, 225}, {520, 490}, {660, 760}, {730, 1200}};
const double kLegR[] = {172, 188, 200, 205};

void legPath(cairo_t* cr) {
  std::vector<Pt> left, right;
  for (int i = 0; i < 4; ++i) {
    Pt a = kLegAxis[i > 0 ? i - 1 : 0], b = kLegAxis[i < 3 ? i + 1 : 3];
    double dx = b.x - a.x, dy = b.y - a.y, L = std::hypot(dx, dy);
    double nx = -dy / L, ny = dx / L;
    left.push_back({kLegAxis[i].x + nx * kLegR[i], kLegAxis[i].y + ny * kLegR[i]});
    right.push_back({kLegAxis[i].x - nx * kLegR[i], kLegAxis[i].y - ny * kLegR[i]});
  }
  cairo_new_sub_path(cr);
  cairo_move_to(cr, right[0].x, right[0].y);
  cairo_curve_to(cr, right[1].x, right[1].y - 20, right[1].x + 10, right[1].y, right[2].x, right[2].y);
  cairo_line_to(cr, right[3].x, right[3].y);
  cairo_line_to(cr, left[3].x, left[3].y);
  cairo_curve_to(cr, left[3].x - 30, left[3].y - 150, left[2].x - 40, left[2].y + 60, left[2].x - 30, left[2].y - 20);
  cairo_curve_to(cr, left[1].x - 40, left[1].y + 60, left[1].x + 10, left[1].y - 40, left[0].x, left[0].y);
  // heel and foot towards the lower left
  cairo_curve_to(cr, 150, 330, 60, 230, 80, 160);
  cairo_curve_to(cr, 100, 90, 200, 80, 300, 70);
  cairo_curve_to(cr, 420, 60, right[0].x + 30, right[0].y - 60, right[0].x, right[0].y);
  cairo_close_path(cr);
}

bool legView(Pic& pc) {
  cairo_t* cr = pc.cr;
  const std::string part = pc.p().get("part");
  if (part == "leg") {
    designSpace(cr, pc.e, 423, 445);
    legPath(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(250, 600, 600, 400);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.35, pal::skin.r, pal::skin.g, pal::skin.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.6, pal::skinLight.r, pal::skinLight.g, pal::skinLight.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    src(cr, pal::ink);
    cairo_set_line_width(cr, kLine + 1);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {  // toes with pink polish
      double x = 90 + i * 8, y = 110 + i * 42;
      ell(cr, x - 8, y - 10, 26, 22 * K);
      fillStroke(cr, pal::skin);
      ell(cr, x - 18, y - 12, 10, 9 * K);
      fillOnly(cr, pal::pink);
    }
    cairo_move_to(cr, 560, 930);  // a soft knee line
    cairo_curve_to(cr, 620, 960, 700, 960, 760, 930);
    src(cr, alpha(pal::skinShade, 0.8));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    return true;
  }
  if (part == "mask") {
    designSpace(cr, pc.e, 460, 458);
    cairo_save(cr);
    legPath(cr);
    cairo_clip(cr);
    // a wavy patch of mask over the part of the leg that gets painted
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 96; ++i) {
      double a = i * 2 * M_PI / 96, k = 1 + 0.05 * std::sin(a * 11);
      double cx = 462, cy = 462, rx = 276 * k, ry = 340 * k;
      double x = cx + rx * std::copysign(std::pow(std::fabs(std::cos(a)), 0.6), std::cos(a));
      double y = cy + ry * std::copysign(std::pow(std::fabs(std::sin(a)), 0.6), std::sin(a));
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    Col c = hexc("#9fe8c0");
    gradStroke(cr, 120, 800, lighter(c, 0.3), c, darker(c, 0.25), 4);
    Rand r(3);
    for (int i = 0; i < 70; ++i) {
      ell(cr, r.range(180, 740), r.range(170, 790), r.range(4, 9), r.range(4, 9) * K);
      fillOnly(cr, alpha(darker(c, 0.2), 0.5));
    }
    cairo_restore(cr);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- back (lying on her tummy)
void backTorsoPath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 230, 690);
  cairo_curve_to(cr, 170, 660, 190, 520, 225, 420);
  cairo_curve_to(cr, 255, 330, 250, 260, 235, 150);
  cairo_line_to(cr, 530, 150);
  cairo_curve_to(cr, 515, 260, 510, 330, 540, 420);
  cairo_curve_to(cr, 575, 520, 595, 660, 535, 690);
  cairo_curve_to(cr, 450, 720, 320, 720, 230, 690);
  cairo_close_path(cr);
}

bool backView(Pic& pc) {
  cairo_t* cr = pc.cr;
  const std::string part = pc.p().get("part");
  if (part == "eye" || part == "eyeclosed") {
    designSpace(cr, pc.e, 471, 809);
    double cx = 471, cy = 809;
    if (part == "eye") {
      ell(cr, cx, cy, 22, 14 * K);
      fillStroke(cr, pal::white, hexc("#3a2333"), 3);
      ell(cr, cx + 6, cy, 10, 10 * K);
      fillOnly(cr, pal::iris);
      ell(cr, cx + 6, cy, 5, 5 * K);
      fillOnly(cr, hexc("#24163f"));
      ell(cr, cx + 3, cy + 4, 2.5, 2.5 * K);
      fillOnly(cr, pal::white);
    } else {
      ell(cr, cx, cy, 23, 15 * K);
      fillOnly(cr, pal::skin);
      cairo_move_to(cr, cx - 22, cy);
      cairo_curve_to(cr, cx - 10, cy - 12, cx + 10, cy - 12, cx + 22, cy);
      src(cr, hexc("#3a2333"));
      cairo_set_line_width(cr, 3.5);
      cairo_stroke(cr);
    }
    cairo_move_to(cr, cx + 18, cy + 10);  // lashes
    cairo_line_to(cr, cx + 28, cy + 20);
    cairo_move_to(cr, cx + 10, cy + 15);
    cairo_line_to(cr, cx + 16, cy + 26);
    src(cr, hexc("#3a2333"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return true;
  }
  if (part == "dirt") {
    designSpace(cr, pc.e, 375, 513);
    cairo_save(cr);
    backTorsoPath(cr);
    cairo_clip(cr);
    Rand r(12);
    for (int i = 0; i < 18; ++i) {
      double x = r.range(230, 530), y = r.range(300, 700), rr = r.range(25, 50);
      ell(cr, x, y, rr, rr * 0.8);
      fillOnly(cr, alpha(hexc("#b58b5e"), 0.18));
    }
    for (int i = 0; i < 80; ++i) {
      ell(cr, r.range(220, 540), r.range(290, 720), r.range(2, 5), r.range(2, 5));
      fillOnly(cr, alpha(hexc("#7a5a3c"), 0.6));
    }
    cairo_restore(cr);
    return true;
  }
  if (part != "body") return false;
  designSpace(cr, pc.e, 403, 480);
  rrect(cr, 90, -20, 600, 990, 60);  // massage bed with a fluffy cover
  gradStroke(cr, 970, -20, hexc("#ffffff"), hexc("#ffd6e6"), pal::ink, 5);
  for (int sd = -1; sd <= 1; sd += 2) {  // arms folded under her chin
    cairo_move_to(cr, 383 + sd * 140, 655);
    cairo_curve_to(cr, 383 + sd * 230, 700, 383 + sd * 250, 760, 383 + sd * 200, 790);
    cairo_line_to(cr, 383 + sd * 40, 770);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 74);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, pal::skin);
    cairo_set_line_width(cr, 66);
    cairo_stroke(cr);
  }
  backTorsoPath(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(200, 0, 570, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.3, pal::skin.r, pal::skin.g, pal::skin.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.5, pal::skinLight.r, pal::skinLight.g, pal::skinLight.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.7, pal::skin.r, pal::skin.g, pal::skin.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  src(cr, pal::ink);
  cairo_set_line_width(cr, kLine + 1);
  cairo_stroke(cr);
  cairo_move_to(cr, 372, 650);  // spine
  cairo_curve_to(cr, 378, 500, 382, 380, 390, 230);
  src(cr, alpha(pal::skinShade, 0.9));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  for (int sd = -1; sd <= 1; sd += 2) {  // shoulder blades
    cairo_move_to(cr, 380 + sd * 60, 640);
    cairo_curve_to(cr, 380 + sd * 130, 620, 380 + sd * 130, 560, 380 + sd * 80, 540);
    cairo_stroke(cr);
  }
  // towel over the hips
  cairo_move_to(cr, 200, 260);
  cairo_curve_to(cr, 300, 290, 460, 290, 565, 260);
  cairo_line_to(cr, 600, -30);
  cairo_line_to(cr, 165, -30);
  cairo_close_path(cr);
  gradStroke(cr, 290, -30, hexc("#ffb3cf"), hexc("#ff8fb8"));
  for (int i = 0; i < 2; ++i) {
    cairo_move_to(cr, 190, 200 - i * 50);
    cairo_curve_to(cr, 300, 225 - i * 50, 460, 225 - i * 50, 575, 200 - i * 50);
    src(cr, alpha(pal::white, 0.7));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  }
  // head seen from behind, turned right so one eye shows
  ell(cr, 385, 818, 104, 92 * K);  // hair
  gradStroke(cr, 930, 700, pal::hair, pal::hairShade);
  ell(cr, 350, 905, 56, 46 * K);  // bun
  gradStroke(cr, 960, 850, pal::hair, pal::hairShade);
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, 310 + i * 28, 730);
    cairo_curve_to(cr, 300 + i * 28, 800, 320 + i * 28, 860, 330 + i * 26, 890);
    src(cr, alpha(pal::hairShade, 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  ell(cr, 476, 796, 54, 60 * K);  // her cheek and profile, over the hair
  fillStroke(cr, pal::skin);
  ell(cr, 488, 770, 20, 11 * K);
  fillOnly(cr, alpha(pal::blush, 0.5));
  cairo_move_to(cr, 430, 860);  // fringe over the forehead
  cairo_curve_to(cr, 470, 880, 515, 870, 530, 830);
  cairo_curve_to(cr, 500, 850, 460, 850, 430, 830);
  cairo_close_path(cr);
  fillStroke(cr, pal::hair);
  cairo_save(cr);
  cairo_translate(cr, 395, 930);
  cairo_scale(cr, 0.5, 0.5);
  drawTiara(cr, 0, 0, 1);
  cairo_restore(cr);
  return true;
}

// ---------------------------------------------------------------- feet from above
struct Toe {
  double x, y, r;
};
// Left foot's toes (nail at the tip); the right foot is the mirror image about x = 383.
const Toe kToes[] = {{318, 272, 38}, {240, 262, 25}, {198, 302, 23}, {152, 316, 21}, {116, 372, 19}};

void footPath(cairo_t* cr, int side) {
  auto X = [&](double x) { return side < 0 ? x : 766 - x; };
  cairo_new_sub_path(cr);
  cairo_move_to(cr, X(120), 1300);
  cairo_curve_to(cr, X(110), 900, X(85), 700, X(80), 540);
  cairo_curve_to(cr, X(75), 430, X(92), 355, X(108), 335);  // the sole reaches between the toes
  cairo_line_to(cr, X(338), 245);
  cairo_curve_to(cr, X(362), 300, X(350), 480, X(320), 600);
  cairo_curve_to(cr, X(300), 700, X(300), 900, X(290), 1300);
  cairo_close_path(cr);
}

bool feetView(Pic& pc) {
  cairo_t* cr = pc.cr;
  const std::string part = pc.p().get("part");
  const int side = (part == "right" || part == "dirtright") ? 1 : -1;
  auto X = [&](double x) { return side < 0 ? x : 766 - x; };
  if (part == "left" || part == "right") {
    designSpace(cr, pc.e, side < 0 ? 184 : 582, 726);
    for (auto& t : kToes) {
      ell(cr, X(t.x), t.y + t.r * 0.3, t.r, t.r * 1.3 * K * 0.8);
      fillStroke(cr, pal::skin);
    }
    footPath(cr, side);
    cairo_pattern_t* g = cairo_pattern_create_linear(X(80), 0, X(330), 0);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.45, pal::skinLight.r, pal::skinLight.g, pal::skinLight.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::skin.r, pal::skin.g, pal::skin.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    src(cr, pal::ink);
    cairo_set_line_width(cr, kLine + 1);
    cairo_stroke(cr);
    for (auto& t : kToes) {  // toes in front of the foot with a soft nail bed
      ell(cr, X(t.x), t.y + t.r * 0.3, t.r, t.r * 1.3 * K * 0.8);
      fillStroke(cr, pal::skin);
      ell(cr, X(t.x), t.y + t.r * 0.1, t.r * 0.6, t.r * 0.7);
      fillOnly(cr, hexc("#ffe9e3"));
    }
    cairo_move_to(cr, X(120), 820);  // ankle bone
    cairo_curve_to(cr, X(100), 800, X(100), 770, X(118), 750);
    src(cr, alpha(pal::skinShade, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return true;
  }
  if (part == "dirtleft" || part == "dirtright") {
    designSpace(cr, pc.e, side < 0 ? 213 : 550, side < 0 ? 646 : 643);
    cairo_save(cr);
    footPath(cr, side);
    cairo_clip(cr);
    Rand r(side < 0 ? 5 : 6);
    for (int i = 0; i < 14; ++i) {
      ell(cr, X(r.range(90, 330)), r.range(420, 880), r.range(20, 40), r.range(16, 32));
      fillOnly(cr, alpha(hexc("#b58b5e"), 0.18));
    }
    for (int i = 0; i < 70; ++i) {
      ell(cr, X(r.range(80, 340)), r.range(410, 890), r.range(2, 5), r.range(2, 5));
      fillOnly(cr, alpha(hexc("#7a5a3c"), 0.65));
    }
    cairo_restore(cr);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- hands from above
struct Finger {
  double tx, ty, w, bx, by;  // fingertip (nail), width, base
};
const Finger kLeftFingers[] = {{78, 370, 48, 105, 480},
                               {164, 293, 54, 160, 480},
                               {213, 267, 58, 215, 480},
                               {271, 296, 56, 272, 480},
                               {368, 476, 62, 318, 610}};

void handShape(cairo_t* cr, int side) {
  auto X = [&](double x) { return side < 0 ? x : 775 - x; };
  cairo_new_sub_path(cr);  // arm and back of the hand
  cairo_move_to(cr, X(120), 1600);
  cairo_curve_to(cr, X(110), 1100, X(90), 850, X(70), 700);
  cairo_curve_to(cr, X(60), 560, X(80), 470, X(120), 445);
  cairo_line_to(cr, X(300), 445);
  cairo_curve_to(cr, X(340), 520, X(345), 640, X(320), 760);
  cairo_curve_to(cr, X(300), 900, X(300), 1100, X(300), 1600);
  cairo_close_path(cr);
}

bool handsView(Pic& pc) {
  cairo_t* cr = pc.cr;
  designSpace(cr, pc.e, 380, 629);
  for (int side = -1; side <= 1; side += 2) {
    auto X = [&](double x) { return side < 0 ? x : 775 - x; };
    for (auto& f : kLeftFingers) {
      cairo_move_to(cr, X(f.bx), f.by);
      cairo_line_to(cr, X(f.tx), f.ty + f.w * 0.15);
      src(cr, pal::ink);
      cairo_set_line_width(cr, f.w + 2 * kLine);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke_preserve(cr);
      src(cr, pal::skin);
      cairo_set_line_width(cr, f.w);
      cairo_stroke(cr);
    }
    handShape(cr, side);
    cairo_pattern_t* g = cairo_pattern_create_linear(X(60), 0, X(340), 0);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, pal::skinLight.r, pal::skinLight.g, pal::skinLight.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::skin.r, pal::skin.g, pal::skin.b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    src(cr, pal::ink);
    cairo_set_line_width(cr, kLine + 1);
    cairo_stroke(cr);
    for (auto& f : kLeftFingers) {  // repaint the finger roots over the hand's outline
      cairo_move_to(cr, X(f.bx), f.by + 20);
      cairo_line_to(cr, X(f.tx), f.ty + f.w * 0.15);
      src(cr, pal::skin);
      cairo_set_line_width(cr, f.w);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      ell(cr, X(f.tx), f.ty, f.w * 0.34, f.w * 0.45);
      fillOnly(cr, hexc("#ffe9e3"));
      double mx = X(f.bx + (f.tx - f.bx) * 0.45), my = f.by + (f.ty - f.by) * 0.45;  // a knuckle crease
      cairo_move_to(cr, mx - f.w * 0.25, my);
      cairo_curve_to(cr, mx - f.w * 0.1, my - 5, mx + f.w * 0.1, my - 5, mx + f.w * 0.25, my);
      src(cr, alpha(pal::skinShade, 0.9));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    rrect(cr, X(side < 0 ? 90 : 330), 900, 240, 40, 20);  // a bracelet
    fillStroke(cr, pal::mint);
  }
  return true;
}

// ---------------------------------------------------------------- arms raised (underarm scene)
const Pt kArmL[] = {{205, 445}, {150, 690}, {190, 850}, {232, 975}};
const Pt kArmR[] = {{562, 445}, {605, 640}, {575, 745}, {505, 830}};

// The arm's centre line (armpit, elbow, forearm, wrist) as a path, ready to be stroked `width` wide.
void armStroke(cairo_t* cr, const Pt* a, double width) {
  cairo_move_to(cr, a[0].x, a[0].y);
  cairo_curve_to(cr, a[1].x, a[1].y, a[1].x, a[1].y, a[2].x, a[2].y);
  cairo_line_to(cr, a[3].x, a[3].y);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void armSkin(cairo_t* cr, const Pt* a) {
  armStroke(cr, a, 112);
  src(cr, pal::ink);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 112 - 2 * kLine);
  src(cr, pal::skin);
  cairo_stroke(cr);
}

// Region of the arm mask on each arm: from the armpit to near the wrist.
void armMaskClip(cairo_t* cr, int side) {
  if (side < 0)
    cairo_rectangle(cr, 60, 500, 250, 470);
  else
    cairo_rectangle(cr, 470, 480, 240, 350);
}

// The skin copy's region: the mask's region and a little more on every side.
void armSkinClip(cairo_t* cr, int side) {
  if (side < 0)
    cairo_rectangle(cr, 55, 495, 260, 480);
  else
    cairo_rectangle(cr, 465, 475, 250, 360);
}

FaceGeom armsFace() {
  FaceGeom g;
  g.cx = 372;
  g.cy = 645;
  g.s = 0.62;
  return g;
}

bool armsView(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Entry& e = pc.e;
  const std::string part = pc.p().get("part");
  FaceGeom g = armsFace();
  auto maskArea = [&](int side, Col c, bool skin) {
    cairo_save(cr);
    if (skin)
      armSkinClip(cr, side);
    else
      armMaskClip(cr, side);
    cairo_clip(cr);
    armStroke(cr, side < 0 ? kArmL : kArmR, skin ? 106 : 86);  // the skin copy hides the mask's edge too
    std::vector<Pt> dots;  // speckles of the mask, only where the mask lies on the arm
    Rand r(side < 0 ? 1 : 2);
    for (int i = 0; i < 90 && !skin; ++i) {
      Pt d{r.range(80, 700), r.range(480, 980)};
      if (cairo_in_stroke(cr, d.x, d.y)) dots.push_back(d);
    }
    if (skin)
      src(cr, pal::skin);
    else
      src(cr, c);
    cairo_stroke(cr);
    for (auto& d : dots) {
      ell(cr, d.x, d.y, 4, 4 * K);
      fillOnly(cr, alpha(darker(c, 0.25), 0.45));
    }
    cairo_restore(cr);
  };
  if (part == "body") {
    designSpace(cr, e, 387, 512);
    // torso with a towel wrap
    cairo_new_path(cr);
    cairo_move_to(cr, 170, -200);
    cairo_curve_to(cr, 180, 150, 190, 350, 230, 480);
    cairo_line_to(cr, 540, 480);
    cairo_curve_to(cr, 580, 350, 590, 150, 600, -200);
    cairo_close_path(cr);
    gradStroke(cr, 480, -200, pal::skin, pal::skinShade);
    drawHairBack(cr, g);  // behind the arms, as the skin copy over the masks has no hair
    armSkin(cr, kArmL);
    armSkin(cr, kArmR);
    for (int sd = -1; sd <= 1; sd += 2) {  // armpit hollows
      ell(cr, sd < 0 ? 210 : 560, 440, 40, 30 * K);
      fillOnly(cr, alpha(pal::skinShade, 0.6));
    }
    cairo_move_to(cr, 340, 560);  // neck
    cairo_line_to(cr, 340, 470);
    cairo_line_to(cr, 405, 470);
    cairo_line_to(cr, 405, 560);
    cairo_close_path(cr);
    fillStroke(cr, pal::skinShade);
    cairo_new_path(cr);
    cairo_move_to(cr, 175, -200);
    cairo_curve_to(cr, 180, 100, 220, 300, 260, 330);
    cairo_curve_to(cr, 340, 300, 430, 300, 510, 330);
    cairo_curve_to(cr, 550, 300, 585, 100, 595, -200);
    cairo_close_path(cr);
    gradStroke(cr, 330, -200, pal::towel, hexc("#ffd6e6"));
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 190, 200 - i * 70);
      cairo_curve_to(cr, 300, 230 - i * 70, 470, 230 - i * 70, 580, 200 - i * 70);
      src(cr, pal::towelStripe);
      cairo_set_line_width(cr, 14);
      cairo_stroke(cr);
    }
    return true;
  }
  if (part == "hand") {  // the raised left hand, drawn in its own picture
    designSpace(cr, e, 230, 1000);
    for (int i = 0; i < 4; ++i) {
      double x = 196 + i * 22;
      cairo_move_to(cr, x + 6, 990);
      cairo_line_to(cr, x, 1060 - std::abs(i - 1.5) * 12);
      src(cr, pal::ink);
      cairo_set_line_width(cr, 26);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke_preserve(cr);
      src(cr, pal::skin);
      cairo_set_line_width(cr, 18);
      cairo_stroke(cr);
    }
    ell(cr, 232, 985, 52, 40 * K);
    fillStroke(cr, pal::skin);
    cairo_move_to(cr, 275, 975);
    cairo_line_to(cr, 300, 1010);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 26);
    cairo_stroke_preserve(cr);
    src(cr, pal::skin);
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    return true;
  }
  if (part == "face") {
    designSpace(cr, e, 371, 688);
    drawFaceSkin(cr, g);
    cutEyeHoles(cr, g);
    return true;
  }
  if (part == "white") {
    designSpace(cr, e, 373.03, 674.74);
    for (int s : {-1, 1}) drawEyeWhite(cr, g, s);
    return true;
  }
  if (part == "lens") {
    designSpace(cr, e, 372.06, 674.74);
    for (int s : {-1, 1}) drawLens(cr, g, s);
    return true;
  }
  if (part == "liner") {
    designSpace(cr, e, 372.06, 674.74);
    drawLiner(cr, g);
    return true;
  }
  if (part == "lash") {
    designSpace(cr, e, 373.03, 678.63);
    drawLashes(cr, g);
    return true;
  }
  if (part == "lips") {
    designSpace(cr, e, 377.03, 577.92);
    drawLips(cr, g);
    return true;
  }
  if (part == "brows") {
    designSpace(cr, e, 372.06, 709.75);
    drawBrows(cr, g);
    return true;
  }
  if (part == "towel") {
    designSpace(cr, e, 370.11, 803.55);
    drawHeadTowel(cr, g);
    return true;
  }
  if (part == "skin") {
    designSpace(cr, e, 387.08, 510.92);
    maskArea(-1, pal::skin, true);
    maskArea(1, pal::skin, true);
    return true;
  }
  if (part == "maskL" || part == "maskR") {
    int side = part == "maskL" ? -1 : 1;
    designSpace(cr, e, side < 0 ? 186.46 : 575.76, side < 0 ? 722.72 : 643.76);
    maskArea(side, hexc("#d6a8ff"), false);
    return true;
  }
  return false;
}

}  // namespace

bool drawScene(Pic& pc, const std::string& r) {
  if (r == "bg") {
    background(pc);
    return true;
  }
  if (r == "splash") {
    splash(pc);
    return true;
  }
  if (r == "story") {
    storyCard(pc);
    return true;
  }
  if (r == "storychar") {
    storyChar(pc);
    return true;
  }
  if (r == "mainchar") {
    mainChar(pc);
    return true;
  }
  if (r == "face") return faceView(pc);
  if (r == "leg") return legView(pc);
  if (r == "back") return backView(pc);
  if (r == "feet") return feetView(pc);
  if (r == "hands") return handsView(pc);
  if (r == "arms") return armsView(pc);
  return false;
}

}  // namespace assetgen
