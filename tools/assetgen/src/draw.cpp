#include "draw.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <tuple>

namespace assetgen {

Col hexc(const std::string& s, Col def) {
  unsigned r, g, b, a = 255;
  if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3)
    return {r / 255.0, g / 255.0, b / 255.0, 1};
  if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
  return def;
}
Col mix(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
void src(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

namespace pal {
// Filled in at program start by calls to hexc, so a global in another source file must not read
// these during its own initialisation. A mistyped code would silently turn white, hexc's default.
const Col ink = hexc("#5b3a4a"), white = hexc("#ffffff"), skin = hexc("#ffdcc6"), skinShade = hexc("#f4b8a0"),
          skinLight = hexc("#ffece0"), blush = hexc("#ff8fb0"), hair = hexc("#ffc94d"), hairShade = hexc("#e8982e"),
          lip = hexc("#ff5f8f"), iris = hexc("#7b6cff"), irisDark = hexc("#3b2b8f"), pink = hexc("#ff7bac"),
          pinkDark = hexc("#d94f86"), purple = hexc("#a66cff"), mint = hexc("#5ed6b2"), sky = hexc("#6ec6ff"),
          yellow = hexc("#ffd166"), orange = hexc("#ff9f43"), wood = hexc("#d9955b"), woodDark = hexc("#9c5e33"),
          grey = hexc("#b9b4c7"), towel = hexc("#fff6fa"), towelStripe = hexc("#ffb3cf"), water = hexc("#9fdcff");
}

void ell(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would put the cairo context into an error state and stop all later drawing.
  if (rx <= 0 || ry <= 0) return;
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path survives the restore while the scaling does not, so a later stroke has even width
  // around the ellipse.
  cairo_restore(cr);
  cairo_close_path(cr);
}

void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a 40 by 20 box with r 15 gets radius 10 and becomes a
  // capsule.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, Col fill, Col line, double lw) {
  src(cr, fill);
  if (lw > 0) {
    // The path is kept for the outline, which is centred on it: with lw 4, 2 units cover the
    // fill's edge and 2 lie outside.
    cairo_fill_preserve(cr);
    src(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}
void fillOnly(cairo_t* cr, Col fill) {
  src(cr, fill);
  cairo_fill(cr);
}

void gradStroke(cairo_t* cr, double y0, double y1, Col top, Col bottom, Col line, double lw) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // Drops only this function's reference; the context holds its own while the gradient is its
  // source.
  cairo_pattern_destroy(g);
  if (lw > 0) {
    src(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    // The preserving fill left the path in place; without this it would join the next shape.
    cairo_new_path(cr);
  }
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
  ell(cr, cx, cy, rx, ry);
  src(cr, {1, 1, 1, a});
  cairo_fill(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double r1, double r2, int n, double rotDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * n; ++i) {
    double a = (rotDeg + i * 180.0 / n) * M_PI / 180;
    double r = i % 2 ? r2 : r1;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.4, cy, cx - s * 0.9, cy - s * 1.1, cx, cy - s * 0.45);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.1, cx + s * 1.4, cy, cx, cy + s * 0.9);
  cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double w, double h) {
  // by is the centre of the round end, placed so its lowest point meets the box: w 20, h 40, cy 0
  // gives r 10, by 10 and a bottom at 20.
  double r = w / 2, by = cy + h / 2 - r;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy - h / 2);
  cairo_curve_to(cr, cx + r * 0.4, cy - h / 2 + h * 0.25, cx + r, by - r * 0.6, cx + r, by);
  cairo_arc(cr, cx, by, r, 0, M_PI);
  cairo_curve_to(cr, cx - r, by - r * 0.6, cx - r * 0.4, cy - h / 2 + h * 0.25, cx, cy - h / 2);
  cairo_close_path(cr);
}

void sparklePath(cairo_t* cr, double cx, double cy, double r, double waist) {
  const double k = r * waist;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + r, cy);
  cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + r);
  cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - r, cy);
  cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - r);
  cairo_close_path(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Col c) {
  sparklePath(cr, cx, cy, r, 0.12);
  src(cr, c);
  cairo_fill(cr);
}

void bubbleCluster(cairo_t* cr, double cx, double cy, double r, int seed) {
  Rand rnd(static_cast<uint32_t>(seed));
  struct B {
    double x, y, r;
  } bs[7] = {{0, 0, 0.5},       {-0.45, 0.2, 0.36},  {0.45, 0.18, 0.38}, {-0.2, -0.42, 0.34},
             {0.28, -0.4, 0.3}, {-0.55, -0.2, 0.22}, {0.58, -0.15, 0.2}};
  for (auto& b : bs) {
    double x = cx + (b.x + rnd.range(-0.05, 0.05)) * r, y = cy + (b.y + rnd.range(-0.05, 0.05)) * r, rr = b.r * r;
    ell(cr, x, y, rr, rr);
    cairo_pattern_t* g = cairo_pattern_create_radial(x - rr * 0.3, y - rr * 0.3, rr * 0.1, x, y, rr);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.93, 0.97, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.78, 0.88, 1, 0.95);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    src(cr, alpha(hexc("#8ab6e8"), 0.9));
    cairo_set_line_width(cr, std::max(1.5, r * 0.04));
    cairo_stroke(cr);
    gloss(cr, x - rr * 0.35, y - rr * 0.35, rr * 0.22, rr * 0.14, 0.9);
  }
}

// True when the text has letters of a script whose letters join or stack (Arabic, Hebrew and
// the Indic scripts, Devanagari among them: U+0590 to U+0DFF).
static bool joinsLetters(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]), d = static_cast<unsigned char>(s[i + 1]);
    if ((c & 0xF0) != 0xE0 && (c & 0xE0) != 0xC0) continue;
    unsigned cp = (c & 0xE0) == 0xC0 ? ((c & 0x1Fu) << 6) | (d & 0x3Fu)
                  : i + 2 < s.size()
                      ? ((c & 0x0Fu) << 12) | ((d & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 2]) & 0x3Fu)
                      : 0;
    if (cp >= 0x0590 && cp <= 0x0DFF) return true;
  }
  return false;
}

// Letters that join (the Devanagari headline) must sit exactly side by side: glyph positions
// rounded to whole pixels, or laid out through a squeezed picture's matrix, leave seams that
// the outline turns into gaps.
static void keepJoinedLettersTogether(PangoLayout* l, const std::string& s) {
  if (!joinsLetters(s)) return;
  PangoContext* ctx = pango_layout_get_context(l);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  pango_context_set_matrix(ctx, nullptr);  // lay out unsqueezed; the drawing squeezes it
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(ctx, fo);
  cairo_font_options_destroy(fo);
  // The context was altered behind the layout's back, so the layout must be told to discard what
  // it computed with the old settings.
  pango_layout_context_changed(l);
}

// The caller owns the returned layout and must unref it. px is an absolute size, not points, and
// wrapW of zero or less means no wrapping.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& s, const char* family, double px, double wrapW) {
  PangoLayout* l = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_from_string(family);
  pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
  pango_layout_set_font_description(l, d);
  pango_font_description_free(d);
  if (wrapW > 0) {
    pango_layout_set_width(l, static_cast<int>(wrapW * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD);
  }
  pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
  pango_layout_set_text(l, s.c_str(), -1);
  return l;
}

static thread_local int missingGlyphs = 0;
static thread_local std::string fontsUsed;

int takeMissingGlyphs() {
  int n = missingGlyphs;
  missingGlyphs = 0;
  return n;
}

std::string takeFontsUsed() {
  std::string s;
  s.swap(fontsUsed);
  return s;
}

// Notes the family of every font the layout draws with: the one asked for, or whichever
// fontconfig chose for letters it lacks.
static void noteFonts(PangoLayout* l) {
  PangoLayoutIter* it = pango_layout_get_iter(l);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    if (!run || !run->item->analysis.font) continue;
    PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
    const char* family = pango_font_description_get_family(d);
    const std::string entry = std::string(family ? family : "?") + "\n";
    if (fontsUsed.find(entry) == std::string::npos) fontsUsed += entry;
    pango_font_description_free(d);
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double px, Col fill, Col line,
          double lw, int lines) {
  PangoLayout* l = nullptr;
  PangoRectangle ink, logical;
  for (int tries = 0; tries < 30; ++tries) {
    if (l) g_object_unref(l);
    l = makeLayout(cr, s, "Comic Neue Bold", px, lines > 1 ? maxW : -1);
    keepJoinedLettersTogether(l, s);
    pango_layout_get_pixel_extents(l, &ink, &logical);
    // A word longer than the wrapping width overflows it (long German words do): shrink that too.
    if ((lines > 1 ? logical.width <= maxW + 0.5 : logical.width <= maxW) && pango_layout_get_line_count(l) <= lines)
      break;
    px *= 0.92;
  }
  missingGlyphs += pango_layout_get_unknown_glyphs_count(l);
  noteFonts(l);
  cairo_save(cr);
  // A wrapped layout is centred inside its own box of width maxW; a single line by its extent.
  double x = lines > 1 ? cx - maxW / 2 : cx - logical.width / 2.0 - logical.x,
         y = cy - logical.height / 2.0 - logical.y;
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, l);
  if (lw > 0) {
    src(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  src(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
  g_object_unref(l);
}

void crown(cairo_t* cr, double cx, double cy, double size) {
  const double w = size, h = size * 0.7, x = cx - w / 2, y = cy - h / 2, lw = std::max(2.0, size * 0.05);
  const double tipY = y + h * 0.1;  // the points end in pearls, which reach the top
  cairo_move_to(cr, x + w * 0.04, y + h);
  cairo_line_to(cr, x, tipY + h * 0.12);
  cairo_line_to(cr, x + w * 0.27, y + h * 0.5);
  cairo_line_to(cr, x + w * 0.5, tipY);
  cairo_line_to(cr, x + w * 0.73, y + h * 0.5);
  cairo_line_to(cr, x + w, tipY + h * 0.12);
  cairo_line_to(cr, x + w * 0.96, y + h);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, y, y + h, hexc("#fff0a0"), hexc("#f0a81e"), pal::ink, lw);
  rrect(cr, x + w * 0.03, y + h * 0.72, w * 0.94, h * 0.28, h * 0.06);  // the band
  gradStroke(cr, y + h * 0.72, y + h, hexc("#ffd84d"), hexc("#e8982e"), pal::ink, lw);
  for (auto [px, py, r] : {std::tuple{0.0, tipY + h * 0.12, 0.07}, {0.5, tipY, 0.085}, {1.0, tipY + h * 0.12, 0.07}}) {
    ell(cr, x + w * px, py, size * r, size * r);
    fillStroke(cr, hexc("#fff6fa"), pal::ink, lw * 0.7);
    gloss(cr, x + w * px - size * r * 0.3, py - size * r * 0.3, size * r * 0.35, size * r * 0.25, 0.9);
  }
  for (auto [gx, gc] : {std::pair{0.22, "#ff5fa2"}, {0.5, "#6ec6ff"}, {0.78, "#5ed6b2"}}) {
    const double gy = y + h * 0.86, r = size * 0.075;
    ell(cr, x + w * gx, gy, r, r * 0.85);
    fillStroke(cr, hexc(gc), pal::ink, std::max(1.5, size * 0.03));
    gloss(cr, x + w * gx - r * 0.3, gy - r * 0.3, r * 0.35, r * 0.22, 0.85);
  }
  ell(cr, x + w * 0.5, y + h * 0.48, size * 0.05, size * 0.07);  // a little gem in the middle point
  fillStroke(cr, hexc("#ff8fb0"), pal::ink, std::max(1.2, size * 0.025));
  gloss(cr, x + w * 0.3, y + h * 0.62, w * 0.1, h * 0.03, 0.6);
}

void rubberDuck(cairo_t* cr, double cx, double cy, double size) {
  const double u = size / 2, lw = std::max(2.0, size * 0.04);
  ell(cr, cx, cy + 0.2 * u, 0.85 * u, 0.5 * u);  // body
  gradStroke(cr, cy - 0.3 * u, cy + 0.7 * u, hexc("#ffe680"), hexc("#f5c02a"), pal::ink, lw);
  ell(cr, cx + 0.35 * u, cy - 0.45 * u, 0.38 * u, 0.36 * u);  // head
  gradStroke(cr, cy - 0.8 * u, cy - 0.1 * u, hexc("#ffe680"), hexc("#f5c02a"), pal::ink, lw);
  ell(cr, cx + 0.78 * u, cy - 0.38 * u, 0.2 * u, 0.1 * u);  // beak
  fillStroke(cr, pal::orange, pal::ink, lw);
  ell(cr, cx + 0.45 * u, cy - 0.55 * u, 0.06 * u, 0.07 * u);  // eye
  fillOnly(cr, pal::ink);
  ell(cr, cx - 0.1 * u, cy + 0.1 * u, 0.35 * u, 0.18 * u);  // wing
  fillStroke(cr, hexc("#f5c02a"), pal::ink, lw * 0.7);
}

}  // namespace assetgen
