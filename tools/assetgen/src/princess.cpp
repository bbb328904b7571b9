#include "princess.h"

#include <cmath>

namespace assetgen {

// Cairo applies the last transform to a point first, so read upwards: subtract the sprite's
// position, divide by its scale with y flipped, then move to the anchor. On a 200 by 100 picture
// with centre anchor, scale 1 and position (385, 458), the point (385, 468) becomes (0, 10), then
// (0, -10), then pixel (100, 40). The scales must not be zero.
void designSpace(cairo_t* cr, const Entry& e, double px, double py, double ax, double ay, double sx, double sy) {
  // Drops whatever transform the caller had set, so a caller that needs its own must save and
  // restore around this.
  cairo_identity_matrix(cr);
  // The anchor counts from the bottom while Cairo rows count from the top, hence 1 - ay.
  cairo_translate(cr, e.width * ax, e.height * (1 - ay));
  cairo_scale(cr, 1 / sx, -1 / sy);
  cairo_translate(cr, -px, -py);
}

// Appends the outline without clearing the current path or painting it; the caller chooses fill,
// stroke or both. At s = 1 it reaches 179 to each side, 214 up and 212 down from the centre.
void facePath(cairo_t* cr, const FaceGeom& g) {
  double s = g.s, x = g.cx, y = g.cy;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y + 214 * s);
  cairo_curve_to(cr, x + 118 * s, y + 214 * s, x + 179 * s, y + 140 * s, x + 179 * s, y + 10 * s);
  cairo_curve_to(cr, x + 179 * s, y - 112 * s, x + 88 * s, y - 208 * s, x, y - 212 * s);
  cairo_curve_to(cr, x - 88 * s, y - 208 * s, x - 179 * s, y - 112 * s, x - 179 * s, y + 10 * s);
  cairo_curve_to(cr, x - 179 * s, y + 140 * s, x - 118 * s, y + 214 * s, x, y + 214 * s);
  cairo_close_path(cr);
}

// Appends one opening, so two calls can be filled together. grow is added to both radii in design
// units and is not multiplied by s here, so callers scale it themselves. A negative side means the
// left eye.
void eyeHolePath(cairo_t* cr, const FaceGeom& g, int side, double grow) {
  double cx = g.ex(side), cy = g.ey(), rx = g.eyeRx() + grow, ry = g.eyeRy() + grow;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - rx, cy);
  // Control points overshoot the curve: a height of 1.25 ry gives a lid about 0.95 ry high in the
  // middle. The right end is 0.1 ry higher on both eyes, because the shape is shifted between
  // sides and not mirrored.
  cairo_curve_to(cr, cx - rx * 0.7, cy + ry * 1.25, cx + rx * 0.7, cy + ry * 1.25, cx + rx, cy + ry * 0.1);
  cairo_curve_to(cr, cx + rx * 0.7, cy - ry * 1.05, cx - rx * 0.7, cy - ry * 1.05, cx - rx, cy);
  cairo_close_path(cr);
}

void drawHairBack(cairo_t* cr, const FaceGeom& g) {
  double s = g.s, x = g.cx, y = g.cy;
  cairo_new_path(cr);
  cairo_move_to(cr, x - 150 * s, y + 230 * s);
  cairo_curve_to(cr, x - 260 * s, y + 160 * s, x - 250 * s, y - 180 * s, x - 215 * s, y - 330 * s);
  cairo_curve_to(cr, x - 180 * s, y - 380 * s, x - 120 * s, y - 300 * s, x - 140 * s, y - 120 * s);
  // This straight edge joins the two locks behind the jaw, where the face is painted over most of
  // it later.
  cairo_line_to(cr, x + 140 * s, y - 120 * s);
  cairo_curve_to(cr, x + 120 * s, y - 300 * s, x + 180 * s, y - 380 * s, x + 215 * s, y - 330 * s);
  cairo_curve_to(cr, x + 250 * s, y - 180 * s, x + 260 * s, y + 160 * s, x + 150 * s, y + 230 * s);
  cairo_close_path(cr);
  gradStroke(cr, y + 230 * s, y - 380 * s, pal::hair, pal::hairShade, pal::ink, kLine);
  for (int sd = -1; sd <= 1; sd += 2) {  // strands
    cairo_move_to(cr, x + sd * 200 * s, y + 60 * s);
    cairo_curve_to(cr, x + sd * 225 * s, y - 80 * s, x + sd * 215 * s, y - 200 * s, x + sd * 200 * s, y - 300 * s);
    src(cr, alpha(pal::hairShade, 0.8));
    cairo_set_line_width(cr, 4 * s);
    cairo_stroke(cr);
  }
}

// Expects an empty path, since cairo_arc would otherwise draw a line from the current point to its
// start. The stroke just before the call in drawFaceSkin ensures that.
static void cheeks(cairo_t* cr, const FaceGeom& g) {
  for (int sd = -1; sd <= 1; sd += 2) {
    double bx = g.cx + sd * 112 * g.s, by = g.cy - 48 * g.s;
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    // Scaling a unit circle turns both the arc and its radial gradient into the same ellipse, 42
    // by 32.5 at s = 1 and k = 1.25. The gradient fades to zero alpha at radius 1, so the blush
    // has no visible rim.
    cairo_scale(cr, 42 * g.s, 26 * g.s * g.k);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, pal::blush.r, pal::blush.g, pal::blush.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, pal::blush.r, pal::blush.g, pal::blush.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
}

void drawFaceSkin(cairo_t* cr, const FaceGeom& g) {
  double s = g.s;
  cairo_push_group(cr);                  // the eye openings are cut out of the skin alone
  for (int sd = -1; sd <= 1; sd += 2) {  // ears
    ell(cr, g.cx + sd * 176 * s, g.cy + 10 * s, 22 * s, 34 * s);
    fillStroke(cr, pal::skin, pal::ink, kLine * s);
  }
  facePath(cr, g);
  cairo_pattern_t* p = cairo_pattern_create_radial(g.cx - 40 * s, g.cy + 60 * s, 20 * s, g.cx, g.cy, 230 * s);
  cairo_pattern_add_color_stop_rgba(p, 0, pal::skinLight.r, pal::skinLight.g, pal::skinLight.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.75, pal::skin.r, pal::skin.g, pal::skin.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, pal::skinShade.r, pal::skinShade.g, pal::skinShade.b, 1);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  src(cr, pal::ink);
  cairo_set_line_width(cr, kLine * std::max(0.7, s));
  cairo_stroke(cr);
  cheeks(cr, g);
  // nose: a small soft curve
  cairo_move_to(cr, g.cx - 12 * s, g.cy - 30 * s);
  cairo_curve_to(cr, g.cx - 4 * s, g.cy - 44 * s, g.cx + 10 * s, g.cy - 42 * s, g.cx + 14 * s, g.cy - 30 * s);
  src(cr, pal::skinShade);
  cairo_set_line_width(cr, 5 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // eye openings stay clear: the eye whites and lenses lie underneath
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (int sd = -1; sd <= 1; sd += 2) eyeHolePath(cr, g, sd, 0);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// Unlike the cut in drawFaceSkin, this opens no group of its own, so it erases whatever the
// current target holds. Call it after the layers to be pierced; the save and restore keep CLEAR
// from leaking into later drawing.
void cutEyeHoles(cairo_t* cr, const FaceGeom& g) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (int sd = -1; sd <= 1; sd += 2) eyeHolePath(cr, g, sd, 0);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawEyeWhite(cairo_t* cr, const FaceGeom& g, int side) {
  // The white is 6 units larger than the opening, so its edge tucks under the skin and leaves no
  // gap at the rim.
  eyeHolePath(cr, g, side, 6 * g.s);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, g.ey() + g.eyeRy(), 0, g.ey() - g.eyeRy());
  // The first stop is at the top: a bluish tint that turns white 40% of the way down, like shade
  // from the upper lid.
  cairo_pattern_add_color_stop_rgba(p, 0, 0.86, 0.86, 0.95, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 1, 1, 1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// lookX and lookY shift the iris, pupil and highlights together, in design units that are not
// scaled by s. With the defaults the lens reaches 30 below the eye centre and the opening only
// about 26, so skin drawn afterwards hides its lower edge.
void drawLens(cairo_t* cr, const FaceGeom& g, int side, double lookX, double lookY) {
  double cx = g.ex(side) + lookX, cy = g.ey() + lookY, r = 24 * g.s;
  ell(cr, cx, cy, r, r * g.k);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, cy + r * g.k, 0, cy - r * g.k);
  cairo_pattern_add_color_stop_rgba(p, 0, pal::irisDark.r, pal::irisDark.g, pal::irisDark.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, pal::iris.r + 0.1, pal::iris.g + 0.15, pal::iris.b, 1);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  src(cr, pal::irisDark);
  cairo_set_line_width(cr, 3 * g.s);
  cairo_stroke(cr);
  ell(cr, cx, cy, r * 0.46, r * 0.46 * g.k);
  fillOnly(cr, hexc("#24163f"));
  // Both highlights keep their places on either eye, large at upper left and small at lower right,
  // so the light seems to come from one side.
  ell(cr, cx - r * 0.38, cy + r * 0.42 * g.k, r * 0.26, r * 0.26 * g.k);
  fillOnly(cr, pal::white);
  ell(cr, cx + r * 0.35, cy - r * 0.35 * g.k, r * 0.12, r * 0.12 * g.k);
  fillOnly(cr, pal::white);
}

void drawLiner(cairo_t* cr, const FaceGeom& g) {
  for (int sd = -1; sd <= 1; sd += 2) {
    double cx = g.ex(sd), cy = g.ey(), rx = g.eyeRx(), ry = g.eyeRy();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx - 2 * g.s, cy - 1 * g.s);
    // The factor 1.28 sits just above the 1.25 used by eyeHolePath, which lays the stroke over the
    // cut edge of the skin. Change the two together.
    cairo_curve_to(cr, cx - rx * 0.7, cy + ry * 1.28, cx + rx * 0.7, cy + ry * 1.28, cx + rx + 2 * g.s, cy + ry * 0.1);
    src(cr, hexc("#3a2333"));
    cairo_set_line_width(cr, 7 * g.s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    double ox = sd < 0 ? cx - rx : cx + rx;  // little wing at the outer corner
    // The start height follows the corners of eyeHolePath: 0 at the left end and 0.1 ry at the
    // right end.
    cairo_move_to(cr, ox, cy + ry * (sd < 0 ? 0.0 : 0.1));
    cairo_line_to(cr, ox + sd * 14 * g.s, cy + ry * 0.45);
    cairo_stroke(cr);
    // A half-transparent line just under the opening marks the lower lid.
    cairo_move_to(cr, cx - rx * 0.8, cy - ry * 0.55);
    cairo_curve_to(cr, cx - rx * 0.4, cy - ry * 0.95, cx + rx * 0.4, cy - ry * 0.95, cx + rx * 0.8, cy - ry * 0.5);
    src(cr, alpha(hexc("#3a2333"), 0.5));
    cairo_set_line_width(cr, 2.5 * g.s);
    cairo_stroke(cr);
  }
}

void drawLashes(cairo_t* cr, const FaceGeom& g) {
  for (int sd = -1; sd <= 1; sd += 2) {
    double cx = g.ex(sd), cy = g.ey(), rx = g.eyeRx(), ry = g.eyeRy();
    for (int i = 0; i < 3; ++i) {
      double t = 0.55 + i * 0.2;  // toward the outer corner
      // The roots drop along the lid as they move outward: t = 0.55, 0.75 and 0.95 give heights of
      // about 0.82, 0.63 and 0.37 ry.
      double x = cx + sd * rx * t, y = cy + ry * (1.05 - t * t * 0.75);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + sd * 8 * g.s, y + 10 * g.s * g.k, x + sd * 18 * g.s, y + 14 * g.s * g.k, x + sd * 24 * g.s,
                     y + 12 * g.s * g.k);
      src(cr, hexc("#3a2333"));
      cairo_set_line_width(cr, 4.5 * g.s);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
  }
}

void drawClosedEyes(cairo_t* cr, const FaceGeom& g) {
  for (int sd = -1; sd <= 1; sd += 2) {
    // A skin patch 3 units larger than the opening hides the white and lens, which drawHead paints
    // even when the eyes are closed.
    eyeHolePath(cr, g, sd, 3 * g.s);
    fillOnly(cr, pal::skin);
    double cx = g.ex(sd), cy = g.ey() - 4 * g.s, rx = g.eyeRx();
    cairo_move_to(cr, cx - rx, cy + 4 * g.s);
    cairo_curve_to(cr, cx - rx * 0.5, cy - 16 * g.s * g.k, cx + rx * 0.5, cy - 16 * g.s * g.k, cx + rx, cy + 4 * g.s);
    src(cr, hexc("#3a2333"));
    cairo_set_line_width(cr, 6 * g.s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
      // Roots follow the sagging lid line, rising toward the outer corner: 10, 7, then 4 units
      // below cy, before the k stretch.
      double x = cx + sd * rx * (0.35 + i * 0.25), y = cy - (10 - i * 3) * g.s * g.k;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + sd * 6 * g.s, y - 12 * g.s * g.k);
      cairo_stroke(cr);
    }
  }
}

void drawBrows(cairo_t* cr, const FaceGeom& g) {
  for (int sd = -1; sd <= 1; sd += 2) {
    double cx = g.ex(sd) + sd * 4 * g.s, cy = g.cy + 110 * g.s;
    cairo_move_to(cr, cx - sd * 46 * g.s, cy - 8 * g.s);
    cairo_curve_to(cr, cx - sd * 20 * g.s, cy + 14 * g.s, cx + sd * 24 * g.s, cy + 14 * g.s, cx + sd * 48 * g.s,
                   cy - 4 * g.s);
    src(cr, pal::hairShade);
    cairo_set_line_width(cr, 11 * g.s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, darker(pal::hairShade, 0.15));
    cairo_set_line_width(cr, 3 * g.s);
    cairo_stroke(cr);
  }
}

void drawLips(cairo_t* cr, const FaceGeom& g) {
  double cx = g.cx + 4 * g.s, cy = g.cy - 111 * g.s, w = 42 * g.s, k = g.k;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w, cy + 4 * g.s);
  cairo_curve_to(cr, cx - w * 0.6, cy + 14 * g.s * k, cx - w * 0.2, cy + 14 * g.s * k, cx, cy + 8 * g.s * k);
  cairo_curve_to(cr, cx + w * 0.2, cy + 14 * g.s * k, cx + w * 0.6, cy + 14 * g.s * k, cx + w, cy + 4 * g.s);
  cairo_curve_to(cr, cx + w * 0.6, cy - 22 * g.s * k, cx - w * 0.6, cy - 22 * g.s * k, cx - w, cy + 4 * g.s);
  cairo_close_path(cr);
  gradStroke(cr, cy + 14 * g.s * k, cy - 22 * g.s * k, lighter(pal::lip, 0.2), darker(pal::lip, 0.1),
             darker(pal::lip, 0.4), 3 * g.s);
  cairo_move_to(cr, cx - w * 0.95, cy + 4 * g.s);
  cairo_curve_to(cr, cx - w * 0.4, cy - 4 * g.s * k, cx + w * 0.4, cy - 4 * g.s * k, cx + w * 0.95, cy + 4 * g.s);
  src(cr, darker(pal::lip, 0.45));
  cairo_set_line_width(cr, 3 * g.s);
  cairo_stroke(cr);
  gloss(cr, cx - w * 0.3, cy - 10 * g.s * k, 9 * g.s, 3.5 * g.s * k, 0.7);
}

// (cx, cy) is the middle of the base line, not of the shape, which spans 120 by 46 units times s.
// It takes no FaceGeom, so the caller picks place and size.
void drawTiara(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 60 * s, cy);
  cairo_line_to(cr, cx - 60 * s, cy + 30 * s);
  cairo_line_to(cr, cx - 30 * s, cy + 12 * s);
  cairo_line_to(cr, cx, cy + 46 * s);
  cairo_line_to(cr, cx + 30 * s, cy + 12 * s);
  cairo_line_to(cr, cx + 60 * s, cy + 30 * s);
  cairo_line_to(cr, cx + 60 * s, cy);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  gradStroke(cr, cy, cy + 46 * s, hexc("#ffb300"), hexc("#fff07a"), hexc("#a8620d"), 3 * s);
  ell(cr, cx, cy + 16 * s, 9 * s, 9 * s);
  fillStroke(cr, pal::pink, hexc("#a8620d"), 2 * s);
}

void drawHeadTowel(cairo_t* cr, const FaceGeom& g) {
  // The towel has its own origin above the face. Its lower edge passes about 169 above the face
  // centre in the middle, overlapping the top of the head, which ends at 214.
  double s = g.s, x = g.cx - 4 * s, y = g.cy + 256 * s;
  cairo_new_path(cr);
  cairo_move_to(cr, x - 215 * s, y - 55 * s);
  cairo_curve_to(cr, x - 260 * s, y + 60 * s, x - 170 * s, y + 160 * s, x - 40 * s, y + 168 * s);
  cairo_curve_to(cr, x + 60 * s, y + 200 * s, x + 230 * s, y + 150 * s, x + 225 * s, y + 20 * s);
  cairo_curve_to(cr, x + 225 * s, y - 25 * s, x + 215 * s, y - 55 * s, x + 205 * s, y - 70 * s);
  cairo_curve_to(cr, x + 100 * s, y - 95 * s, x - 100 * s, y - 95 * s, x - 215 * s, y - 55 * s);
  cairo_close_path(cr);
  gradStroke(cr, y + 190 * s, y - 90 * s, pal::towel, hexc("#ffe0ec"), pal::ink, kLine * std::max(0.7, s));
  // the rolled band across the forehead
  cairo_move_to(cr, x - 212 * s, y - 52 * s);
  cairo_curve_to(cr, x - 100 * s, y - 20 * s, x + 100 * s, y - 20 * s, x + 212 * s, y - 62 * s);
  src(cr, pal::ink);
  cairo_set_line_width(cr, 3 * s);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {  // stripes
    // Stripes sit at 30, 70 and 110 and shorten at both ends as they rise, from -200..200 to
    // -160..150, following the taper of the towel.
    double yy = y + (30 + i * 40) * s;
    cairo_move_to(cr, x - 200 * s + i * 20 * s, yy);
    cairo_curve_to(cr, x - 80 * s, yy + 20 * s, x + 80 * s, yy + 20 * s, x + 200 * s - i * 25 * s, yy - 5 * s);
    src(cr, alpha(pal::towelStripe, 0.9));
    cairo_set_line_width(cr, 12 * s);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, x + 40 * s, y + 165 * s);  // the tucked fold
  cairo_curve_to(cr, x + 90 * s, y + 110 * s, x + 150 * s, y + 60 * s, x + 200 * s, y + 40 * s);
  src(cr, alpha(pal::ink, 0.6));
  cairo_set_line_width(cr, 3 * s);
  cairo_stroke(cr);
  drawTiara(cr, x - 10 * s, y + 150 * s, s * 0.8);
}

void drawFaceMask(cairo_t* cr, const FaceGeom& g, Col c) {
  cairo_push_group(cr);
  // The shrunken copy shapes only the mask's outline. Eye positions depend on s and cy, so the
  // holes below use g; with m they would sit 86 from the centre line instead of 92.5.
  FaceGeom m = g;
  m.s = g.s * 0.93;
  m.cy = g.cy - 4 * g.s;
  facePath(cr, m);
  cairo_pattern_t* p = cairo_pattern_create_radial(g.cx - 40, g.cy + 60, 10, g.cx, g.cy, 220 * g.s);
  Col l = lighter(c, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 0, l.r, l.g, l.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Rand r(9);
  for (int i = 0; i < 40; ++i) {
    // The square root spreads dots evenly over the area instead of crowding the middle: a draw of
    // 0.25 lands at 75, not 37.5, when s = 1.
    double a = r.range(0, 2 * M_PI), d = std::sqrt(r.next()) * 150 * g.s;
    ell(cr, g.cx + std::cos(a) * d, g.cy + std::sin(a) * d * 1.15, r.range(3, 7) * g.s, r.range(3, 7) * g.s);
    fillOnly(cr, alpha(darker(c, 0.2), 0.5));
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // Holes 10 units larger than the eye openings leave a rim of bare skin around each eye.
  for (int sd = -1; sd <= 1; sd += 2) eyeHolePath(cr, g, sd, 10 * g.s);
  cairo_fill(cr);
  // Ending the group also undoes the CLEAR operator, so the paint below composites normally.
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

void drawHead(cairo_t* cr, const FaceGeom& g, bool closed, bool towel) {
  drawHairBack(cr, g);
  for (int sd = -1; sd <= 1; sd += 2) {
    drawEyeWhite(cr, g, sd);
    drawLens(cr, g, sd);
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
  if (towel)
    drawHeadTowel(cr, g);
  else {  // golden bangs and a tiara
    double s = g.s, x = g.cx, y = g.cy;
    cairo_new_path(cr);
    cairo_move_to(cr, x - 190 * s, y + 40 * s);
    cairo_curve_to(cr, x - 200 * s, y + 260 * s, x + 200 * s, y + 260 * s, x + 190 * s, y + 40 * s);
    cairo_curve_to(cr, x + 150 * s, y + 150 * s, x + 60 * s, y + 160 * s, x + 10 * s, y + 130 * s);
    cairo_curve_to(cr, x - 40 * s, y + 175 * s, x - 150 * s, y + 160 * s, x - 190 * s, y + 40 * s);
    cairo_close_path(cr);
    gradStroke(cr, y + 250 * s, y + 40 * s, pal::hair, pal::hairShade, pal::ink, kLine * std::max(0.6, s));
    drawTiara(cr, x, y + 210 * s, s);
  }
}

}  // namespace assetgen
