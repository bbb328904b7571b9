// Pictures: one renderer per kind of picture, parameterised by the manifest, all in the
// shared style of draw.h. renderPicture() sets up the surface, the squeeze compensation and
// writes the PNG through a temporary name.
#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include "draw.h"
#include "fish.h"

namespace assetgen {

// Draws one PNG per manifest entry with cairo. renderPicture looks the entry's renderer name up in
// a table of functions, then tries drawScene, then falls back to the placeholder. Renderers paint
// back to front in a space of vw by vh units, which equals the pixel size except that the height
// is multiplied by sq, and they take their options from pc.p(). They return nothing, so failure is
// reported only by renderPicture, from the missing glyph count and the write. That count is shared
// between calls, so it is taken once before drawing to clear it and once after to judge this
// picture.
void drawLongShower(cairo_t* cr, double W, double H, double nx, double ny, double gx, double gy, double sq);

namespace {

// The hash ties a colour to the key, so iconPic and hintPic give the same tool the same tint.
// Reordering or resizing the list recolours existing pictures.
Col pastel(const std::string& key) {
  static const char* cols[] = {"#ff7bac", "#a66cff", "#5ed6b2", "#6ec6ff", "#ffb347", "#ff6b6b"};
  return hexc(cols[fnv1a(key) % 6]);
}

// ---------------------------------------------------------------- symbols and buttons
void symbol(cairo_t* cr, const std::string& sym, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_new_path(cr);
  auto outlineWhite = [&]() { fillStroke(cr, pal::white, pal::ink, std::max(3.0, r * 0.08)); };
  if (sym == "play") {
    cairo_move_to(cr, -0.35 * r, -0.5 * r);
    cairo_line_to(cr, 0.55 * r, 0);
    cairo_line_to(cr, -0.35 * r, 0.5 * r);
    cairo_close_path(cr);
    outlineWhite();
  } else if (sym == "home") {
    cairo_move_to(cr, -0.6 * r, -0.02 * r);
    cairo_line_to(cr, 0, -0.6 * r);
    cairo_line_to(cr, 0.6 * r, -0.02 * r);
    cairo_line_to(cr, 0.42 * r, -0.02 * r);
    cairo_line_to(cr, 0.42 * r, 0.5 * r);
    cairo_line_to(cr, -0.42 * r, 0.5 * r);
    cairo_line_to(cr, -0.42 * r, -0.02 * r);
    cairo_close_path(cr);
    outlineWhite();
    rrect(cr, -0.13 * r, 0.12 * r, 0.26 * r, 0.38 * r, 0.06 * r);
    fillOnly(cr, pal::pink);
  } else if (sym == "music") {
    cairo_move_to(cr, -0.18 * r, 0.35 * r);
    cairo_line_to(cr, -0.18 * r, -0.5 * r);
    cairo_line_to(cr, 0.45 * r, -0.62 * r);
    cairo_line_to(cr, 0.45 * r, 0.22 * r);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 0.2 * r);
    cairo_stroke_preserve(cr);
    src(cr, pal::white);
    cairo_set_line_width(cr, 0.1 * r);
    cairo_stroke(cr);
    ell(cr, -0.32 * r, 0.38 * r, 0.2 * r, 0.15 * r);
    outlineWhite();
    ell(cr, 0.31 * r, 0.25 * r, 0.2 * r, 0.15 * r);
    outlineWhite();
  } else if (sym == "sound") {
    cairo_move_to(cr, -0.55 * r, -0.2 * r);
    cairo_line_to(cr, -0.3 * r, -0.2 * r);
    cairo_line_to(cr, 0.05 * r, -0.5 * r);
    cairo_line_to(cr, 0.05 * r, 0.5 * r);
    cairo_line_to(cr, -0.3 * r, 0.2 * r);
    cairo_line_to(cr, -0.55 * r, 0.2 * r);
    cairo_close_path(cr);
    outlineWhite();
    for (int i = 1; i <= 2; ++i) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0.05 * r, 0, 0.22 * r * i, -0.8, 0.8);
      src(cr, pal::white);
      cairo_set_line_width(cr, 0.09 * r);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
  } else if (sym == "share") {
    double pts[3][2] = {{0.35, -0.4}, {-0.35, 0}, {0.35, 0.4}};
    cairo_move_to(cr, pts[0][0] * r, pts[0][1] * r);
    cairo_line_to(cr, pts[1][0] * r, pts[1][1] * r);
    cairo_line_to(cr, pts[2][0] * r, pts[2][1] * r);
    src(cr, pal::white);
    cairo_set_line_width(cr, 0.12 * r);
    cairo_stroke(cr);
    for (auto& p : pts) {
      ell(cr, p[0] * r, p[1] * r, 0.18 * r, 0.18 * r);
      outlineWhite();
    }
  } else if (sym == "close") {
    for (int i = 0; i < 2; ++i) {
      cairo_save(cr);
      cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
      rrect(cr, -0.55 * r, -0.12 * r, 1.1 * r, 0.24 * r, 0.12 * r);
      cairo_restore(cr);
    }
    outlineWhite();
  } else if (sym == "next" || sym == "prev") {
    if (sym == "prev") cairo_scale(cr, -1, 1);
    cairo_move_to(cr, -0.5 * r, -0.16 * r);
    cairo_line_to(cr, 0.05 * r, -0.16 * r);
    cairo_line_to(cr, 0.05 * r, -0.45 * r);
    cairo_line_to(cr, 0.55 * r, 0);
    cairo_line_to(cr, 0.05 * r, 0.45 * r);
    cairo_line_to(cr, 0.05 * r, 0.16 * r);
    cairo_line_to(cr, -0.5 * r, 0.16 * r);
    cairo_close_path(cr);
    outlineWhite();
  } else if (sym == "gear") {
    starPath(cr, 0, 0, 0.6 * r, 0.45 * r, 8, 0);
    outlineWhite();
    ell(cr, 0, 0, 0.18 * r, 0.18 * r);
    fillStroke(cr, pal::purple, pal::ink, 3);
  } else if (sym == "undo") {  // an arrow curling back to the left
    cairo_new_path(cr);
    cairo_arc(cr, 0.05 * r, 0.05 * r, 0.38 * r, -M_PI * 0.95, M_PI * 0.55);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 0.3 * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, pal::white);
    cairo_set_line_width(cr, 0.18 * r);
    cairo_stroke(cr);
    cairo_move_to(cr, -0.62 * r, -0.3 * r);
    cairo_line_to(cr, -0.12 * r, -0.12 * r);
    cairo_line_to(cr, -0.5 * r, 0.22 * r);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outlineWhite();
  } else if (sym == "gallery") {  // a framed picture: a hill and the sun
    rrect(cr, -0.55 * r, -0.45 * r, 1.1 * r, 0.9 * r, 0.12 * r);
    outlineWhite();
    cairo_move_to(cr, -0.45 * r, 0.35 * r);
    cairo_line_to(cr, -0.12 * r, -0.05 * r);
    cairo_line_to(cr, 0.08 * r, 0.15 * r);
    cairo_line_to(cr, 0.22 * r, 0.02 * r);
    cairo_line_to(cr, 0.45 * r, 0.35 * r);
    cairo_close_path(cr);
    fillStroke(cr, pal::mint, pal::ink, std::max(2.0, r * 0.05));
    ell(cr, 0.22 * r, -0.2 * r, 0.12 * r, 0.12 * r);
    fillStroke(cr, pal::yellow, pal::ink, std::max(2.0, r * 0.05));
  } else if (sym == "check") {
    cairo_move_to(cr, -0.5 * r, 0);
    cairo_line_to(cr, -0.15 * r, 0.35 * r);
    cairo_line_to(cr, 0.5 * r, -0.35 * r);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 0.32 * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, pal::white);
    cairo_set_line_width(cr, 0.2 * r);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void roundButton(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  // size < 1 leaves a clear margin, for buttons that stand close together.
  double cx = pc.vw / 2, cy = pc.vh / 2,
         r = (std::min(pc.vw, pc.vh) / 2 - 3) * std::clamp(p.num("size", 1.0), 0.3, 1.0);
  Col c = hexc(p.get("color", "#ff7bac"));
  ell(cr, cx, cy + r * 0.06, r, r * 0.96);
  fillOnly(cr, alpha(pal::ink, 0.25));
  ell(cr, cx, cy, r * 0.97, r * 0.94);
  gradStroke(cr, cy - r, cy + r, lighter(c, 0.35), darker(c, 0.08), pal::ink, std::max(2.5, r * 0.06));
  if (p.has("ring")) {
    ell(cr, cx, cy, r * 0.82, r * 0.8);
    src(cr, alpha(pal::white, 0.8));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
  }
  gloss(cr, cx - r * 0.3, cy - r * 0.5, r * 0.35, r * 0.16, 0.55);
  std::string label = p.get("label");
  double symY = label.empty() ? cy : cy - r * 0.15;
  if (p.has("art"))
    art(cr, p.get("art"), cx, cy, r * 1.35);
  else if (p.has("n"))
    text(cr, p.get("n"), cx, cy, r * 1.3, r * 1.15, pal::white, pal::ink, r * 0.1);
  else
    symbol(cr, p.get("sym"), cx + (p.get("sym") == "play" ? r * 0.06 : 0), symY, r * (label.empty() ? 0.8 : 0.6));
  if (!label.empty()) text(cr, label, cx, cy + r * 0.5, r * 1.3, r * 0.34, pal::white, pal::ink, r * 0.06);
  if (p.has("off")) {
    cairo_move_to(cr, cx - r * 0.55, cy + r * 0.55);
    cairo_line_to(cr, cx + r * 0.55, cy - r * 0.55);
    src(cr, pal::ink);
    cairo_set_line_width(cr, r * 0.24);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, hexc("#ff4f5e"));
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
  }
}

void pillButton(Pic& pc, bool withIcon) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  Col c = hexc(p.get("color", "#4cd08a"));
  double w = pc.vw, h = pc.vh, r = std::min(w, h) * 0.42;
  if (p.has("glow")) {
    rrect(cr, 1, 1, w - 2, h - 2, r);
    fillOnly(cr, alpha(pal::yellow, 0.9));
  }
  rrect(cr, 5, 7, w - 10, h - 10, r);
  fillOnly(cr, alpha(pal::ink, 0.25));
  rrect(cr, 5, 4, w - 10, h - 11, r);
  gradStroke(cr, 4, h - 7, lighter(c, 0.35), darker(c, 0.05));
  rrect(cr, 14, 9, w - 28, (h - 11) * 0.35, r * 0.6);
  fillOnly(cr, alpha(pal::white, 0.35));
  std::string label = p.get("label");
  if (withIcon) {
    if (p.has("tool"))
      drawTool(cr, p.get("tool"), w / 2, h * 0.38, h * 0.5, h * 0.5, p);
    else
      art(cr, p.get("art"), w / 2, h * 0.38, h * 0.45);
    text(cr, label, w / 2, h * 0.75, w * 0.8, h * 0.22, pal::white, pal::ink, 3.5);
  } else {
    text(cr, label, w / 2, h / 2 - 2, w * 0.75, h * 0.5, pal::white, pal::ink, 5);
  }
}

// ---------------------------------------------------------------- small pictures
void foamPic(Pic& pc) { bubbleCluster(pc.cr, pc.vw / 2, pc.vh / 2, std::min(pc.vw, pc.vh) * 0.47, 7); }

void dropPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  Col c = hexc(pc.p().get("color", "#8fd4ff"));
  // The drop is asked for at 80 by 90 percent of the picture, which leaves room around it for the
  // outline.
  dropPath(cr, pc.vw / 2, pc.vh / 2, pc.vw * 0.8, pc.vh * 0.9);
  gradStroke(cr, 0, pc.vh, lighter(c, 0.5), c, darker(c, 0.35), 2);
  gloss(cr, pc.vw * 0.4, pc.vh * 0.62, pc.vw * 0.1, pc.vh * 0.12, 0.85);
}

void spotPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  std::string t = p.get("type");
  double w = pc.vw, h = pc.vh, cx = w / 2, cy = h / 2;
  Rand r(static_cast<uint32_t>(p.integer("seed", 1) * 31 + fnv1a(t) % 97));
  auto blob = [&](double rx, double ry, Col c, int bumps) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 64; ++i) {
      double a = i * 2 * M_PI / 64;
      double k = 1 + 0.12 * std::sin(a * bumps + r.s % 7);
      double x = cx + std::cos(a) * rx * k, y = cy + std::sin(a) * ry * k;
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    src(cr, c);
    cairo_fill(cr);
  };
  auto soft = [&](double x, double y, double rx, double ry, Col c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, c.a * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  };
  if (t == "mud" || t == "dust") {
    Col base = t == "mud" ? hexc("#9a6b47") : hexc("#a38463");
    soft(cx, cy, w * 0.48, h * 0.46, alpha(base, 0.55));
    for (int i = 0; i < 14; ++i) {
      double x = r.range(w * 0.2, w * 0.8), y = r.range(h * 0.2, h * 0.8), rr = r.range(2, 6);
      ell(cr, x, y, rr, rr);
      fillOnly(cr, alpha(darker(base, 0.25), 0.7));
    }
    if (t == "mud") {
      for (int i = 0; i < 3; ++i) {
        double y = h * (0.35 + 0.15 * i);
        cairo_move_to(cr, w * 0.3, y);
        cairo_line_to(cr, w * 0.7, y - h * 0.08);
      }
      src(cr, alpha(hexc("#d9534f"), 0.8));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  } else if (t == "ingrown") {
    ell(cr, cx, cy, w * 0.38, h * 0.38);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w * 0.38);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 0.4, 0.45, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.98, 0.6, 0.6, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_move_to(cr, cx - w * 0.15, cy + h * 0.1);
    cairo_curve_to(cr, cx, cy - h * 0.35, cx + w * 0.3, cy, cx + w * 0.05, cy + h * 0.15);
    src(cr, hexc("#3b2a25"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  } else if (t == "hair" || t == "armhair") {
    int n = t == "hair" ? (p.integer("seed", 1) % 2 ? 2 : 1) : 9;
    for (int i = 0; i < n; ++i) {
      double x0 = t == "hair" ? cx + (i - 0.5) * w * 0.3 : r.range(w * 0.2, w * 0.8);
      double y0 = t == "hair" ? h * 0.92 : r.range(h * 0.55, h * 0.9);
      cairo_move_to(cr, x0, y0);
      cairo_curve_to(cr, x0 + r.range(-8, 8), y0 - h * 0.3, x0 + r.range(-10, 10), y0 - h * 0.5, x0 + r.range(-12, 12),
                     t == "hair" ? h * 0.08 : y0 - h * 0.45);
    }
    src(cr, hexc("#3b2a25"));
    cairo_set_line_width(cr, t == "hair" ? 3 : 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else if (t == "graze" || t == "redarea") {
    soft(cx, cy, w * 0.48, h * 0.45, alpha(hexc("#ff5a5a"), t == "graze" ? 0.75 : 0.55));
    for (int i = 0; i < (t == "graze" ? 6 : 0); ++i) {
      double y = r.range(h * 0.3, h * 0.7);
      cairo_move_to(cr, r.range(w * 0.2, w * 0.4), y);
      cairo_line_to(cr, r.range(w * 0.6, w * 0.8), y + r.range(-6, 6));
    }
    src(cr, alpha(hexc("#c0392b"), 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else if (t == "cut") {
    cairo_move_to(cr, w * 0.15, h * 0.6);
    cairo_curve_to(cr, w * 0.4, h * 0.3, w * 0.6, h * 0.7, w * 0.85, h * 0.4);
    src(cr, hexc("#e74c3c"));
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else if (t == "ointment" || t == "cream" || t == "creamdrop" || t == "creamspread") {
    Col c = t == "cream" ? hexc("#ffb8d6") : t == "ointment" ? hexc("#ffffff") : hexc("#fff3f8");
    if (t == "creamdrop") {
      dropPath(cr, cx, cy, w * 0.8, h * 0.9);
      fillStroke(cr, c, hexc("#e8a9c4"), 2);
    } else if (t == "creamspread") {
      soft(cx, cy, w * 0.48, h * 0.46, alpha(c, 0.95));
      for (int i = 0; i < 5; ++i) gloss(cr, r.range(w * 0.3, w * 0.7), r.range(h * 0.3, h * 0.7), 8, 3, 0.8);
    } else {
      blob(w * 0.4, h * 0.36, c, 5);
      ell(cr, cx, cy, w * 0.4, h * 0.36);
      src(cr, alpha(darker(c, 0.2), 0.8));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      gloss(cr, cx - w * 0.12, cy - h * 0.1, w * 0.1, h * 0.06, 0.9);
    }
  } else if (t == "whiteline") {
    rrect(cr, w * 0.05, h * 0.35, w * 0.9, h * 0.3, h * 0.15);
    fillOnly(cr, alpha(pal::white, 0.7));
  } else if (t == "pimple") {
    soft(cx, cy + h * 0.05, w * 0.48, h * 0.4, alpha(hexc("#ff6b6b"), 0.6));
    ell(cr, cx, cy, w * 0.26, h * 0.22);
    gradStroke(cr, cy - h * 0.22, cy + h * 0.22, hexc("#ff9a9a"), hexc("#e0484f"), hexc("#b83a44"), 2);
    gloss(cr, cx - w * 0.08, cy - h * 0.08, w * 0.07, h * 0.05, 0.9);
  } else if (t == "mark") {
    soft(cx, cy, w * 0.42, h * 0.36, alpha(hexc("#e88a8a"), 0.6));
  } else if (t == "blackheads") {
    for (int i = 0; i < 16; ++i) {
      double x = r.range(w * 0.15, w * 0.85), y = r.range(h * 0.2, h * 0.8);
      ell(cr, x, y, 2.2, 2.2);
      fillOnly(cr, alpha(hexc("#3b2a25"), 0.85));
    }
  } else if (t == "darkcircle") {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, w * 0.46, h * 0.42);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, -0.6, 0.4, 0, -0.2, 1.2);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.38, 0.6, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0.5, 0.38, 0.6, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.38, 0.6, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  } else if (t == "oil") {
    soft(cx, cy, w * 0.48, h * 0.46, alpha(hexc("#ffd35c"), 0.55));
    for (int i = 0; i < 6; ++i) gloss(cr, r.range(w * 0.25, w * 0.75), r.range(h * 0.25, h * 0.75), 10, 4, 0.7);
  } else if (t == "relax") {
    soft(cx, cy, w * 0.48, h * 0.46, alpha(hexc("#ff9ecb"), 0.5));
    for (int i = 0; i < 6; ++i) {
      heartPath(cr, r.range(w * 0.2, w * 0.8), r.range(h * 0.2, h * 0.8), r.range(8, 14));
      fillStroke(cr, hexc("#ff5f8f"), pal::white, 2);
    }
  } else if (t == "longnail") {
    rrect(cr, w * 0.2, h * 0.05, w * 0.6, h * 0.9, w * 0.28);
    gradStroke(cr, 0, h, hexc("#fff8f0"), hexc("#f1dcc8"), hexc("#b99a86"), 2.5);
    rrect(cr, w * 0.25, h * 0.5, w * 0.5, h * 0.42, w * 0.22);
    fillOnly(cr, hexc("#ffe4dc"));
  } else if (t == "oldpolish" || t == "newpolish") {
    bool fresh = t == "newpolish";
    Col c = fresh ? hexc(p.get("color", "#ff5fa2")) : hexc("#b8323c");
    rrect(cr, w * 0.14, h * 0.1, w * 0.72, h * 0.8, w * 0.34);
    gradStroke(cr, 0, h, lighter(c, fresh ? 0.35 : 0.1), c, darker(c, 0.35), 2.5);
    if (!fresh)
      for (int i = 0; i < 4; ++i) {
        ell(cr, r.range(w * 0.25, w * 0.75), r.range(h * 0.2, h * 0.8), r.range(2, 5), r.range(2, 5));
        fillOnly(cr, hexc("#ffe4dc"));
      }
    gloss(cr, w * 0.38, h * 0.32, w * 0.08, h * 0.12, fresh ? 0.9 : 0.4);
    if (fresh) sparkle(cr, w * 0.68, h * 0.22, w * 0.16, pal::white);
  } else if (t == "speck") {
    blob(w * 0.3, h * 0.28, hexc("#6b4a33"), 4);
  } else if (t == "deadskin") {
    blob(w * 0.38, h * 0.3, hexc("#f6e6d6"), 6);
    ell(cr, cx, cy, w * 0.38, h * 0.3);
    src(cr, hexc("#c9ad96"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

void arrowPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  cairo_move_to(cr, w * 0.32, 4);
  cairo_line_to(cr, w * 0.68, 4);
  cairo_line_to(cr, w * 0.68, h * 0.48);
  cairo_line_to(cr, w - 4, h * 0.48);
  cairo_line_to(cr, w / 2, h - 4);
  cairo_line_to(cr, 4, h * 0.48);
  cairo_line_to(cr, w * 0.32, h * 0.48);
  cairo_close_path(cr);
  gradStroke(cr, 0, h, lighter(hexc(pc.p().get("color", "#ff4f9a")), 0.3), hexc(pc.p().get("color", "#ff4f9a")),
             pal::white, 4);
}

void starPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  Col c = hexc(pc.p().get("color", "#ffd166"));
  double cx = pc.vw / 2, cy = pc.vh / 2, r = std::min(pc.vw, pc.vh) / 2 - 4;
  starPath(cr, cx, cy, r, r * 0.48, 5);
  // Mitred joins would run well past the sharp tips and could leave the 4-unit margin; round joins
  // reach only half the line width beyond them.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, cy - r, cy + r, lighter(c, 0.5), c, pal::white, 4);
  gloss(cr, cx - r * 0.2, cy - r * 0.25, r * 0.18, r * 0.1, 0.8);
}

// Everything here is white and varies only in opacity. The centre c and radius r come from the
// width alone and c serves for both axes, so the chalk and the round brushes need a square
// picture.
void brushPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  std::string k = pc.p().get("kind");
  double c = pc.vw / 2, r = pc.vw / 2 - 1;
  if (k == "highlighter") {
    rrect(cr, 6, 14, pc.vw - 12, pc.vh - 28, 8);
    fillOnly(cr, {1, 1, 1, 0.55});
  } else if (k == "chalk") {
    Rand rnd(5);
    for (int i = 0; i < 260; ++i) {
      // The square root spreads the grains evenly over the disc: a draw of 0.25 lands at half the
      // radius, and the circle inside that radius holds a quarter of the area. Without it they
      // would crowd the centre.
      double a = rnd.range(0, 2 * M_PI), d = std::sqrt(rnd.next()) * r * 0.92;
      ell(cr, c + std::cos(a) * d, c + std::sin(a) * d, rnd.range(1, 2.6), rnd.range(1, 2.6));
      fillOnly(cr, {1, 1, 1, rnd.range(0.5, 1)});
    }
  } else {
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, r);
    // A glow starts fading at its very centre, while other round brushes stay solid to 82 percent
    // of the radius and soften only the rim: with r = 50, solid to 41.
    double solid = k == "glow" ? 0.0 : 0.82;
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, solid, 1, 1, 1, k == "glow" ? 1 : 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void fxTexture(Pic& pc) {
  cairo_t* cr = pc.cr;
  std::string s = pc.p().get("shape");
  double w = pc.vw, h = pc.vh, cx = w / 2, cy = h / 2;
  // A white disc whose opacity falls evenly from a in the middle to nothing at radius r.
  auto glow = [&](double r, double a) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, a);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  };
  if (s == "sparkle") {
    glow(w * 0.3, 0.7);
    sparkle(cr, cx, cy, w * 0.48, pal::white);
  } else if (s == "water") {
    dropPath(cr, cx, cy, w * 0.7, h * 0.92);
    // The tip of the drop is the more transparent end: opacity rises from 0.6 at the top of the
    // picture to 1 at the bottom.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  } else if (s == "mist" || s == "pop") {
    // "pop" is the mist with a six-pointed star on top, so a change to this glow alters both
    // textures.
    glow(w * 0.5, 0.9);
    if (s == "pop") {
      starPath(cr, cx, cy, w * 0.45, w * 0.2, 6);
      fillOnly(cr, {1, 1, 1, 0.9});
    }
  } else if (s == "ripple") {  // flat rings: the water waves are stretched twice as tall by the scene
    ell(cr, cx, cy, w * 0.44, h * 0.16);
    src(cr, {1, 1, 1, 0.9});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    ell(cr, cx, cy, w * 0.32, h * 0.11);
    src(cr, {1, 1, 1, 0.35});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void ringPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  Col c = hexc(pc.p().get("color", "#ff9ecb"));
  double cx = pc.vw / 2, cy = pc.vh / 2, r = std::min(pc.vw, pc.vh) / 2 - 6;
  ell(cr, cx, cy, r, r);
  src(cr, alpha(c, 0.35));
  cairo_fill_preserve(cr);
  src(cr, pal::white);
  cairo_set_line_width(cr, 7);
  cairo_stroke_preserve(cr);
  src(cr, c);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void iconPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  std::string tool = p.get("tool");
  double w = pc.vw, h = pc.vh;
  // Nearly square pictures get a round badge and long ones show the bare tool: 120 by 100 gives
  // 1.2 and a badge, 130 by 100 gives 1.3 and none. The test uses vw and vh, so it judges the
  // shape after the squeeze compensation.
  bool badge = std::max(w, h) / std::min(w, h) < 1.3;
  if (badge) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 3;
    Col c = pastel(tool);
    ell(cr, cx, cy + 3, r, r);
    fillOnly(cr, alpha(pal::ink, 0.25));
    ell(cr, cx, cy, r, r);
    gradStroke(cr, cy - r, cy + r, pal::white, lighter(c, 0.7), pal::ink, 3);
    ell(cr, cx, cy, r - 6, r - 6);
    src(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // A box with sides of 1.45r has corners about 1.03r from the centre, so a tool that fills its
    // box just touches the rim.
    drawTool(cr, tool, cx, cy, r * 1.45, r * 1.45, p);
  } else {
    drawTool(cr, tool, w / 2, h / 2, w * 0.95, h * 0.95, p);
  }
}

void toolPic(Pic& pc) {
  const Params& p = pc.p();
  std::string tool = p.get("tool");
  if (tool == "longshower") {
    // This tool works in real pixels, so the vertical scale set by renderPicture is dropped and sq
    // is passed on as a number instead. The nx, ny, gx and gy values are therefore pixels too,
    // unlike the fractions used for cx and cy below.
    cairo_identity_matrix(pc.cr);
    drawLongShower(pc.cr, pc.e.width, pc.e.height, p.num("nx", pc.e.width * 0.5), p.num("ny", pc.e.height * 0.9),
                   p.num("gx", pc.e.width * 0.8), p.num("gy", pc.e.height * 0.8), pc.sq);
    return;
  }
  // cx, cy (fractions of the picture) and size (of the box) place a tool off centre, for use
  // sprites whose working end sits away from the point the game holds them by.
  const double fit = p.num("size", 0.95);
  drawTool(pc.cr, tool, pc.vw * p.num("cx", 0.5), pc.vh * p.num("cy", 0.5), pc.vw * fit, pc.vh * fit, p);
}

void hintPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  double w = pc.vw, h = pc.vh;
  // The cords end at 22 while the board starts at 16, so painting the board afterwards hides their
  // lower ends.
  for (double x : {w * 0.2, w * 0.8}) {  // hanging cords
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, 22);
    src(cr, pal::woodDark);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  rrect(cr, 6, 16, w - 12, h - 22, 26);
  gradStroke(cr, 16, h, hexc("#f3b27a"), pal::wood, pal::ink, 4);
  rrect(cr, 18, 28, w - 36, h - 46, 18);
  gradStroke(cr, 28, h - 18, hexc("#fffaf2"), hexc("#ffe9f2"), pal::woodDark, 3);
  // Only the first element names its type; the braced ones take it from there. Its numbers must be
  // written as doubles, or the pairs would not hold the computed positions.
  for (auto [x, y] : {std::pair{14.0, 24.0}, {w - 14, 24.0}, {14.0, h - 14}, {w - 14, h - 14}}) {
    ell(cr, x, y, 5, 5);
    fillStroke(cr, pal::yellow, pal::ink, 2);
  }
  // The paper starts at 28 and is h - 46 tall; the picture is centred 36 percent down it and the
  // text 78 percent. For h = 246 that gives a 200-unit paper, with centres at 100 and 184.
  double picCy = 28 + (h - 46) * 0.36;
  ell(cr, w / 2, picCy, w * 0.2, w * 0.2);
  fillOnly(cr, alpha(pastel(p.get("tool")), 0.25));
  drawTool(cr, p.get("tool"), w / 2, picCy, w * 0.36, w * 0.36, p);
  sparkle(cr, w * 0.27, picCy - 28, 10, pal::yellow);
  sparkle(cr, w * 0.74, picCy + 18, 8, pal::pink);
  text(cr, p.get("text"), w / 2, 28 + (h - 46) * 0.78, w - 60, 30, pal::pinkDark, pal::white, 0, 2);
}

void panelPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  Col c = hexc(pc.p().get("color", "#ffc2dc"));
  double w = pc.vw, h = pc.vh;
  // The shape runs 70 units past the bottom of the picture, so its lower corners and edge are cut
  // off and the panel looks as if it rises from below. The dashed line inside does the same.
  rrect(cr, 4, 10, w - 8, h + 60, 40);
  gradStroke(cr, 10, h, lighter(c, 0.55), c, pal::ink, 4);
  rrect(cr, 22, 26, w - 44, h + 40, 30);
  src(cr, alpha(pal::white, 0.9));
  double dash[] = {10, 8};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The dash pattern belongs to the context and would carry over to later strokes if it were not
  // cleared.
  cairo_set_dash(cr, nullptr, 0, 0);
  rrect(cr, 40, 14, w - 80, 10, 5);
  fillOnly(cr, alpha(pal::white, 0.6));
}

void waxStripPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  int stage = pc.p().integer("stage", 1);
  // cx, cy (fractions of the picture) place the strip's middle and fw, fh size it, for pictures
  // whose strip lies off their centre; by default the strip fills the picture.
  cairo_save(cr);
  cairo_translate(cr, pc.vw * pc.p().num("cx", 0.5), pc.vh * pc.p().num("cy", 0.5));
  double w = pc.vw * pc.p().num("fw", 1.0), h = pc.vh * pc.p().num("fh", 1.0);
  double lift = stage == 1 ? 0 : stage == 2 ? 0.35 : 0.7;
  cairo_move_to(cr, -w * 0.45, -h * 0.22);
  cairo_line_to(cr, w * (0.3 - lift * 0.3), -h * 0.22);
  cairo_curve_to(cr, w * 0.45, -h * (0.22 + lift * 0.5), w * 0.45, -h * (0.22 + lift * 0.3), w * 0.47,
                 -h * (0.1 + lift * 0.3));
  cairo_line_to(cr, w * 0.47, h * (0.22 - lift * 0.4));
  cairo_line_to(cr, -w * 0.45, h * 0.22);
  cairo_close_path(cr);
  fillStroke(cr, hexc("#fff0b8"), pal::ink, 3);
  rrect(cr, -w * 0.38, -h * 0.13, w * 0.55, h * 0.26, 6);
  fillOnly(cr, alpha(hexc("#ffc94d"), 0.8));
  if (stage == 3)
    for (int i = 0; i < 6; ++i) {
      double x = -w * 0.3 + i * w * 0.1;
      cairo_move_to(cr, x, -h * 0.08);
      cairo_line_to(cr, x + 4, h * 0.08);
      src(cr, hexc("#3b2a25"));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  cairo_restore(cr);
}

void odourPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  int f = pc.p().integer("frame", 0);
  double w = pc.vw, h = pc.vh;
  for (int i = 0; i < 3; ++i) {
    // Each line is one step of 0.9 radians ahead of its neighbour, and one more frame adds the
    // same step. That equals the phase between two points along a line, so the wave travels by one
    // point per frame. Seven frames add 6.3 radians, close to a full turn of 6.28, so frame 7
    // nearly matches frame 0.
    double x = w * (0.25 + 0.25 * i), ph = (f + i) * 0.9;
    cairo_move_to(cr, x, h * 0.95);
    for (int k = 1; k <= 8; ++k) {
      // Eight steps of 0.11h climb from 0.95h to 0.07h, which keeps the round cap inside unless
      // the picture is very small.
      double y = h * 0.95 - k * h * 0.11;
      cairo_line_to(cr, x + std::sin(ph + k * 0.9) * w * 0.1, y);
    }
    src(cr, alpha(hexc("#7cc242"), 0.85 - 0.1 * i));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

void flowerPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  Col c = hexc(pc.p().get("color", "#ff8fc7"));
  double cx = pc.vw / 2, cy = pc.vh / 2, r = std::min(pc.vw, pc.vh) / 2 - 3;
  // With seeds of zero and up this gives 5 to 7 petals: seed 1 gives 6, seed 2 gives 7, seed 3
  // gives 5.
  int petals = 5 + pc.p().integer("seed", 1) % 3;
  for (int i = 0; i < petals; ++i) {
    double a = i * 2 * M_PI / petals;
    // A petal reaches 0.95r outward and stops 0.05r short of the centre, where the yellow heart of
    // 0.3r covers the gap and the inner overlaps. Later petals lie over earlier ones.
    ell(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, r * 0.45, r * 0.45);
    gradStroke(cr, cy - r, cy + r, lighter(c, 0.5), c, darker(c, 0.35), 2.5);
  }
  ell(cr, cx, cy, r * 0.3, r * 0.3);
  fillStroke(cr, pal::yellow, hexc("#d99a20"), 2.5);
}

void clockPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  if (pc.p().get("part") == "hand") {
    // Pointing up; the pivot (anchor 0.6, 0.2) is near the foot.
    cairo_move_to(cr, w * 0.6, 2);
    cairo_line_to(cr, w - 2, h * 0.3);
    cairo_line_to(cr, w * 0.78, h * 0.3);
    cairo_line_to(cr, w * 0.72, h - 6);
    cairo_line_to(cr, w * 0.48, h - 6);
    cairo_line_to(cr, w * 0.42, h * 0.3);
    cairo_line_to(cr, w * 0.2, h * 0.3);
    cairo_close_path(cr);
    fillStroke(cr, pal::pinkDark, pal::ink, 2);
    // The disc marks the pivot: an anchor height of 0.2 counts from the bottom, which is 0.8h here
    // because cairo counts from the top.
    ell(cr, w * 0.6, h * 0.8, w * 0.3, w * 0.3);
    fillStroke(cr, pal::yellow, pal::ink, 2);
    return;
  }
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  // s mirrors the bell from left to right. Both come before the body so that it covers their lower
  // parts.
  for (int s = -1; s <= 1; s += 2) {
    ell(cr, cx + s * r * 0.62, cy - r * 0.78, r * 0.22, r * 0.2);
    fillStroke(cr, pal::pink);
  }
  ell(cr, cx, cy, r, r);
  fillStroke(cr, pal::pink);
  ell(cr, cx, cy, r * 0.82, r * 0.82);
  fillStroke(cr, pal::white, pal::ink, 3);
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    // Every third mark is the larger one, so the dots at 3, 6, 9 and 12 o'clock stand out.
    // Counting starts at 3 o'clock and runs clockwise because y points down.
    ell(cr, cx + std::cos(a) * r * 0.68, cy + std::sin(a) * r * 0.68, i % 3 ? 2.5 : 5, i % 3 ? 2.5 : 5);
    fillOnly(cr, pal::ink);
  }
}

void bathPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  std::string part = p.get("part");
  double w = pc.vw, h = pc.vh;
  Col c = hexc(p.get("color", "#7fd0ff"));
  if (part == "back") {
    cairo_move_to(cr, w * 0.03, h * 0.25);
    cairo_curve_to(cr, w * 0.05, h * 1.0, w * 0.95, h * 1.0, w * 0.97, h * 0.25);
    cairo_close_path(cr);
    gradStroke(cr, h * 0.25, h, lighter(c, 0.6), c, pal::ink, 5);
    ell(cr, w / 2, h * 0.25, w * 0.47, h * 0.14);
    fillStroke(cr, lighter(c, 0.75), pal::ink, 5);
    ell(cr, w / 2, h * 0.27, w * 0.42, h * 0.1);
    fillOnly(cr, p.has("milk") ? hexc("#fffaf0") : alpha(pal::water, 0.9));
    for (int i = 0; i < 7; ++i) {
      heartPath(cr, w * (0.15 + i * 0.117), h * 0.62 + (i % 2) * 18, 14);
      fillOnly(cr, alpha(pal::white, 0.6));
    }
  } else if (part == "water" || part == "milk") {
    bool milk = part == "milk";
    ell(cr, w / 2, h / 2, w * 0.48, h * 0.44);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.48);
    if (milk) {
      cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.99, 0.96, 0.97);
      cairo_pattern_add_color_stop_rgba(g, 1, 0.96, 0.93, 1, 0.9);
    } else {
      cairo_pattern_add_color_stop_rgba(g, 0, 0.7, 0.9, 1, 0.35);
      cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.78, 1, 0.55);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Rand r(3);
    for (int i = 0; i < 10; ++i)
      gloss(cr, r.range(w * 0.15, w * 0.85), r.range(h * 0.2, h * 0.8), r.range(12, 30), 4, milk ? 0.9 : 0.45);
  } else if (part == "icon") {
    // cx and size place the bowl off centre (the milk bowl waits half off the screen's edge)
    const double fit = p.num("size", 0.95);
    drawTool(cr, p.has("milk") ? "milkbowl" : (p.get("kind") == "fish" ? "fishbath" : "flowerbath"),
             w * p.num("cx", 0.5), h / 2, w * fit, h * fit, p);
  }
}

void tiltPhonePic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.55);
  cairo_rotate(cr, -0.25);
  rrect(cr, -w * 0.22, -h * 0.36, w * 0.44, h * 0.72, 14);
  fillStroke(cr, hexc("#4a3b55"));
  rrect(cr, -w * 0.17, -h * 0.3, w * 0.34, h * 0.58, 8);
  fillOnly(cr, pal::sky);
  art(cr, "arrowup", 0, 0, w * 0.27);
  cairo_restore(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, w / 2, h * 0.55, w * 0.42, -2.6, -0.5);
  src(cr, pal::pink);
  cairo_set_line_width(cr, 8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  text(cr, pc.p().get("label"), w / 2, h * 0.1, w * 0.9, h * 0.16, pal::white, pal::pinkDark, 4);
}

void signPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  double w = pc.vw, h = pc.vh;
  // The post starts at 0.45h, behind the board that is painted next, so no gap shows where they
  // meet.
  rrect(cr, w * 0.42, h * 0.45, w * 0.16, h * 0.53, 5);
  fillStroke(cr, pal::woodDark);
  rrect(cr, 5, 6, w - 10, h * 0.62, 18);
  gradStroke(cr, 6, h * 0.68, hexc("#f6c28b"), pal::wood);
  rrect(cr, 14, 14, w - 28, h * 0.62 - 16, 12);
  src(cr, alpha(pal::white, 0.5));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // A number takes precedence over a symbol; with neither, the sign shows the house.
  if (p.has("n"))
    text(cr, p.get("n"), w / 2, h * 0.34, w * 0.7, h * 0.46, pal::white, pal::ink, 6);
  else
    symbol(cr, p.get("sym", "home"), w / 2, h * 0.36, w * 0.32);
}

void housePic(Pic& pc) {
  cairo_t* cr = pc.cr;
  const Params& p = pc.p();
  double w = pc.vw, h = pc.vh;
  Col wall = hexc(p.get("wall")), roof = hexc(p.get("roof"));
  ell(cr, w / 2, h - 8, w * 0.46, 8);
  fillOnly(cr, alpha(hexc("#2f6b2f"), 0.35));
  rrect(cr, w * 0.14, h * 0.42, w * 0.72, h * 0.55, 10);
  gradStroke(cr, h * 0.42, h, lighter(wall, 0.3), wall);
  cairo_move_to(cr, w * 0.04, h * 0.46);
  cairo_line_to(cr, w * 0.5, h * 0.06);
  cairo_line_to(cr, w * 0.96, h * 0.46);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, h * 0.06, h * 0.46, lighter(roof, 0.25), roof);
  rrect(cr, w * 0.4, h * 0.66, w * 0.2, h * 0.31, 10);
  fillStroke(cr, pal::woodDark);
  for (double x : {w * 0.2, w * 0.66}) {
    rrect(cr, x, h * 0.55, w * 0.14, h * 0.14, 5);
    fillStroke(cr, hexc("#dff6ff"));
  }
  ell(cr, w / 2, h * 0.3, w * 0.13, w * 0.13);
  fillStroke(cr, pal::white, pal::ink, 3);
  bodyPart(cr, p.get("part"), w / 2, h * 0.3, w * 0.2);
}

void treePic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  rrect(cr, w * 0.42, h * 0.55, w * 0.16, h * 0.43, 6);
  fillStroke(cr, pal::woodDark);
  // Centres are fractions of their own axis but both radii come from the width, so the crowns keep
  // their shape in a tall picture. The list order is the paint order: the last one lies in front.
  for (auto [x, y, r] : {std::tuple{0.5, 0.32, 0.3}, {0.3, 0.46, 0.22}, {0.7, 0.46, 0.22}, {0.5, 0.2, 0.22}}) {
    ell(cr, w * x, h * y, w * r * 1.2, w * r * 1.1);
    gradStroke(cr, h * (y - r), h * (y + r), hexc("#8fe36b"), hexc("#3fa34d"), hexc("#2f6b2f"), 3);
  }
  for (int i = 0; i < 3; ++i) {
    ell(cr, w * (0.35 + i * 0.15), h * (0.3 + (i % 2) * 0.1), 5, 5);
    fillOnly(cr, hexc("#ff6b6b"));
  }
}

void waterfallPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  // The rocks go first so that the fall, starting at 0.25w, covers their inner sides; the upper
  // left one reaches to 0.4w.
  for (auto [x, y, r] : {std::tuple{0.2, 0.12, 0.2}, {0.8, 0.12, 0.2}, {0.15, 0.55, 0.16}, {0.85, 0.55, 0.16}}) {
    ell(cr, w * x, h * y, w * r, w * r * 0.8);
    fillStroke(cr, hexc("#a39fb5"), pal::ink, 3);
  }
  rrect(cr, w * 0.25, h * 0.08, w * 0.5, h * 0.8, 20);
  gradStroke(cr, 0, h, hexc("#e6f7ff"), pal::sky, hexc("#3f8fc7"), 3);
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, w * (0.33 + i * 0.1), h * 0.12);
    cairo_line_to(cr, w * (0.33 + i * 0.1), h * 0.8);
  }
  src(cr, alpha(pal::white, 0.7));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The pool is centred at 0.88h, exactly where the fall ends, and hides its rounded foot.
  ell(cr, w / 2, h * 0.88, w * 0.46, h * 0.1);
  fillStroke(cr, pal::water, hexc("#3f8fc7"), 3);
  bubbleCluster(cr, w / 2, h * 0.86, w * 0.2, 2);
}

void titlePic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  rrect(cr, 20, h * 0.18, w - 40, h * 0.64, h * 0.3);
  gradStroke(cr, h * 0.18, h * 0.82, hexc("#fff0f7"), hexc("#ffc2dc"), pal::pinkDark, 5);
  text(cr, "Glimmerdale", w / 2 + 3, h * 0.47 + 5, w - 90, h * 0.42, alpha(pal::ink, 0.5), pal::ink, 0);
  text(cr, "Glimmerdale", w / 2, h * 0.47, w - 90, h * 0.42, pal::pink, pal::white, 10);
  text(cr, pc.p().get("label"), w / 2, h * 0.76, w * 0.5, h * 0.13, pal::purple, pal::white, 4);
  for (auto [x, y, r] : {std::tuple{0.08, 0.15, 24.0}, {0.92, 0.2, 20.0}, {0.86, 0.85, 16.0}, {0.14, 0.86, 14.0}})
    sparkle(cr, w * x, h * y, r, pal::yellow);
  crown(cr, w / 2, h * 0.12, h * 0.22);
}

void sliderPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  if (pc.p().get("part") == "knob") {
    ell(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    gradStroke(cr, 0, h, pal::white, pal::pink, pal::ink, 4);
    gloss(cr, w * 0.4, h * 0.35, w * 0.12, h * 0.07, 0.9);
    return;
  }
  cairo_move_to(cr, 16, h / 2);
  // The track widens from a point on the left to a round end. The line stops at 0.15h, which is h
  // / 2 - 0.35h and so the top of the arc. With its outline the end stays inside the 26-unit
  // margin up to a height of about 70.
  cairo_line_to(cr, w - 26, h * 0.15);
  cairo_arc(cr, w - 26, h / 2, h * 0.35, -M_PI / 2, M_PI / 2);
  cairo_close_path(cr);
  gradStroke(cr, 0, h, hexc("#ffe0ee"), hexc("#ffb3cf"), pal::ink, 3);
}

void penButtonPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  std::string pen = pc.p().get("pen");
  double w = pc.vw, h = pc.vh, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 3;
  ell(cr, cx, cy, r, r);
  gradStroke(cr, cy - r, cy + r, pal::white, hexc("#ffe0ee"), pal::ink, 3);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Pens are laid out upright with the tip at negative y; the quarter-pi turn is clockwise, so the
  // tip ends up at the top right.
  cairo_rotate(cr, M_PI / 4);
  double L = r * 1.5, W = r * 0.34;
  // The body leaves a stretch of length W free at the top for the tip. With r = 50, L is 75 and W
  // is 17: the body runs from -20.5 to 37.5 and a pencil's point reaches -44.3.
  auto body = [&](Col c) {
    rrect(cr, -W / 2, -L / 2 + W, W, L - W, W * 0.3);
    gradStroke(cr, -L / 2, L / 2, lighter(c, 0.4), c, pal::ink, 3);
  };
  if (pen == "pencil") {
    body(pal::yellow);
    cairo_move_to(cr, -W / 2, -L / 2 + W);
    cairo_line_to(cr, 0, -L / 2 - W * 0.4);
    cairo_line_to(cr, W / 2, -L / 2 + W);
    cairo_close_path(cr);
    fillStroke(cr, hexc("#ffe0b8"), pal::ink, 3);
  } else if (pen == "highlighter") {
    body(hexc("#b6f06b"));
    rrect(cr, -W * 0.35, -L / 2 - W * 0.2, W * 0.7, W * 1.2, 3);
    fillStroke(cr, hexc("#e6ff4d"), pal::ink, 3);
  } else if (pen == "chalk") {
    rrect(cr, -W * 0.6, -L / 2, W * 1.2, L, W * 0.5);
    fillStroke(cr, hexc("#fffaf0"), pal::ink, 3);
  } else if (pen == "twocolour") {
    body(pal::sky);
    cairo_move_to(cr, -W / 2, -L / 2 + W);
    cairo_line_to(cr, 0, -L / 2 - W * 0.4);
    cairo_line_to(cr, W / 2, -L / 2 + W);
    cairo_close_path(cr);
    fillStroke(cr, pal::pink, pal::ink, 3);
  } else {
    const char* cols[] = {"#ff4f5e", "#ff9f43", "#ffd166", "#5ed6b2", "#6ec6ff", "#a66cff"};
    // Each of the six bands is 1 unit longer than its share, so the next one overlaps it and no
    // seam shows. The ink outline is drawn afterwards over their edges. Any pen name not matched
    // above ends up here.
    for (int i = 0; i < 6; ++i) {
      rrect(cr, -W / 2, -L / 2 + W + i * (L - W) / 6, W, (L - W) / 6 + 1, 0);
      fillOnly(cr, hexc(cols[i]));
    }
    rrect(cr, -W / 2, -L / 2 + W, W, L - W, W * 0.3);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    sparkle(cr, 0, -L / 2, W * 0.8, pal::yellow);
  }
  cairo_restore(cr);
}

void swatchPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  std::string pen = pc.p().get("pen");
  Col c = hexc(pc.p().get("color"));
  double w = pc.vw, h = pc.vh, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  // Very dark colours get a lighter outline, because ink would vanish against them. #202020 sums
  // to about 0.38 and switches; #404040 sums to about 0.75 and keeps the ink.
  Col line = (c.r + c.g + c.b < 0.6) ? hexc("#8a7a90") : pal::ink;
  if (pen == "pencil") {  // a crayon tip
    cairo_move_to(cr, cx - r * 0.6, cy + r);
    cairo_line_to(cr, cx - r * 0.6, cy - r * 0.1);
    cairo_line_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 0.1);
    cairo_line_to(cr, cx + r * 0.6, cy + r);
    cairo_close_path(cr);
    fillStroke(cr, c, line, 3);
    rrect(cr, cx - r * 0.6, cy + r * 0.2, r * 1.2, r * 0.25, 2);
    fillOnly(cr, alpha(pal::white, 0.45));
  } else if (pen == "highlighter") {
    rrect(cr, cx - r * 0.7, cy - r * 0.55, r * 1.4, r * 1.5, r * 0.25);
    fillStroke(cr, c, line, 3);
    cairo_move_to(cr, cx - r * 0.45, cy - r * 0.55);
    cairo_line_to(cr, cx - r * 0.2, cy - r);
    cairo_line_to(cr, cx + r * 0.45, cy - r * 0.8);
    cairo_line_to(cr, cx + r * 0.45, cy - r * 0.55);
    cairo_close_path(cr);
    fillStroke(cr, lighter(c, 0.3), line, 3);
  } else if (pen == "chalk") {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.5);
    rrect(cr, -r * 0.35, -r * 0.95, r * 0.7, r * 1.9, r * 0.3);
    fillStroke(cr, c, line, 3);
    cairo_restore(cr);
  } else {  // two-colour: a white core in a halo of the colour
    ell(cr, cx, cy, r, r);
    fillStroke(cr, c, line, 3);
    ell(cr, cx, cy, r * 0.5, r * 0.5);
    fillStroke(cr, pal::white, line, 2);
  }
}

void rainbowPenPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  const char* cols[] = {"#ff4f5e", "#ff9f43", "#ffd166", "#5ed6b2", "#6ec6ff", "#a66cff"};
  for (int i = 0; i < 6; ++i) {
    cairo_new_sub_path(cr);
    // Radii shrink by 14 and the line is 14 wide, so the bands touch without gaps: a width of 300
    // gives 135 down to 65. The innermost radius is 0.45w - 70, so the width must stay above about
    // 156.
    cairo_arc(cr, w / 2, h * 0.95, w * 0.45 - i * 14, M_PI, 2 * M_PI);
    src(cr, hexc(cols[i]));
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
  }
  text(cr, pc.p().get("label"), w / 2, h * 0.78, w * 0.5, h * 0.16, pal::white, pal::ink, 4);
  sparkle(cr, w * 0.15, h * 0.2, 16, pal::yellow);
  sparkle(cr, w * 0.85, h * 0.25, 12, pal::pink);
}

void studioPanelPic(Pic& pc) {
  cairo_t* cr = pc.cr;
  double w = pc.vw, h = pc.vh;
  rrect(cr, 16, 70, w - 32, h - 140, 40);
  gradStroke(cr, 70, h - 70, alpha(hexc("#fff6fb"), 0.97), alpha(hexc("#ffe0ee"), 0.97), pal::pinkDark, 6);
  rrect(cr, 34, 88, w - 68, h - 176, 28);
  src(cr, alpha(pal::pink, 0.7));
  double dash[] = {14, 10};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (auto [x, y] : {std::pair{60.0, 110.0}, {w - 60, 110.0}, {60.0, h - 110}, {w - 60, h - 110}})
    sparkle(cr, x, y, 16, pal::yellow);
}

void fishPagePic(Pic& pc) {
  cairo_t* cr = pc.cr;
  Col body = hexc("#ff9f43"), fin = hexc("#ffd166");
  for (auto& part : kFishParts) {
    double x = part.x, y = part.y, w = part.w, h = part.h;
    std::string n = part.name;
    cairo_save(cr);
    if (n == "body") {
      ell(cr, x + w / 2, y + h / 2, w / 2 - 3, h / 2 - 3);
      gradStroke(cr, y, y + h, lighter(body, 0.35), body, pal::ink, 3);
      for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w * (0.35 + i * 0.14), y + h / 2, h * 0.22, -1.2, 1.2);
        src(cr, alpha(pal::white, 0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
      }
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + w * 0.86, y + h * 0.62, 6, 0.2, 2.6);
      src(cr, pal::ink);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    } else if (n == "tail") {
      cairo_move_to(cr, x + w - 3, y + h / 2);
      cairo_curve_to(cr, x + w * 0.4, y + h * 0.2, x + 8, y + 3, x + 3, y + 6);
      cairo_curve_to(cr, x + w * 0.25, y + h / 2, x + w * 0.25, y + h / 2, x + 3, y + h - 6);
      cairo_curve_to(cr, x + 8, y + h - 3, x + w * 0.4, y + h * 0.8, x + w - 3, y + h / 2);
      cairo_close_path(cr);
      fillStroke(cr, fin, pal::ink, 3);
    } else if (n == "fin_top" || n == "fin_bottom") {
      bool top = n == "fin_top";
      cairo_move_to(cr, x + 3, y + (top ? h - 3 : 3));
      cairo_curve_to(cr, x + w * 0.3, y + (top ? 3 : h - 3), x + w * 0.8, y + (top ? 3 : h - 3), x + w - 3,
                     y + (top ? h - 3 : 3));
      cairo_close_path(cr);
      fillStroke(cr, fin, pal::ink, 3);
    } else if (n == "eye") {
      ell(cr, x + w / 2, y + h / 2, w / 2 - 2, h / 2 - 2);
      fillStroke(cr, pal::white, pal::ink, 2);
      ell(cr, x + w * 0.58, y + h / 2, w * 0.25, h * 0.25);
      fillOnly(cr, pal::ink);
      ell(cr, x + w * 0.48, y + h * 0.38, 2, 2);
      fillOnly(cr, pal::white);
    }
    cairo_restore(cr);
  }
}

void fillPic(Pic& pc) {
  src(pc.cr, hexc(pc.p().get("color", "#ffffff"), {1, 1, 1, 1}));
  cairo_paint(pc.cr);
}

// One drawn picture filling its box (`size`: the share of the smaller side it takes), with
// the white rim of a sticker when `outline` is set.
void artPic(Pic& pc) {
  const Params& p = pc.p();
  double s = std::min(pc.vw, pc.vh);
  if (p.has("outline"))
    artSticker(pc.cr, p.get("art"), pc.vw / 2, pc.vh / 2, s * p.num("size", 0.82), s * 0.05);
  else
    art(pc.cr, p.get("art"), pc.vw / 2, pc.vh / 2, s * p.num("size", 0.92));
}

void placeholder(Pic& pc) {  // never expected; keeps the folder complete if a renderer is missing
  rrect(pc.cr, 2, 2, pc.vw - 4, pc.vh - 4, 10);
  fillStroke(pc.cr, alpha(pal::pink, 0.6));
  sparkle(pc.cr, pc.vw / 2, pc.vh / 2, std::min(pc.vw, pc.vh) * 0.3, pal::white);
}

}  // namespace

bool drawScene(Pic& pc, const std::string& r);  // backgrounds, cards and characters (scenes.cpp)

bool renderPicture(const Entry& e, const std::string& outPath, std::string& err) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
  cairo_t* cr = cairo_create(s);
  double sq = e.params.num("sq", 1.0);
  if (sq <= 0.05 || sq > 4) sq = 1.0;
  cairo_scale(cr, 1.0, 1.0 / sq);
  Pic pc{cr, e, static_cast<double>(e.width), e.height * sq, sq};
  static const std::map<std::string, std::function<void(Pic&)>> table = {
      {"round", roundButton},
      {"button", [](Pic& p) { pillButton(p, false); }},
      {"pill", [](Pic& p) { pillButton(p, true); }},
      {"foam", foamPic},
      {"drop", dropPic},
      {"spot", spotPic},
      {"arrow", arrowPic},
      {"star", starPic},
      {"brush", brushPic},
      {"fxtex", fxTexture},
      {"ring", ringPic},
      {"icon", iconPic},
      {"tool", toolPic},
      {"hint", hintPic},
      {"panel", panelPic},
      {"waxstrip", waxStripPic},
      {"odour", odourPic},
      {"flower", flowerPic},
      {"clock", clockPic},
      {"bath", bathPic},
      {"tiltphone", tiltPhonePic},
      {"sign", signPic},
      {"house", housePic},
      {"tree", treePic},
      {"waterfall", waterfallPic},
      {"title", titlePic},
      {"slider", sliderPic},
      {"penbtn", penButtonPic},
      {"swatch", swatchPic},
      {"rainbowpen", rainbowPenPic},
      {"studiopanel", studioPanelPic},
      {"fishpage", fishPagePic},
      {"fill", fillPic},
      {"art", artPic}};
  takeMissingGlyphs();
  takeFontsUsed();
  takeUnknownArt();
  auto it = table.find(e.renderer);
  if (it != table.end())
    it->second(pc);
  else if (!drawScene(pc, e.renderer))
    placeholder(pc);
  cairo_destroy(cr);
  // A picture whose text shows boxes is wrong, not done: a font is missing (scripts/setup-deps.sh).
  if (int missing = takeMissingGlyphs()) {
    cairo_surface_destroy(s);
    err = std::to_string(missing) + " characters of its text have no installed font that can draw them";
    return false;
  }
  // Every picture is drawn by hand here: text set in a colour emoji font (fontconfig's choice for
  // a letter the game's fonts lack) would bring another product's artwork into the game.
  const std::string fonts = takeFontsUsed();
  for (size_t a = 0, b; a < fonts.size(); a = b + 1) {
    b = fonts.find('\n', a);
    const std::string family = fonts.substr(a, b - a);
    std::string lower = family;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.find("emoji") != std::string::npos) {
      cairo_surface_destroy(s);
      err = "its text is drawn with the emoji font " + family + "; draw the picture instead";
      return false;
    }
  }
  if (int unknown = takeUnknownArt()) {
    cairo_surface_destroy(s);
    err = std::to_string(unknown) + " of its art= pictures have no drawing (see stickers.cpp)";
    return false;
  }
  cairo_surface_flush(s);
  std::string tmp =
      outPath + ".tmp" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id())) + ".png";
  cairo_status_t st = cairo_surface_write_to_png(s, tmp.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), outPath.c_str()) != 0) {
    std::remove(tmp.c_str());
    err = std::string("cannot write png: ") + cairo_status_to_string(st);
    return false;
  }
  return true;
}

}  // namespace assetgen
