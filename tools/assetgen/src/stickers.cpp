// The studio's stickers and the small pictures drawn on buttons, bowls and hints: a star, a
// blossom, a butterfly... each in the style of the tools, outlined in ink, shaded with a
// gradient and lit by a gloss. Every one is drawn in a box of `size` on its larger side.
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "draw.h"

namespace assetgen {
namespace {

// Drawing space of one picture: the origin at its centre, u the half size of its box.
struct Art {
  cairo_t* cr;
  double u, lw;
  double X(double v) const { return v * u; }
};

void line(cairo_t* cr, Col c, double w) {
  src(cr, c);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Radial shading of the current path, light at (lx, ly), then the ink outline.
void roundShade(cairo_t* cr, double lx, double ly, double r, Col light, Col dark, double lw) {
  cairo_pattern_t* g = cairo_pattern_create_radial(lx, ly, r * 0.1, lx, ly, r);
  cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, light.a);
  cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, dark.a);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  line(cr, pal::ink, lw);
}

void dot(cairo_t* cr, double x, double y, double r, Col c) {
  ell(cr, x, y, r, r);
  fillOnly(cr, c);
}

// Two shining eyes and a smile: the faces of the sun, the moon and the animals.
void face(const Art& a, double x, double y, double k) {
  cairo_t* cr = a.cr;
  for (int side = -1; side <= 1; side += 2) {
    ell(cr, a.X(x + side * 0.2 * k), a.X(y), a.X(0.07 * k), a.X(0.09 * k));
    fillOnly(cr, pal::ink);
    dot(cr, a.X(x + side * 0.2 * k + 0.025 * k), a.X(y - 0.035 * k), a.X(0.025 * k), pal::white);
    ell(cr, a.X(x + side * 0.33 * k), a.X(y + 0.15 * k), a.X(0.08 * k), a.X(0.05 * k));
    fillOnly(cr, alpha(pal::blush, 0.7));
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, a.X(x), a.X(y + 0.06 * k), a.X(0.1 * k), 0.2 * M_PI, 0.8 * M_PI);
  line(cr, pal::ink, std::max(1.5, a.lw * 0.8));
}

void petalPath(cairo_t* cr, double len, double wid) {  // from the origin along -y
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, -wid, -len * 0.3, -wid, -len * 0.95, 0, -len);
  cairo_curve_to(cr, wid, -len * 0.95, wid, -len * 0.3, 0, 0);
  cairo_close_path(cr);
}

void star(const Art& a) {
  cairo_t* cr = a.cr;
  starPath(cr, 0, a.X(0.08), a.X(1.0), a.X(0.5), 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, -a.u, a.u, hexc("#fff0a0"), hexc("#f7b52c"), pal::ink, a.lw);
  starPath(cr, 0, a.X(0.1), a.X(0.62), a.X(0.31), 5);
  src(cr, alpha(pal::white, 0.35));
  cairo_fill(cr);
  gloss(cr, a.X(-0.18), a.X(-0.3), a.X(0.12), a.X(0.07), 0.8);
}

void sparkles(const Art& a) {
  cairo_t* cr = a.cr;
  auto one = [&](double x, double y, double r) {
    sparklePath(cr, x, y, r, 0.15);
    gradStroke(cr, y - r, y + r, hexc("#fff6b8"), hexc("#ffbf3a"), pal::ink, a.lw);
    sparkle(cr, x - r * 0.08, y - r * 0.1, r * 0.35, alpha(pal::white, 0.9));
  };
  one(a.X(0.2), a.X(0.12), a.X(0.78));
  one(a.X(-0.6), a.X(-0.55), a.X(0.36));
  one(a.X(-0.58), a.X(0.62), a.X(0.3));
}

void heart(const Art& a) {
  cairo_t* cr = a.cr;
  heartPath(cr, 0, a.X(0.02), a.X(0.98));
  gradStroke(cr, -a.u, a.u, hexc("#ff9cc7"), hexc("#e83f86"), pal::ink, a.lw);
  gloss(cr, a.X(-0.45), a.X(-0.38), a.X(0.18), a.X(0.1), 0.75);
  sparkle(cr, a.X(0.42), a.X(-0.3), a.X(0.2), pal::white);
}

void blossom(const Art& a, Col petal, Col heartCol) {
  cairo_t* cr = a.cr;
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 2 * M_PI / 5);
    // a petal with the blossom's notch at its tip
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, a.X(-0.55), a.X(-0.25), a.X(-0.5), a.X(-0.95), a.X(-0.14), a.X(-0.96));
    cairo_line_to(cr, 0, a.X(-0.84));
    cairo_line_to(cr, a.X(0.14), a.X(-0.96));
    cairo_curve_to(cr, a.X(0.5), a.X(-0.95), a.X(0.55), a.X(-0.25), 0, 0);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, -a.u);
    cairo_pattern_add_color_stop_rgba(g, 0, heartCol.r, heartCol.g, heartCol.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.45, petal.r, petal.g, petal.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, lighter(petal, 0.5).r, lighter(petal, 0.5).g, lighter(petal, 0.5).b, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    line(cr, pal::ink, a.lw);
    cairo_move_to(cr, 0, a.X(-0.3));
    cairo_line_to(cr, 0, a.X(-0.62));
    line(cr, alpha(darker(heartCol, 0.1), 0.6), a.lw * 0.6);
    cairo_restore(cr);
  }
  ell(cr, 0, 0, a.X(0.2), a.X(0.2));
  fillStroke(cr, hexc("#ffd84d"), pal::ink, a.lw * 0.8);
  for (int i = 0; i < 5; ++i) {
    double t = i * 2 * M_PI / 5 + M_PI / 5;
    dot(cr, a.X(0.3 * std::sin(t)), a.X(-0.3 * std::cos(t)), a.X(0.05), hexc("#ffd84d"));
  }
}

void daisy(const Art& a) {
  cairo_t* cr = a.cr;
  for (int i = 0; i < 12; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * M_PI / 6);
    petalPath(cr, a.X(0.96), a.X(0.17));
    gradStroke(cr, -a.u, 0, hexc("#fff2a8"), hexc("#ffc21f"), pal::ink, a.lw * 0.8);
    cairo_restore(cr);
  }
  ell(cr, 0, 0, a.X(0.34), a.X(0.34));
  roundShade(cr, a.X(-0.1), a.X(-0.1), a.X(0.36), hexc("#ffb04a"), hexc("#d9731f"), a.lw);
  Rand r(11);
  for (int i = 0; i < 9; ++i) {
    double t = r.range(0, 2 * M_PI), d = r.range(0.05, 0.22);
    dot(cr, a.X(d * std::cos(t)), a.X(d * std::sin(t)), a.X(0.035), alpha(darker(pal::orange, 0.35), 0.8));
  }
  gloss(cr, a.X(-0.12), a.X(-0.16), a.X(0.1), a.X(0.05), 0.6);
}

void tulip(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, 0, a.X(0.1));
  cairo_curve_to(cr, a.X(0.04), a.X(0.4), a.X(-0.02), a.X(0.7), 0, a.X(0.98));
  line(cr, pal::ink, a.lw + a.X(0.09));
  cairo_move_to(cr, 0, a.X(0.1));
  cairo_curve_to(cr, a.X(0.04), a.X(0.4), a.X(-0.02), a.X(0.7), 0, a.X(0.98));
  line(cr, hexc("#5ec26a"), a.X(0.09));
  for (int side = -1; side <= 1; side += 2) {  // the leaves
    cairo_move_to(cr, 0, a.X(0.95));
    cairo_curve_to(cr, side * a.X(0.5), a.X(0.8), side * a.X(0.6), a.X(0.45), side * a.X(0.45), a.X(0.2));
    cairo_curve_to(cr, side * a.X(0.4), a.X(0.55), side * a.X(0.2), a.X(0.75), 0, a.X(0.95));
    cairo_close_path(cr);
    gradStroke(cr, a.X(0.2), a.X(0.95), hexc("#8fe08a"), hexc("#3f9e57"), pal::ink, a.lw * 0.85);
  }
  // the cup: two side petals and one in front
  cairo_move_to(cr, a.X(-0.5), a.X(-0.75));
  cairo_curve_to(cr, a.X(-0.6), a.X(-0.1), a.X(-0.3), a.X(0.18), 0, a.X(0.18));
  cairo_curve_to(cr, a.X(0.3), a.X(0.18), a.X(0.6), a.X(-0.1), a.X(0.5), a.X(-0.75));
  cairo_line_to(cr, a.X(0.25), a.X(-0.5));
  cairo_line_to(cr, 0, a.X(-0.92));
  cairo_line_to(cr, a.X(-0.25), a.X(-0.5));
  cairo_close_path(cr);
  gradStroke(cr, -a.u, a.X(0.2), hexc("#ffb3d6"), hexc("#e8508f"), pal::ink, a.lw);
  cairo_move_to(cr, a.X(-0.25), a.X(-0.5));
  cairo_curve_to(cr, a.X(-0.2), a.X(-0.1), a.X(0.2), a.X(-0.1), a.X(0.25), a.X(-0.5));
  line(cr, alpha(pal::pinkDark, 0.7), a.lw * 0.7);
  gloss(cr, a.X(-0.3), a.X(-0.35), a.X(0.06), a.X(0.16), 0.6);
}

void clover(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, a.X(0.1), a.X(0.4), a.X(0.3), a.X(0.7), a.X(0.5), a.X(0.98));
  line(cr, pal::ink, a.lw + a.X(0.08));
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, a.X(0.1), a.X(0.4), a.X(0.3), a.X(0.7), a.X(0.5), a.X(0.98));
  line(cr, hexc("#4fb85e"), a.X(0.08));
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
    heartPath(cr, 0, a.X(-0.42), a.X(0.42));
    cairo_restore(cr);
  }
  roundShade(cr, a.X(-0.2), a.X(-0.3), a.u, hexc("#a8f0a0"), hexc("#3c9c50"), a.lw);
  for (int i = 0; i < 4; ++i) {
    double t = M_PI / 4 + i * M_PI / 2;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, a.X(0.5 * std::sin(t)), a.X(-0.5 * std::cos(t)));
    line(cr, alpha(pal::white, 0.55), a.lw * 0.6);
  }
  gloss(cr, a.X(-0.45), a.X(-0.5), a.X(0.12), a.X(0.07), 0.6);
}

void rainbow(const Art& a) {
  cairo_t* cr = a.cr;
  const char* bands[] = {"#ff5f6d", "#ffa64d", "#ffe066", "#6fdc8c", "#6ec6ff", "#b48cff"};
  const double cy = a.X(0.42), outer = a.X(0.92), band = a.X(0.09);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, cy, outer, M_PI, 2 * M_PI);
  cairo_arc_negative(cr, 0, cy, outer - 6 * band, 2 * M_PI, M_PI);
  cairo_close_path(cr);
  line(cr, pal::ink, a.lw * 2);
  for (int i = 0; i < 6; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, cy, outer - (i + 0.5) * band, M_PI, 2 * M_PI);
    line(cr, hexc(bands[i]), band + 0.6);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, cy, outer - 0.7 * band, 1.15 * M_PI, 1.45 * M_PI);
  src(cr, alpha(pal::white, 0.5));
  cairo_set_line_width(cr, band * 0.35);
  cairo_stroke(cr);
  for (int side = -1; side <= 1; side += 2) {  // a cloud at each foot
    double x = side * a.X(0.64), y = cy + a.X(0.02);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - a.X(0.2), y + a.X(0.05), a.X(0.17), 0.5 * M_PI, 1.5 * M_PI);
    cairo_arc(cr, x, y - a.X(0.08), a.X(0.22), 1.0 * M_PI, 2.0 * M_PI);
    cairo_arc(cr, x + a.X(0.2), y + a.X(0.05), a.X(0.17), 1.5 * M_PI, 2.5 * M_PI);
    cairo_close_path(cr);
    gradStroke(cr, y - a.X(0.3), y + a.X(0.22), pal::white, hexc("#dfe9ff"), pal::ink, a.lw);
  }
}

void butterfly(const Art& a) {
  cairo_t* cr = a.cr;
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_scale(cr, side, 1);
    cairo_move_to(cr, a.X(0.05), a.X(-0.1));
    cairo_curve_to(cr, a.X(0.3), a.X(-0.95), a.X(1.05), a.X(-0.95), a.X(0.95), a.X(-0.35));
    cairo_curve_to(cr, a.X(0.9), a.X(-0.05), a.X(0.5), a.X(0.05), a.X(0.05), a.X(0.0));
    cairo_close_path(cr);
    roundShade(cr, a.X(0.5), a.X(-0.5), a.X(0.7), hexc("#ffc6ec"), hexc("#c45ce0"), a.lw);
    cairo_move_to(cr, a.X(0.05), a.X(0.05));
    cairo_curve_to(cr, a.X(0.6), a.X(0.0), a.X(0.85), a.X(0.35), a.X(0.6), a.X(0.62));
    cairo_curve_to(cr, a.X(0.4), a.X(0.85), a.X(0.1), a.X(0.55), a.X(0.05), a.X(0.2));
    cairo_close_path(cr);
    roundShade(cr, a.X(0.4), a.X(0.3), a.X(0.5), hexc("#bfe8ff"), hexc("#6a8cff"), a.lw);
    ell(cr, a.X(0.55), a.X(-0.45), a.X(0.16), a.X(0.16));
    fillStroke(cr, hexc("#ffe680"), pal::ink, a.lw * 0.6);
    dot(cr, a.X(0.42), a.X(0.35), a.X(0.09), alpha(pal::white, 0.85));
    cairo_move_to(cr, a.X(0.03), a.X(-0.42));
    cairo_curve_to(cr, a.X(0.05), a.X(-0.7), a.X(0.18), a.X(-0.85), a.X(0.3), a.X(-0.92));
    line(cr, pal::ink, a.lw * 0.7);
    dot(cr, a.X(0.3), a.X(-0.92), a.X(0.05), pal::ink);
    cairo_restore(cr);
  }
  ell(cr, 0, a.X(0.05), a.X(0.09), a.X(0.5));
  fillStroke(cr, hexc("#7a4f6e"), pal::ink, a.lw * 0.7);
  ell(cr, 0, a.X(-0.42), a.X(0.11), a.X(0.11));
  fillStroke(cr, hexc("#7a4f6e"), pal::ink, a.lw * 0.7);
}

void strawberry(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, 0, a.X(0.98));
  cairo_curve_to(cr, a.X(-0.5), a.X(0.75), a.X(-0.88), a.X(0.1), a.X(-0.78), a.X(-0.3));
  cairo_curve_to(cr, a.X(-0.65), a.X(-0.7), a.X(-0.2), a.X(-0.62), 0, a.X(-0.55));
  cairo_curve_to(cr, a.X(0.2), a.X(-0.62), a.X(0.65), a.X(-0.7), a.X(0.78), a.X(-0.3));
  cairo_curve_to(cr, a.X(0.88), a.X(0.1), a.X(0.5), a.X(0.75), 0, a.X(0.98));
  cairo_close_path(cr);
  roundShade(cr, a.X(-0.25), a.X(-0.2), a.X(1.1), hexc("#ff8a8a"), hexc("#d92b45"), a.lw);
  Rand r(5);
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 4 - row / 2; ++k) {
      double y = -0.25 + row * 0.3, span = 0.6 - row * 0.12;
      double x = -span + (2 * span) * (k + 0.5) / (4 - row / 2) + r.range(-0.04, 0.04);
      ell(cr, a.X(x), a.X(y), a.X(0.04), a.X(0.06));
      fillOnly(cr, hexc("#ffe680"));
    }
  for (int i = 0; i < 5; ++i) {  // the green crown of leaves
    cairo_save(cr);
    cairo_translate(cr, 0, a.X(-0.58));
    cairo_rotate(cr, (i - 2) * 0.55);
    petalPath(cr, a.X(0.42), a.X(0.16));
    cairo_restore(cr);
  }
  roundShade(cr, 0, a.X(-0.8), a.X(0.5), hexc("#9ae68a"), hexc("#3b9a4a"), a.lw * 0.8);
  rrect(cr, a.X(-0.05), a.X(-0.98), a.X(0.1), a.X(0.3), a.X(0.04));
  fillStroke(cr, hexc("#3b9a4a"), pal::ink, a.lw * 0.7);
  gloss(cr, a.X(-0.45), a.X(-0.15), a.X(0.09), a.X(0.16), 0.55);
}

void cherries(const Art& a) {
  cairo_t* cr = a.cr;
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, side * a.X(0.42), a.X(0.3));
    cairo_curve_to(cr, side * a.X(0.4), a.X(-0.2), side * a.X(0.1), a.X(-0.6), a.X(0.1), a.X(-0.85));
    line(cr, pal::ink, a.lw + a.X(0.06));
    cairo_move_to(cr, side * a.X(0.42), a.X(0.3));
    cairo_curve_to(cr, side * a.X(0.4), a.X(-0.2), side * a.X(0.1), a.X(-0.6), a.X(0.1), a.X(-0.85));
    line(cr, hexc("#7dbf4e"), a.X(0.06));
  }
  cairo_move_to(cr, a.X(0.1), a.X(-0.85));  // the leaf
  cairo_curve_to(cr, a.X(0.35), a.X(-1.0), a.X(0.85), a.X(-0.95), a.X(0.95), a.X(-0.7));
  cairo_curve_to(cr, a.X(0.6), a.X(-0.55), a.X(0.3), a.X(-0.6), a.X(0.1), a.X(-0.85));
  cairo_close_path(cr);
  gradStroke(cr, -a.u, a.X(-0.55), hexc("#9ae68a"), hexc("#3b9a4a"), pal::ink, a.lw * 0.8);
  for (int side = -1; side <= 1; side += 2) {
    double x = side * a.X(0.45), y = a.X(0.55), r = a.X(0.42);
    ell(cr, x, y, r, r * 0.95);
    roundShade(cr, x - r * 0.35, y - r * 0.35, r * 1.3, hexc("#ff8a95"), hexc("#c01f3c"), a.lw);
    gloss(cr, x - r * 0.4, y - r * 0.35, r * 0.18, r * 0.12, 0.8);
  }
}

void gem(const Art& a) {
  cairo_t* cr = a.cr;
  const double top = -0.55, girdle = -0.18, tip = 0.95;
  cairo_move_to(cr, a.X(-0.55), a.X(top));
  cairo_line_to(cr, a.X(0.55), a.X(top));
  cairo_line_to(cr, a.X(0.98), a.X(girdle));
  cairo_line_to(cr, 0, a.X(tip));
  cairo_line_to(cr, a.X(-0.98), a.X(girdle));
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, a.X(top), a.X(tip), hexc("#e6f8ff"), hexc("#4fa8f0"), pal::ink, a.lw);
  // facets: the table's edge, the crown's kites and the pavilion's lines
  cairo_move_to(cr, a.X(-0.98), a.X(girdle));
  cairo_line_to(cr, a.X(0.98), a.X(girdle));
  for (double x : {-0.55, 0.0, 0.55}) {
    cairo_move_to(cr, a.X(x), a.X(top));
    cairo_line_to(cr, a.X(x * 0.5 + (x < 0 ? -0.2 : x > 0 ? 0.2 : 0)), a.X(girdle));
  }
  cairo_move_to(cr, a.X(-0.55), a.X(top));
  cairo_line_to(cr, a.X(-0.2), a.X(girdle));
  cairo_line_to(cr, 0, a.X(top));
  cairo_line_to(cr, a.X(0.2), a.X(girdle));
  cairo_line_to(cr, a.X(0.55), a.X(top));
  for (double x : {-0.48, -0.2, 0.2, 0.48}) {
    cairo_move_to(cr, a.X(x), a.X(girdle));
    cairo_line_to(cr, 0, a.X(tip));
  }
  line(cr, alpha(hexc("#2d6fb8"), 0.55), a.lw * 0.55);
  cairo_move_to(cr, a.X(-0.55), a.X(top));
  cairo_line_to(cr, a.X(-0.2), a.X(girdle));
  cairo_line_to(cr, a.X(-0.98), a.X(girdle));
  cairo_close_path(cr);
  fillOnly(cr, alpha(pal::white, 0.55));
  sparkle(cr, a.X(0.5), a.X(0.12), a.X(0.22), pal::white);
}

void balloon(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, 0, a.X(0.5));
  cairo_curve_to(cr, a.X(-0.25), a.X(0.65), a.X(0.25), a.X(0.8), 0, a.X(0.98));
  line(cr, pal::ink, a.lw * 0.7);
  cairo_move_to(cr, 0, a.X(0.55));
  cairo_curve_to(cr, a.X(-0.75), a.X(0.25), a.X(-0.75), a.X(-0.98), 0, a.X(-0.98));
  cairo_curve_to(cr, a.X(0.75), a.X(-0.98), a.X(0.75), a.X(0.25), 0, a.X(0.55));
  cairo_close_path(cr);
  roundShade(cr, a.X(-0.2), a.X(-0.45), a.X(1.1), hexc("#ff9aa2"), hexc("#e0334f"), a.lw);
  cairo_move_to(cr, a.X(-0.1), a.X(0.64));
  cairo_line_to(cr, a.X(0.1), a.X(0.64));
  cairo_line_to(cr, 0, a.X(0.52));
  cairo_close_path(cr);
  fillStroke(cr, hexc("#e0334f"), pal::ink, a.lw * 0.7);
  gloss(cr, a.X(-0.28), a.X(-0.5), a.X(0.12), a.X(0.22), 0.7);
}

void lollipop(const Art& a) {
  cairo_t* cr = a.cr;
  rrect(cr, a.X(-0.07), a.X(0.1), a.X(0.14), a.X(0.88), a.X(0.06));
  gradStroke(cr, 0, a.u, pal::white, hexc("#e9e1f2"), pal::ink, a.lw * 0.8);
  const double cy = a.X(-0.35), R = a.X(0.62);
  ell(cr, 0, cy, R, R);
  fillStroke(cr, hexc("#fff3fa"), pal::ink, a.lw);
  cairo_save(cr);
  ell(cr, 0, cy, R - a.lw / 2, R - a.lw / 2);
  cairo_clip(cr);
  const char* cols[] = {"#ff7bac", "#6ec6ff", "#ffd166", "#5ed6b2"};
  for (int k = 0; k < 4; ++k) {  // a swirl of four colours
    cairo_new_path(cr);
    for (int i = 0; i <= 60; ++i) {
      double t = i / 60.0 * 3 * M_PI, r = R * t / (3 * M_PI);
      double x = r * std::cos(t + k * M_PI / 2), y = cy + r * std::sin(t + k * M_PI / 2);
      i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    line(cr, hexc(cols[k]), R * 0.2);
  }
  cairo_restore(cr);
  ell(cr, 0, cy, R, R);
  line(cr, pal::ink, a.lw);
  gloss(cr, a.X(-0.28), a.X(-0.62), a.X(0.16), a.X(0.08), 0.75);
}

void cupcake(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, a.X(-0.7), a.X(0.1));  // the paper cup
  cairo_line_to(cr, a.X(0.7), a.X(0.1));
  cairo_line_to(cr, a.X(0.5), a.X(0.95));
  cairo_line_to(cr, a.X(-0.5), a.X(0.95));
  cairo_close_path(cr);
  gradStroke(cr, a.X(0.1), a.X(0.95), hexc("#bfe8ff"), hexc("#6ec6ff"), pal::ink, a.lw);
  for (int i = 1; i < 5; ++i) {
    double t = i / 5.0;
    cairo_move_to(cr, a.X(-0.7 + 1.4 * t), a.X(0.14));
    cairo_line_to(cr, a.X(-0.5 + 1.0 * t), a.X(0.9));
  }
  line(cr, alpha(pal::white, 0.75), a.lw * 0.7);
  cairo_move_to(cr, a.X(-0.82), a.X(0.12));  // the frosting, three swirls high
  cairo_curve_to(cr, a.X(-1.0), a.X(-0.15), a.X(-0.7), a.X(-0.35), a.X(-0.5), a.X(-0.3));
  cairo_curve_to(cr, a.X(-0.55), a.X(-0.6), a.X(-0.2), a.X(-0.72), a.X(0.0), a.X(-0.62));
  cairo_curve_to(cr, a.X(0.0), a.X(-0.9), a.X(0.35), a.X(-0.98), a.X(0.22), a.X(-0.62));
  cairo_curve_to(cr, a.X(0.45), a.X(-0.7), a.X(0.6), a.X(-0.45), a.X(0.5), a.X(-0.3));
  cairo_curve_to(cr, a.X(0.75), a.X(-0.35), a.X(1.0), a.X(-0.15), a.X(0.82), a.X(0.12));
  cairo_curve_to(cr, a.X(0.4), a.X(0.22), a.X(-0.4), a.X(0.22), a.X(-0.82), a.X(0.12));
  cairo_close_path(cr);
  roundShade(cr, a.X(-0.2), a.X(-0.5), a.X(1.1), hexc("#ffe1ef"), hexc("#ff7bac"), a.lw);
  Rand r(9);
  const char* cols[] = {"#6ec6ff", "#ffd166", "#5ed6b2", "#a66cff", "#ffffff"};
  for (int i = 0; i < 9; ++i) {
    double x = r.range(-0.6, 0.6), y = r.range(-0.45, 0.0), t = r.range(0, M_PI);
    cairo_move_to(cr, a.X(x - 0.05 * std::cos(t)), a.X(y - 0.05 * std::sin(t)));
    cairo_line_to(cr, a.X(x + 0.05 * std::cos(t)), a.X(y + 0.05 * std::sin(t)));
    line(cr, hexc(cols[i % 5]), a.X(0.05));
  }
  ell(cr, a.X(0.05), a.X(-0.8), a.X(0.16), a.X(0.16));  // the cherry on top
  roundShade(cr, 0, a.X(-0.86), a.X(0.2), hexc("#ff8a95"), hexc("#c01f3c"), a.lw * 0.8);
  gloss(cr, a.X(-0.3), a.X(-0.3), a.X(0.12), a.X(0.06), 0.7);
}

void moon(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, a.X(0.95), 0.38 * M_PI, 1.62 * M_PI);
  cairo_arc_negative(cr, a.X(0.42), a.X(-0.08), a.X(0.72), 1.5 * M_PI, 0.55 * M_PI);
  cairo_close_path(cr);
  roundShade(cr, a.X(-0.4), a.X(-0.3), a.X(1.2), hexc("#fff3a8"), hexc("#f5b82a"), a.lw);
  // a sleeping face on the inner curve
  cairo_new_sub_path(cr);
  cairo_arc(cr, a.X(-0.42), a.X(-0.1), a.X(0.08), 0.1 * M_PI, 0.9 * M_PI);
  line(cr, pal::ink, a.lw * 0.8);
  ell(cr, a.X(-0.52), a.X(0.12), a.X(0.08), a.X(0.05));
  fillOnly(cr, alpha(pal::blush, 0.75));
  cairo_new_sub_path(cr);
  cairo_arc(cr, a.X(-0.32), a.X(0.15), a.X(0.08), 0.2 * M_PI, 0.8 * M_PI);
  line(cr, pal::ink, a.lw * 0.7);
  gloss(cr, a.X(-0.7), a.X(-0.3), a.X(0.06), a.X(0.16), 0.6);
  sparkle(cr, a.X(0.62), a.X(0.6), a.X(0.18), hexc("#ffd84d"));
}

void sun(const Art& a) {
  cairo_t* cr = a.cr;
  for (int i = 0; i < 10; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * M_PI / 5);
    cairo_move_to(cr, a.X(-0.16), a.X(-0.6));
    cairo_line_to(cr, 0, a.X(-0.98));
    cairo_line_to(cr, a.X(0.16), a.X(-0.6));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gradStroke(cr, -a.u, a.X(-0.6), hexc("#ffc44d"), hexc("#ff9f43"), pal::ink, a.lw * 0.8);
    cairo_restore(cr);
  }
  ell(cr, 0, 0, a.X(0.64), a.X(0.64));
  roundShade(cr, a.X(-0.2), a.X(-0.25), a.X(0.75), hexc("#fff3a0"), hexc("#ffc21f"), a.lw);
  face(a, 0, -0.02, 1.0);
  gloss(cr, a.X(-0.28), a.X(-0.38), a.X(0.14), a.X(0.07), 0.7);
}

void crownArt(const Art& a) { crown(a.cr, 0, a.X(0.05), a.X(1.95)); }

void bow(const Art& a) {
  cairo_t* cr = a.cr;
  for (int side = -1; side <= 1; side += 2) {  // the tails, then the loops
    cairo_move_to(cr, side * a.X(0.08), a.X(0.1));
    cairo_line_to(cr, side * a.X(0.5), a.X(0.9));
    cairo_line_to(cr, side * a.X(0.32), a.X(0.78));
    cairo_line_to(cr, side * a.X(0.2), a.X(0.95));
    cairo_line_to(cr, side * a.X(-0.06), a.X(0.15));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gradStroke(cr, 0, a.u, hexc("#ff8fb8"), hexc("#d94f86"), pal::ink, a.lw * 0.85);
  }
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 0, a.X(-0.05));
    cairo_curve_to(cr, side * a.X(0.4), a.X(-0.75), side * a.X(1.05), a.X(-0.7), side * a.X(0.95), a.X(-0.1));
    cairo_curve_to(cr, side * a.X(0.9), a.X(0.35), side * a.X(0.4), a.X(0.3), 0, a.X(-0.05));
    cairo_close_path(cr);
    roundShade(cr, side * a.X(0.5), a.X(-0.35), a.X(0.7), hexc("#ffc2da"), hexc("#ff5f9a"), a.lw);
    cairo_move_to(cr, side * a.X(0.2), a.X(-0.12));
    cairo_curve_to(cr, side * a.X(0.45), a.X(-0.35), side * a.X(0.7), a.X(-0.3), side * a.X(0.8), a.X(-0.15));
    line(cr, alpha(pal::pinkDark, 0.6), a.lw * 0.6);
  }
  rrect(cr, a.X(-0.18), a.X(-0.28), a.X(0.36), a.X(0.4), a.X(0.12));
  gradStroke(cr, a.X(-0.28), a.X(0.12), hexc("#ffb0cf"), hexc("#e8508f"), pal::ink, a.lw);
  gloss(cr, a.X(-0.55), a.X(-0.42), a.X(0.12), a.X(0.06), 0.7);
}

void cat(const Art& a) {
  cairo_t* cr = a.cr;
  const Col fur = hexc("#ffb85c"), furDark = hexc("#f08a2c");
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, side * a.X(0.85), a.X(-0.05));
    cairo_line_to(cr, side * a.X(0.82), a.X(-0.92));
    cairo_line_to(cr, side * a.X(0.25), a.X(-0.6));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gradStroke(cr, -a.u, 0, fur, furDark, pal::ink, a.lw);
    cairo_move_to(cr, side * a.X(0.72), a.X(-0.35));
    cairo_line_to(cr, side * a.X(0.72), a.X(-0.75));
    cairo_line_to(cr, side * a.X(0.42), a.X(-0.58));
    cairo_close_path(cr);
    fillOnly(cr, hexc("#ffb3c8"));
  }
  ell(cr, 0, a.X(0.12), a.X(0.95), a.X(0.8));
  roundShade(cr, a.X(-0.2), a.X(-0.2), a.X(1.1), hexc("#ffd79a"), furDark, a.lw);
  for (int i = -1; i <= 1; ++i) {  // forehead stripes
    cairo_move_to(cr, a.X(i * 0.18), a.X(-0.66));
    cairo_line_to(cr, a.X(i * 0.15), a.X(-0.45));
    line(cr, darker(furDark, 0.1), a.lw * 1.1);
  }
  ell(cr, 0, a.X(0.42), a.X(0.38), a.X(0.28));
  fillOnly(cr, alpha(pal::white, 0.8));
  face(a, 0, 0.12, 1.25);
  cairo_move_to(cr, a.X(-0.07), a.X(0.24));
  cairo_line_to(cr, a.X(0.07), a.X(0.24));
  cairo_line_to(cr, 0, a.X(0.32));
  cairo_close_path(cr);
  fillStroke(cr, pal::pink, pal::ink, a.lw * 0.5);
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 2; ++k) {
      cairo_move_to(cr, side * a.X(0.45), a.X(0.32 + k * 0.1));
      cairo_line_to(cr, side * a.X(0.9), a.X(0.26 + k * 0.2));
      line(cr, pal::ink, a.lw * 0.5);
    }
}

void bunny(const Art& a) {
  cairo_t* cr = a.cr;
  const Col fur = hexc("#fbf7ff"), furDark = hexc("#d8cfe6");
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, side * a.X(0.3), a.X(-0.5));
    cairo_rotate(cr, side * 0.15);
    ell(cr, 0, 0, a.X(0.2), a.X(0.48));
    gradStroke(cr, -a.X(0.48), a.X(0.48), fur, furDark, pal::ink, a.lw);
    ell(cr, 0, a.X(0.03), a.X(0.1), a.X(0.36));
    fillOnly(cr, hexc("#ffc2d6"));
    cairo_restore(cr);
  }
  ell(cr, 0, a.X(0.35), a.X(0.78), a.X(0.6));
  roundShade(cr, a.X(-0.2), a.X(0.05), a.X(0.9), fur, furDark, a.lw);
  face(a, 0, 0.3, 1.15);
  ell(cr, 0, a.X(0.42), a.X(0.07), a.X(0.05));
  fillOnly(cr, pal::pink);
  rrect(cr, a.X(-0.07), a.X(0.55), a.X(0.14), a.X(0.12), a.X(0.03));
  fillStroke(cr, pal::white, pal::ink, a.lw * 0.5);
}

void unicorn(const Art& a) {
  cairo_t* cr = a.cr;
  const Col fur = hexc("#fdfaff"), furDark = hexc("#dcd3ee");
  // the mane flowing down the left side of the head: curls of pink, purple and blue
  const struct {
    double x, y, r;
    const char* c;
  } curls[] = {{0.22, -0.66, 0.24, "#ffd166"},  {-0.12, -0.7, 0.28, "#ff9cc7"}, {-0.5, -0.52, 0.3, "#b48cff"},
               {-0.74, -0.12, 0.28, "#8fd3ff"}, {-0.74, 0.3, 0.26, "#ff9cc7"},  {-0.6, 0.68, 0.24, "#b48cff"}};
  for (auto& c : curls) {
    ell(cr, a.X(c.x), a.X(c.y), a.X(c.r), a.X(c.r));
    roundShade(cr, a.X(c.x - c.r * 0.3), a.X(c.y - c.r * 0.3), a.X(c.r * 1.2), lighter(hexc(c.c), 0.5), hexc(c.c),
               a.lw * 0.8);
  }
  for (int side = -1; side <= 1; side += 2) {  // ears
    cairo_move_to(cr, side * a.X(0.2), a.X(-0.42));
    cairo_line_to(cr, side * a.X(0.42), a.X(-0.78));
    cairo_line_to(cr, side * a.X(0.5), a.X(-0.3));
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, fur, pal::ink, a.lw);
  }
  ell(cr, 0, a.X(0.12), a.X(0.56), a.X(0.62));
  roundShade(cr, a.X(-0.15), a.X(-0.15), a.X(0.8), fur, furDark, a.lw);
  ell(cr, 0, a.X(0.55), a.X(0.38), a.X(0.24));  // the muzzle
  fillStroke(cr, hexc("#ffe3ee"), pal::ink, a.lw * 0.7);
  for (int side = -1; side <= 1; side += 2) dot(cr, side * a.X(0.13), a.X(0.55), a.X(0.04), pal::ink);
  face(a, 0, 0.08, 1.0);
  cairo_move_to(cr, a.X(-0.13), a.X(-0.4));  // the golden horn
  cairo_line_to(cr, 0, a.X(-0.98));
  cairo_line_to(cr, a.X(0.13), a.X(-0.4));
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, -a.u, a.X(-0.4), hexc("#fff0a0"), hexc("#f5b82a"), pal::ink, a.lw * 0.85);
  for (int i = 0; i < 3; ++i) {
    double y = -0.5 - i * 0.14;
    cairo_move_to(cr, a.X(-0.1 + i * 0.03), a.X(y));
    cairo_line_to(cr, a.X(0.1 - i * 0.03), a.X(y - 0.08));
    line(cr, alpha(pal::hairShade, 0.9), a.lw * 0.5);
  }
}

void ladybug(const Art& a) {
  cairo_t* cr = a.cr;
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 3; ++k) {  // legs
      cairo_move_to(cr, side * a.X(0.5), a.X(-0.1 + k * 0.35));
      cairo_line_to(cr, side * a.X(0.9), a.X(-0.2 + k * 0.42));
      line(cr, pal::ink, a.lw * 1.1);
    }
  for (int side = -1; side <= 1; side += 2) {  // antennae
    cairo_move_to(cr, side * a.X(0.12), a.X(-0.7));
    cairo_curve_to(cr, side * a.X(0.2), a.X(-0.9), side * a.X(0.35), a.X(-0.95), side * a.X(0.45), a.X(-0.9));
    line(cr, pal::ink, a.lw * 0.8);
    dot(cr, side * a.X(0.45), a.X(-0.9), a.X(0.06), pal::ink);
  }
  ell(cr, 0, a.X(-0.55), a.X(0.38), a.X(0.3));
  fillStroke(cr, hexc("#4a3b55"), pal::ink, a.lw);
  for (int side = -1; side <= 1; side += 2) dot(cr, side * a.X(0.15), a.X(-0.6), a.X(0.07), pal::white);
  ell(cr, 0, a.X(0.15), a.X(0.72), a.X(0.75));
  roundShade(cr, a.X(-0.25), a.X(-0.2), a.X(1.0), hexc("#ff8a8a"), hexc("#d92b45"), a.lw);
  cairo_move_to(cr, 0, a.X(-0.58));
  cairo_line_to(cr, 0, a.X(0.88));
  line(cr, pal::ink, a.lw);
  for (auto [x, y, r] : {std::tuple{-0.38, -0.1, 0.13},
                         {0.38, -0.1, 0.13},
                         {-0.42, 0.38, 0.11},
                         {0.42, 0.38, 0.11},
                         {-0.18, 0.65, 0.09},
                         {0.18, 0.65, 0.09},
                         {-0.18, 0.15, 0.08},
                         {0.18, 0.15, 0.08}})
    dot(cr, a.X(x), a.X(y), a.X(r), hexc("#4a3b55"));
  gloss(cr, a.X(-0.35), a.X(-0.32), a.X(0.14), a.X(0.07), 0.7);
}

// A round little fish facing right, in its colours, with stripes when `stripes`.
void fishShape(const Art& a, Col light, Col dark, bool stripes) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, a.X(-0.5), a.X(0.0));  // the tail
  cairo_line_to(cr, a.X(-0.98), a.X(-0.4));
  cairo_curve_to(cr, a.X(-0.85), a.X(-0.1), a.X(-0.85), a.X(0.1), a.X(-0.98), a.X(0.4));
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, -a.X(0.4), a.X(0.4), light, dark, pal::ink, a.lw);
  cairo_move_to(cr, a.X(-0.15), a.X(-0.5));  // the fin on the back
  cairo_curve_to(cr, a.X(-0.1), a.X(-0.85), a.X(0.2), a.X(-0.85), a.X(0.35), a.X(-0.5));
  cairo_close_path(cr);
  fillStroke(cr, dark, pal::ink, a.lw * 0.85);
  ell(cr, a.X(0.1), 0, a.X(0.68), a.X(0.55));
  roundShade(cr, a.X(0.2), a.X(-0.2), a.X(0.8), light, dark, a.lw);
  if (stripes) {
    cairo_save(cr);
    ell(cr, a.X(0.1), 0, a.X(0.68) - a.lw / 2, a.X(0.55) - a.lw / 2);
    cairo_clip(cr);
    for (double x : {-0.22, 0.12}) {
      cairo_move_to(cr, a.X(x), a.X(-0.6));
      cairo_curve_to(cr, a.X(x + 0.1), a.X(-0.2), a.X(x + 0.1), a.X(0.2), a.X(x), a.X(0.6));
      src(cr, pal::ink);
      cairo_set_line_width(cr, a.X(0.17));
      cairo_stroke_preserve(cr);
      src(cr, pal::white);
      cairo_set_line_width(cr, a.X(0.17) - a.lw * 1.4);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  ell(cr, a.X(0.48), a.X(-0.1), a.X(0.12), a.X(0.12));
  fillStroke(cr, pal::white, pal::ink, a.lw * 0.6);
  dot(cr, a.X(0.5), a.X(-0.08), a.X(0.06), pal::ink);
  cairo_new_sub_path(cr);
  cairo_arc(cr, a.X(0.62), a.X(0.12), a.X(0.08), 0.3 * M_PI, 0.9 * M_PI);
  line(cr, pal::ink, a.lw * 0.7);
  ell(cr, a.X(0.5), a.X(0.2), a.X(0.07), a.X(0.04));
  fillOnly(cr, alpha(pal::blush, 0.8));
  gloss(cr, a.X(0.1), a.X(-0.32), a.X(0.16), a.X(0.06), 0.6);
}

void flame(const Art& a) {
  cairo_t* cr = a.cr;
  auto tongue = [&](double k, double dy) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, a.X(0.1 * k), a.X(-0.98 * k + dy));
    cairo_curve_to(cr, a.X(0.1 * k), a.X(-0.5 * k + dy), a.X(0.75 * k), a.X(-0.35 * k + dy), a.X(0.72 * k),
                   a.X(0.3 * k + dy));
    cairo_curve_to(cr, a.X(0.7 * k), a.X(0.8 * k + dy), a.X(0.3 * k), a.X(0.98 * k + dy), 0, a.X(0.98 * k + dy));
    cairo_curve_to(cr, a.X(-0.3 * k), a.X(0.98 * k + dy), a.X(-0.72 * k), a.X(0.8 * k + dy), a.X(-0.72 * k),
                   a.X(0.3 * k + dy));
    cairo_curve_to(cr, a.X(-0.72 * k), a.X(-0.1 * k + dy), a.X(-0.4 * k), a.X(-0.25 * k + dy), a.X(-0.35 * k),
                   a.X(-0.55 * k + dy));
    cairo_curve_to(cr, a.X(-0.15 * k), a.X(-0.35 * k + dy), a.X(0.0), a.X(-0.6 * k + dy), a.X(0.1 * k),
                   a.X(-0.98 * k + dy));
    cairo_close_path(cr);
  };
  tongue(1.0, 0);
  gradStroke(cr, -a.u, a.u, hexc("#ffb347"), hexc("#ff4f5e"), pal::ink, a.lw);
  tongue(0.55, 0.42);
  gradStroke(cr, -a.u * 0.2, a.u, hexc("#fff3a0"), hexc("#ffc21f"), pal::ink, 0);
}

// A cartoon hand in a white glove (it must show on skin as well as on the tiles), index finger
// pointing left with its tip at x = -1, a pink cuff at the right.
void pointingHand(const Art& a) {
  cairo_t* cr = a.cr;
  const Col glove = pal::white, shade = hexc("#e4daf2");
  const double lw = a.lw;
  for (int k = 2; k >= 0; --k) {  // the three folded fingers under the palm
    double y = 0.0 + k * 0.24;
    rrect(cr, a.X(-0.26), a.X(y), a.X(0.62), a.X(0.3), a.X(0.15));
    gradStroke(cr, a.X(y), a.X(y + 0.3), glove, shade, pal::ink, lw);
  }
  rrect(cr, a.X(-0.05), a.X(-0.62), a.X(0.85), a.X(1.4), a.X(0.32));  // the back of the hand
  gradStroke(cr, a.X(-0.62), a.X(0.78), glove, shade, pal::ink, lw);
  for (int i = 0; i < 3; ++i) {  // the glove's stitching
    cairo_move_to(cr, a.X(0.28 + i * 0.14), a.X(-0.05));
    cairo_line_to(cr, a.X(0.28 + i * 0.14), a.X(0.4));
    line(cr, alpha(pal::ink, 0.35), lw * 0.6);
  }
  rrect(cr, a.X(-0.42), a.X(-0.7), a.X(0.75), a.X(0.36), a.X(0.18));  // the thumb, above the finger
  gradStroke(cr, a.X(-0.7), a.X(-0.34), glove, shade, pal::ink, lw);
  rrect(cr, a.X(-0.98), a.X(-0.38), a.X(1.2), a.X(0.32), a.X(0.16));  // the index finger
  gradStroke(cr, a.X(-0.38), a.X(-0.06), glove, shade, pal::ink, lw);
  rrect(cr, a.X(0.7), a.X(-0.78), a.X(0.28), a.X(1.58), a.X(0.12));  // the cuff
  gradStroke(cr, a.X(-0.78), a.X(0.8), hexc("#ffb3d1"), pal::pink, pal::ink, lw);
  rrect(cr, a.X(0.76), a.X(-0.66), a.X(0.07), a.X(1.2), a.X(0.035));
  fillOnly(cr, alpha(pal::white, 0.6));
  gloss(cr, a.X(-0.7), a.X(-0.3), a.X(0.16), a.X(0.05), 0.9);
}

void palette(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, a.X(0.1), a.X(-0.85));
  cairo_curve_to(cr, a.X(0.75), a.X(-0.9), a.X(1.0), a.X(-0.4), a.X(0.95), a.X(0.1));
  cairo_curve_to(cr, a.X(0.9), a.X(0.6), a.X(0.4), a.X(0.9), a.X(-0.2), a.X(0.85));
  cairo_curve_to(cr, a.X(-0.75), a.X(0.8), a.X(-1.0), a.X(0.35), a.X(-0.95), a.X(-0.1));
  cairo_curve_to(cr, a.X(-0.9), a.X(-0.6), a.X(-0.5), a.X(-0.82), a.X(0.1), a.X(-0.85));
  cairo_close_path(cr);
  ell(cr, a.X(-0.25), a.X(0.45), a.X(0.17), a.X(0.14));  // the thumb hole
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  gradStroke(cr, -a.u, a.u, hexc("#f6c28b"), pal::wood, pal::ink, a.lw);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (auto [x, y, c] : {std::tuple{-0.52, -0.25, "#ff5f6d"},
                         {-0.1, -0.55, "#ffd166"},
                         {0.38, -0.5, "#5ed6b2"},
                         {0.62, -0.05, "#6ec6ff"},
                         {0.42, 0.42, "#a66cff"}}) {
    ell(cr, a.X(x), a.X(y), a.X(0.17), a.X(0.14));
    fillStroke(cr, hexc(c), pal::ink, a.lw * 0.7);
    gloss(cr, a.X(x - 0.05), a.X(y - 0.05), a.X(0.06), a.X(0.03), 0.8);
  }
  gloss(cr, a.X(-0.55), a.X(-0.55), a.X(0.16), a.X(0.06), 0.45);
}

void crayon(const Art& a) {
  cairo_t* cr = a.cr;
  const Col c = hexc("#4fa8f0");          // blue, to show on the pink paint button
  for (int pass = 0; pass < 2; ++pass) {  // the line it has just drawn
    cairo_move_to(cr, a.X(-0.98), a.X(0.85));
    cairo_curve_to(cr, a.X(-0.78), a.X(0.5), a.X(-0.62), a.X(1.05), a.X(-0.4), a.X(0.72));
    line(cr, pass == 0 ? pal::ink : pal::yellow, a.X(0.16) + (pass == 0 ? a.lw : 0));
  }
  cairo_save(cr);
  cairo_translate(cr, a.X(0.12), a.X(-0.12));
  cairo_rotate(cr, M_PI / 4);              // tip to the lower left, as a hand holds it
  const double hw = 0.28;                  // half its width
  cairo_move_to(cr, a.X(-hw), a.X(0.45));  // the sharpened tip
  cairo_line_to(cr, a.X(-0.06), a.X(0.92));
  cairo_line_to(cr, a.X(0.06), a.X(0.92));
  cairo_line_to(cr, a.X(hw), a.X(0.45));
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillStroke(cr, darker(c, 0.1), pal::ink, a.lw);
  rrect(cr, a.X(-hw), a.X(-0.95), a.X(2 * hw), a.X(1.42), a.X(0.1));
  cairo_pattern_t* g = cairo_pattern_create_linear(-a.X(hw), 0, a.X(hw), 0);
  const Col l = lighter(c, 0.4), d = darker(c, 0.15);
  cairo_pattern_add_color_stop_rgba(g, 0, l.r, l.g, l.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, d.r, d.g, d.b, 1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  line(cr, pal::ink, a.lw);
  rrect(cr, a.X(-hw), a.X(-0.45), a.X(2 * hw), a.X(0.62), a.X(0.02));  // the paper wrap
  fillStroke(cr, hexc("#fff3fa"), pal::ink, a.lw * 0.8);
  for (double y : {-0.3, 0.02}) {
    cairo_move_to(cr, a.X(-hw + 0.04), a.X(y));
    cairo_line_to(cr, a.X(hw - 0.04), a.X(y));
    line(cr, c, a.lw * 1.1);
  }
  rrect(cr, a.X(-hw + 0.07), a.X(-0.88), a.X(0.1), a.X(0.36), a.X(0.05));
  fillOnly(cr, alpha(pal::white, 0.6));
  cairo_restore(cr);
}

void milkBottle(const Art& a) {
  cairo_t* cr = a.cr;
  auto body = [&]() {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, a.X(-0.26), a.X(-0.72));
    cairo_curve_to(cr, a.X(-0.26), a.X(-0.45), a.X(-0.58), a.X(-0.4), a.X(-0.58), a.X(-0.1));
    cairo_line_to(cr, a.X(-0.58), a.X(0.8));
    cairo_curve_to(cr, a.X(-0.58), a.X(0.95), a.X(-0.5), a.X(0.97), a.X(-0.35), a.X(0.97));
    cairo_line_to(cr, a.X(0.35), a.X(0.97));
    cairo_curve_to(cr, a.X(0.5), a.X(0.97), a.X(0.58), a.X(0.95), a.X(0.58), a.X(0.8));
    cairo_line_to(cr, a.X(0.58), a.X(-0.1));
    cairo_curve_to(cr, a.X(0.58), a.X(-0.4), a.X(0.26), a.X(-0.45), a.X(0.26), a.X(-0.72));
    cairo_close_path(cr);
  };
  body();
  gradStroke(cr, -a.u, a.u, pal::white, hexc("#e6defa"), pal::ink, a.lw);
  rrect(cr, a.X(-0.58), a.X(0.05), a.X(1.16), a.X(0.5), a.X(0.02));  // the label
  fillOnly(cr, pal::sky);
  heartPath(cr, 0, a.X(0.28), a.X(0.17));
  fillOnly(cr, pal::white);
  body();
  line(cr, pal::ink, a.lw);
  rrect(cr, a.X(-0.34), a.X(-0.98), a.X(0.68), a.X(0.3), a.X(0.1));  // the cap
  gradStroke(cr, a.X(-0.98), a.X(-0.68), hexc("#ff9cc7"), pal::pinkDark, pal::ink, a.lw);
  rrect(cr, a.X(-0.42), a.X(-0.3), a.X(0.12), a.X(1.1), a.X(0.06));
  fillOnly(cr, alpha(pal::white, 0.75));
}

void arrowUp(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_move_to(cr, 0, a.X(-0.95));
  cairo_line_to(cr, a.X(0.8), a.X(-0.1));
  cairo_line_to(cr, a.X(0.32), a.X(-0.1));
  cairo_line_to(cr, a.X(0.32), a.X(0.9));
  cairo_line_to(cr, a.X(-0.32), a.X(0.9));
  cairo_line_to(cr, a.X(-0.32), a.X(-0.1));
  cairo_line_to(cr, a.X(-0.8), a.X(-0.1));
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, -a.u, a.u, pal::white, hexc("#ffe1ef"), pal::ink, a.lw);
}

// A safety razor lying from the lower left to the upper right, its head at the upper right
// with the blade along its end. Turned upright (the tools' tip=ul) the head spans the top of
// the box and the handle runs down past its bottom: the underarm level's razor lines are
// fitted to that outline.
void razor(const Art& a) {
  cairo_t* cr = a.cr;
  cairo_save(cr);
  cairo_rotate(cr, M_PI / 4);
  rrect(cr, a.X(-0.11), a.X(-0.24), a.X(0.3), a.X(1.305), a.X(0.15));  // the handle, head end up
  cairo_pattern_t* g = cairo_pattern_create_linear(a.X(-0.11), 0, a.X(0.19), 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.66, 0.94, 0.86, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.18, 0.6, 0.5, 1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  line(cr, pal::ink, a.lw);
  for (int i = 0; i < 4; ++i) {  // the grip
    double y = 0.5 + i * 0.13;
    cairo_move_to(cr, a.X(-0.03), a.X(y));
    cairo_line_to(cr, a.X(0.11), a.X(y));
    line(cr, alpha(pal::ink, 0.5), a.lw * 0.7);
  }
  rrect(cr, a.X(-0.03), a.X(-0.12), a.X(0.06), a.X(0.5), a.X(0.03));
  fillOnly(cr, alpha(pal::white, 0.6));
  rrect(cr, a.X(-0.14), a.X(-0.36), a.X(0.36), a.X(0.18), a.X(0.05));  // the neck
  gradStroke(cr, a.X(-0.36), a.X(-0.18), hexc("#e8eef8"), hexc("#aab6cc"), pal::ink, a.lw * 0.8);
  rrect(cr, a.X(-0.545), a.X(-0.715), a.X(1.02), a.X(0.4), a.X(0.12));  // the head
  gradStroke(cr, a.X(-0.715), a.X(-0.315), hexc("#9af0d8"), hexc("#2fa888"), pal::ink, a.lw);
  rrect(cr, a.X(-0.46), a.X(-0.66), a.X(0.86), a.X(0.15), a.X(0.04));  // the blade
  gradStroke(cr, a.X(-0.66), a.X(-0.51), pal::white, hexc("#b9c7de"), pal::ink, a.lw * 0.7);
  cairo_move_to(cr, a.X(-0.38), a.X(-0.585));
  cairo_line_to(cr, a.X(0.32), a.X(-0.585));
  line(cr, alpha(hexc("#8a9bb8"), 0.9), a.lw * 0.45);
  for (int i = 0; i < 6; ++i) {  // the comb under the blade
    double x = -0.36 + i * 0.134;
    cairo_move_to(cr, a.X(x), a.X(-0.46));
    cairo_line_to(cr, a.X(x), a.X(-0.38));
    line(cr, alpha(pal::white, 0.75), a.lw * 0.7);
  }
  cairo_restore(cr);
}

const std::map<std::string, std::function<void(const Art&)>>& pictures() {
  static const std::map<std::string, std::function<void(const Art&)>> table = {
      {"star", star},
      {"blossom", [](const Art& a) { blossom(a, hexc("#ffc2dc"), hexc("#e8508f")); }},
      {"butterfly", butterfly},
      {"heart", heart},
      {"rainbow", rainbow},
      {"crown", crownArt},
      {"unicorn", unicorn},
      {"strawberry", strawberry},
      {"bow", bow},
      {"daisy", daisy},
      {"cat", cat},
      {"bunny", bunny},
      {"lollipop", lollipop},
      {"cupcake", cupcake},
      {"moon", moon},
      {"sun", sun},
      {"clover", clover},
      {"tropicalfish", [](const Art& a) { fishShape(a, hexc("#ffe680"), hexc("#ff9f43"), true); }},
      {"fish", [](const Art& a) { fishShape(a, hexc("#bfe8ff"), hexc("#3f8fe0"), false); }},
      {"gem", gem},
      {"balloon", balloon},
      {"ladybug", ladybug},
      {"tulip", tulip},
      {"cherries", cherries},
      {"sparkles", sparkles},
      {"flame", flame},
      {"hand", pointingHand},
      {"palette", palette},
      {"crayon", crayon},
      {"milk", milkBottle},
      {"arrowup", arrowUp},
      {"razor", razor},
  };
  return table;
}

thread_local int unknownPictures = 0;

}  // namespace

void art(cairo_t* cr, const std::string& name, double cx, double cy, double size) {
  auto it = pictures().find(name);
  if (it == pictures().end()) {
    ++unknownPictures;
    return;
  }
  if (size <= 1) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  it->second(Art{cr, size / 2, std::max(1.5, size * 0.035)});
  cairo_restore(cr);
}

int takeUnknownArt() {
  int n = unknownPictures;
  unknownPictures = 0;
  return n;
}

void artSticker(cairo_t* cr, const std::string& name, double cx, double cy, double size, double rim) {
  // Draw the picture into a scratch surface, then stamp its shape around itself: a soft shadow
  // below, the white rim of a sticker over it.
  const int S = static_cast<int>(size + 4 * rim + 8);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, S, S);
  cairo_t* c = cairo_create(s);
  art(c, name, S / 2.0, S / 2.0, size);
  cairo_destroy(c);
  const double ox = cx - S / 2.0, oy = cy - S / 2.0;
  src(cr, alpha(pal::ink, 0.22));
  for (int i = 0; i < 16; ++i) {
    double t = i * M_PI / 8;
    cairo_mask_surface(cr, s, ox + rim * std::cos(t), oy + rim * 0.9 + rim * std::sin(t));
  }
  src(cr, pal::white);
  for (int i = 0; i < 16; ++i) {
    double t = i * M_PI / 8;
    cairo_mask_surface(cr, s, ox + rim * std::cos(t), oy + rim * std::sin(t));
  }
  cairo_set_source_surface(cr, s, ox, oy);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

}  // namespace assetgen
