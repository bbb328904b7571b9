// Tools recognisable at a glance: soap, towel, plucker, brushes, tubes, sprays, cutters...
// Each is drawn centred in a box; a "tip" parameter turns tools whose working end matters
// (ul = upper left, ur = upper right, left, up; or turn = degrees) so the tip sits where the game
// tests it.
#include <algorithm>
#include <cmath>

#include "draw.h"

namespace assetgen {
namespace {

// Like the helpers below, it draws around the origin with y down and sizes given as fractions of
// s, so the caller has to translate to the centre first.
void towel(cairo_t* cr, double s, Col c = pal::towel) {
  rrect(cr, -0.45 * s, -0.3 * s, 0.9 * s, 0.6 * s, 0.12 * s);
  fillStroke(cr, c);
  for (int i = 0; i < 2; ++i) {
    double y = -0.12 * s + i * 0.2 * s;
    rrect(cr, -0.45 * s, y, 0.9 * s, 0.07 * s, 0.02 * s);
    fillOnly(cr, pal::towelStripe);
  }
  // The stripes run the full width and cover the side edges of the first outline, so the outline
  // is stroked once more on top.
  rrect(cr, -0.45 * s, -0.3 * s, 0.9 * s, 0.6 * s, 0.12 * s);
  src(cr, pal::ink);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  cairo_move_to(cr, -0.45 * s, 0.05 * s);
  cairo_curve_to(cr, -0.2 * s, 0.12 * s, 0.2 * s, 0.0, 0.45 * s, 0.06 * s);
  src(cr, alpha(pal::ink, 0.5));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void tweezer(cairo_t* cr, double s, bool closed) {  // pointing down, tips at the bottom
  double spread = closed ? 0.02 : 0.13;
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, side * 0.05 * s, -0.45 * s);
    cairo_curve_to(cr, side * 0.16 * s, -0.2 * s, side * (spread + 0.06) * s, 0.2 * s, side * spread * s * 0.5,
                   0.46 * s);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 0.12 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    src(cr, hexc("#c7d3e6"));
    cairo_set_line_width(cr, 0.12 * s - 2 * kLine * 0.8);
    cairo_stroke(cr);
  }
  ell(cr, 0, -0.42 * s, 0.08 * s, 0.06 * s);
  fillStroke(cr, pal::pink);
}

// Built from the body outwards: the cap, nozzle and bottom crimp are painted over the body's
// edges. Pass nullptr as label for a tube without lettering.
void tube(cairo_t* cr, double s, Col c, const char* label) {  // upright, nozzle at the top
  cairo_move_to(cr, -0.22 * s, 0.42 * s);
  cairo_line_to(cr, 0.22 * s, 0.42 * s);
  cairo_line_to(cr, 0.17 * s, -0.22 * s);
  cairo_line_to(cr, -0.17 * s, -0.22 * s);
  cairo_close_path(cr);
  gradStroke(cr, -0.22 * s, 0.42 * s, lighter(c, 0.5), c);
  rrect(cr, -0.1 * s, -0.36 * s, 0.2 * s, 0.15 * s, 0.03 * s);
  fillStroke(cr, pal::white);
  rrect(cr, -0.05 * s, -0.46 * s, 0.1 * s, 0.11 * s, 0.02 * s);
  fillStroke(cr, darker(c, 0.15));
  rrect(cr, -0.24 * s, 0.36 * s, 0.48 * s, 0.08 * s, 0.02 * s);
  fillStroke(cr, darker(c, 0.2));
  if (label) text(cr, label, 0, 0.12 * s, 0.3 * s, 0.16 * s, pal::white, pal::ink, 0);
}

// The order hides the joints: the metal collar covers the top of the handle, and the bristles
// start at the collar's upper edge, -0.14 s. The tip reaches -0.48 s, close to the top of a box of
// side s.
void brush(cairo_t* cr, double s, Col tipCol) {  // upright, bristles at the top
  rrect(cr, -0.06 * s, -0.05 * s, 0.12 * s, 0.5 * s, 0.06 * s);
  gradStroke(cr, -0.05 * s, 0.45 * s, hexc("#ffd9a8"), pal::wood);
  rrect(cr, -0.1 * s, -0.14 * s, 0.2 * s, 0.12 * s, 0.03 * s);
  fillStroke(cr, hexc("#dfe6f0"));
  cairo_move_to(cr, -0.1 * s, -0.14 * s);
  cairo_curve_to(cr, -0.14 * s, -0.3 * s, -0.04 * s, -0.46 * s, 0, -0.48 * s);
  cairo_curve_to(cr, 0.04 * s, -0.46 * s, 0.14 * s, -0.3 * s, 0.1 * s, -0.14 * s);
  cairo_close_path(cr);
  fillStroke(cr, tipCol);
  gloss(cr, -0.03 * s, -0.3 * s, 0.02 * s, 0.07 * s, 0.6);
}

// Only the sign of nozzleDir counts, and only with a pump: negative puts the spout at -0.28 s to
// -0.04 s, otherwise it lies at 0.04 s to 0.28 s.
void bottle(cairo_t* cr, double s, Col c, bool pump, double nozzleDir) {
  rrect(cr, -0.26 * s, -0.12 * s, 0.52 * s, 0.56 * s, 0.14 * s);
  gradStroke(cr, -0.12 * s, 0.44 * s, lighter(c, 0.55), c);
  gloss(cr, -0.13 * s, 0.05 * s, 0.05 * s, 0.12 * s, 0.6);
  rrect(cr, -0.1 * s, -0.25 * s, 0.2 * s, 0.14 * s, 0.03 * s);
  fillStroke(cr, hexc("#f3d36b"));
  if (pump) {
    rrect(cr, -0.12 * s, -0.36 * s, 0.24 * s, 0.11 * s, 0.04 * s);
    fillStroke(cr, hexc("#f7a8c8"));
    rrect(cr, nozzleDir < 0 ? -0.28 * s : 0.04 * s, -0.34 * s, 0.24 * s, 0.06 * s, 0.03 * s);
    fillStroke(cr, hexc("#f7a8c8"));
  }
  heartPath(cr, 0, 0.16 * s, 0.09 * s);
  fillOnly(cr, alpha(pal::white, 0.85));
}

void clipper(cairo_t* cr, double s, bool closed) {  // jaws at the top
  // Raises the middle of the jaw curve by its control points; when closed the curve lies almost
  // flat.
  double open = closed ? 0 : 0.08;
  rrect(cr, -0.1 * s, -0.42 * s, 0.2 * s, 0.8 * s, 0.08 * s);
  gradStroke(cr, -0.42 * s, 0.38 * s, hexc("#eef3fb"), hexc("#aab8cc"));
  cairo_move_to(cr, -0.1 * s, -0.38 * s);  // the cutting jaws
  cairo_curve_to(cr, -0.04 * s, -0.36 * s - open * s, 0.04 * s, -0.36 * s - open * s, 0.1 * s, -0.38 * s);
  src(cr, pal::ink);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  ell(cr, 0, 0.3 * s, 0.05 * s, 0.05 * s);  // the key ring hole
  fillStroke(cr, pal::white, pal::ink, 2);
  cairo_save(cr);
  // The origin moves to the pivot so that the lever turns about it rather than about the centre of
  // the tool. The lever stands about 14 degrees off when open and 3 degrees the other way when
  // closed.
  cairo_translate(cr, 0, 0.25 * s);
  cairo_rotate(cr, closed ? 0.05 : -0.25);
  rrect(cr, -0.06 * s, -0.55 * s, 0.12 * s, 0.6 * s, 0.06 * s);
  fillStroke(cr, pal::pink);
  cairo_restore(cr);
  // Painted after the restore, in the tool's own coordinates, at the same point as the pivot, so
  // the pin covers it at any lever angle.
  ell(cr, 0, 0.25 * s, 0.05 * s, 0.05 * s);
  fillStroke(cr, pal::yellow);
}

// The seed picks just the shade between two greys; the outline stays the same, 0.92 s wide and
// 0.64 s high. Equal seeds give equal stones.
void stone(cairo_t* cr, double s, int seed) {
  Rand r(static_cast<uint32_t>(seed));
  Col c = mix(hexc("#5d5f73"), hexc("#8a8ca3"), r.next());
  ell(cr, 0, 0, 0.46 * s, 0.32 * s);
  gradStroke(cr, -0.32 * s, 0.32 * s, lighter(c, 0.25), darker(c, 0.2));
  gloss(cr, -0.15 * s, -0.13 * s, 0.14 * s, 0.06 * s, 0.5);
}

void shortShower(cairo_t* cr, double s) {
  cairo_move_to(cr, 0.3 * s, 0.45 * s);
  cairo_curve_to(cr, 0.2 * s, 0.2 * s, 0.05 * s, 0.0, -0.05 * s, -0.12 * s);
  src(cr, pal::ink);
  cairo_set_line_width(cr, 0.14 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  src(cr, hexc("#dfe9f5"));
  cairo_set_line_width(cr, 0.14 * s - 2 * kLine);
  cairo_stroke(cr);
  // The head goes on after the handle and hides its rounded upper end.
  ell(cr, -0.15 * s, -0.22 * s, 0.25 * s, 0.2 * s);
  gradStroke(cr, -0.42 * s, -0.02 * s, hexc("#ffffff"), hexc("#b9cde3"));
  for (int i = 0; i < 5; ++i) {
    // The holes run from -0.27 s to -0.03 s, centred under the head at -0.15 s, in two alternating
    // rows.
    ell(cr, -0.27 * s + i * 0.06 * s, -0.14 * s + (i % 2) * 0.04 * s, 0.018 * s, 0.018 * s);
    fillOnly(cr, hexc("#6a86a8"));
  }
}

}  // namespace

// A long hand shower: head at (nx, ny) and the grip, where the finger holds it, at (gx, gy)
// (pixels from the bottom-left of the picture); the hose runs from the grip off the bottom edge.
static void longShower(cairo_t* cr, double W, double H, double nx, double ny, double gx, double gy, double sq) {
  // Positions arrive measured from the bottom, while cairo's y grows downwards: with H = 1000, ny
  // = 800 becomes hy = 200.
  double hx = nx, hy = H - ny;  // head centre, y down
  // Vertical radii are multiplied by k to cancel a later vertical squeeze by sq. With sq = 0.5 the
  // head is drawn 92 high in radius and ends up 46 again. sq must not be zero.
  double k = 1.0 / sq;          // keep round things round once squeezed
  double px = gx, py = H - gy;  // the grip
  // The minimum of 1 prevents a division by zero when head and grip coincide; the direction is
  // then zero and the handle ends at the grip.
  double dx = px - hx, dy = py - hy, L = std::max(1.0, std::hypot(dx, dy));
  // The x clamp keeps the 50 pixel wide handle inside the side edges, with 5 pixels to spare. It
  // needs W of at least 60, since std::clamp requires its lower bound not to exceed the upper one.
  double ex = std::clamp(px + dx / L * 40, 30.0, W - 30), ey = py + dy / L * 40;  // the handle ends past the finger
  cairo_move_to(cr, ex, ey);
  // The hose is painted first so the handle covers its upper end. It stops 20 pixels below the
  // bottom edge, which puts its 15 pixel round cap out of sight.
  cairo_curve_to(cr, ex + 20, ey + 300 * k, W * 0.5, H * 0.7, W * 0.5, H + 20);
  src(cr, pal::ink);
  cairo_set_line_width(cr, 30);
  // The round cap stays set for the handle strokes below too. Nothing here saves the cairo state,
  // so cap, width and colour are still changed when the caller gets the context back.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  src(cr, hexc("#cfdceb"));
  cairo_set_line_width(cr, 22);
  cairo_stroke(cr);
  // Starting 30 pixels from the head's centre puts the end of the handle beneath the head, which
  // is painted later.
  cairo_move_to(cr, hx + dx / L * 30, hy + dy / L * 30);
  cairo_line_to(cr, ex, ey);
  src(cr, pal::ink);
  cairo_set_line_width(cr, 50);
  cairo_stroke_preserve(cr);
  src(cr, hexc("#ff9ecb"));
  cairo_set_line_width(cr, 42);
  cairo_stroke(cr);
  gloss(cr, (hx + ex) / 2 - 8, (hy + ey) / 2 - 8, 10, 24, 0.5);
  ell(cr, hx, hy, 62, 46 * k);
  gradStroke(cr, hy - 46 * k, hy + 46 * k, hexc("#ffffff"), hexc("#b9cde3"));
  ell(cr, hx, hy + 6 * k, 44, 26 * k);
  fillStroke(cr, hexc("#e9f2fb"), pal::ink, 3);
  for (int i = -2; i <= 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // Five columns 15 pixels apart in two rows, at -2 k and 12 k from the head's centre, which
      // keeps them on the lighter face plate.
      ell(cr, hx + i * 15, hy + (j * 14 - 2) * k, 3.5, 3.5 * k);
      fillOnly(cr, hexc("#6a86a8"));
    }
  gloss(cr, hx - 25, hy - 25 * k, 16, 8 * k, 0.8);
}

void drawLongShower(cairo_t* cr, double W, double H, double nx, double ny, double gx, double gy, double sq) {
  longShower(cr, W, H, nx, ny, gx, gy, sq);
}

namespace {

// The everyday tools in the game's own style, each about 0.9 s across, centred at the origin.
void soapBar(cairo_t* cr, double s) {
  rrect(cr, -0.44 * s, -0.22 * s, 0.88 * s, 0.5 * s, 0.16 * s);
  gradStroke(cr, -0.22 * s, 0.28 * s, hexc("#ffc2dc"), hexc("#ff8fc0"));
  rrect(cr, -0.3 * s, -0.1 * s, 0.6 * s, 0.26 * s, 0.1 * s);
  fillOnly(cr, alpha(pal::white, 0.35));
  gloss(cr, -0.2 * s, -0.1 * s, 0.12 * s, 0.05 * s, 0.8);
  bubbleCluster(cr, 0.2 * s, -0.3 * s, 0.16 * s, 5);
}

void spongeBlock(cairo_t* cr, double s) {
  rrect(cr, -0.44 * s, -0.32 * s, 0.88 * s, 0.64 * s, 0.14 * s);
  gradStroke(cr, -0.32 * s, 0.32 * s, hexc("#ffe680"), hexc("#f5c02a"));
  const double holes[7][3] = {{-0.26, -0.14, 0.07}, {0.02, -0.18, 0.05}, {0.26, -0.1, 0.08}, {-0.1, 0.06, 0.06},
                              {0.18, 0.14, 0.05},   {-0.3, 0.18, 0.05},  {0.04, 0.2, 0.04}};
  for (const auto& h : holes) {
    ell(cr, h[0] * s, h[1] * s, h[2] * s, h[2] * s * 0.8);
    fillOnly(cr, hexc("#d9a114"));
  }
  gloss(cr, -0.22 * s, -0.22 * s, 0.12 * s, 0.04 * s, 0.7);
}

void bandageStrip(cairo_t* cr, double s) {
  cairo_save(cr);
  cairo_rotate(cr, -M_PI / 4);
  rrect(cr, -0.5 * s, -0.17 * s, 1.0 * s, 0.34 * s, 0.17 * s);
  gradStroke(cr, -0.17 * s, 0.17 * s, hexc("#f6cfa0"), hexc("#e2a86c"));
  rrect(cr, -0.16 * s, -0.12 * s, 0.32 * s, 0.24 * s, 0.05 * s);
  fillStroke(cr, hexc("#fbe3c6"), pal::ink, 2.5);
  for (double x : {-0.36, -0.27, 0.27, 0.36})
    for (double y : {-0.05, 0.05}) {
      ell(cr, x * s, y * s, 0.018 * s, 0.018 * s);
      fillOnly(cr, alpha(pal::woodDark, 0.6));
    }
  cairo_restore(cr);
}

void laserTorch(cairo_t* cr, double s) {  // the light's head towards the upper left
  cairo_save(cr);
  cairo_rotate(cr, M_PI / 4);
  ell(cr, 0, -0.5 * s, 0.16 * s, 0.06 * s);  // a red glow before the lens
  fillOnly(cr, alpha(hexc("#ff4f5e"), 0.55));
  rrect(cr, -0.1 * s, -0.18 * s, 0.2 * s, 0.62 * s, 0.07 * s);  // body
  gradStroke(cr, -0.18 * s, 0.44 * s, hexc("#7fa8ff"), hexc("#3d5fc4"));
  cairo_move_to(cr, -0.1 * s, -0.16 * s);  // the widening head
  cairo_line_to(cr, -0.19 * s, -0.42 * s);
  cairo_line_to(cr, 0.19 * s, -0.42 * s);
  cairo_line_to(cr, 0.1 * s, -0.16 * s);
  cairo_close_path(cr);
  gradStroke(cr, -0.42 * s, -0.16 * s, hexc("#a9c4ff"), hexc("#5a7de0"));
  rrect(cr, -0.19 * s, -0.47 * s, 0.38 * s, 0.07 * s, 0.03 * s);  // lens
  fillStroke(cr, hexc("#ffe9a8"), pal::ink, 2.5);
  rrect(cr, -0.05 * s, 0.02 * s, 0.1 * s, 0.12 * s, 0.03 * s);  // switch
  fillStroke(cr, pal::pink, pal::ink, 2);
  cairo_restore(cr);
}

void washBottle(cairo_t* cr, double s) {
  rrect(cr, -0.26 * s, -0.12 * s, 0.52 * s, 0.58 * s, 0.14 * s);  // bottle
  gradStroke(cr, -0.12 * s, 0.46 * s, hexc("#8ff0e0"), hexc("#3fc7b5"));
  rrect(cr, -0.08 * s, -0.26 * s, 0.16 * s, 0.15 * s, 0.03 * s);  // pump collar
  fillStroke(cr, pal::white);
  rrect(cr, -0.03 * s, -0.4 * s, 0.06 * s, 0.15 * s, 0.02 * s);  // stem
  fillStroke(cr, pal::white, pal::ink, 2.5);
  rrect(cr, -0.2 * s, -0.46 * s, 0.26 * s, 0.08 * s, 0.04 * s);  // nozzle to the left
  fillStroke(cr, pal::white, pal::ink, 2.5);
  dropPath(cr, 0, 0.16 * s, 0.16 * s, 0.22 * s);
  fillOnly(cr, alpha(pal::white, 0.85));
  gloss(cr, -0.14 * s, 0.02 * s, 0.04 * s, 0.12 * s, 0.6);
}

}  // namespace

void drawTool(cairo_t* cr, const std::string& tool, double cx, double cy, double w, double h, const Params& p) {
  double s = std::min(w, h);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  std::string tip = p.get("tip");
  if (tip == "ul")
    cairo_rotate(cr, -M_PI / 4);
  else if (tip == "ur")
    cairo_rotate(cr, M_PI / 4);
  else if (tip == "left")
    cairo_rotate(cr, -M_PI / 2);
  // turn: degrees clockwise, for a tool the scene shows flipped or tilted whose tip must still
  // point at the spot it works on
  if (p.has("turn")) cairo_rotate(cr, p.num("turn", 0) * M_PI / 180);
  auto tall = [&]() { return std::max(w, h) * (tip == "ul" || tip == "ur" ? 0.95 : 1.0); };
  if (tool == "soap")
    soapBar(cr, s);
  else if (tool == "sponge") {
    spongeBlock(cr, s * (p.has("squeeze") ? 0.82 : 1.0));
    if (p.has("squeeze")) bubbleCluster(cr, 0, -s * 0.3, s * 0.28, 3);
  } else if (tool == "shower")
    shortShower(cr, s * 0.95);
  else if (tool == "razor")
    art(cr, "razor", 0, 0, s * 0.9);  // the razor lines of the underarm level are fitted to its blade
  else if (tool == "bandage")
    bandageStrip(cr, s);
  else if (tool == "laser")
    laserTorch(cr, s);
  else if (tool == "facewash")
    washBottle(cr, s);
  else if (tool == "towel")
    towel(cr, s);
  else if (tool == "tweezer") {
    if (tip == "left")
      tweezer(cr, std::max(w, h) * 0.95, p.has("closed"));
    else
      tweezer(cr, h * 0.95, p.has("closed"));
  } else if (tool == "tube_white")
    tube(cr, tall() * 0.9, hexc("#8fd0ff"), "+");
  else if (tool == "tube_pink")
    tube(cr, tall() * 0.9, hexc("#ff8fc0"), nullptr);
  else if (tool == "maskbrush_mint")
    brush(cr, tall() * 0.95, hexc("#8fe3b0"));
  else if (tool == "maskbrush_green")
    brush(cr, tall() * 0.95, hexc("#8fd66b"));
  else if (tool == "maskbrush_yellow")
    brush(cr, tall() * 0.95, hexc("#ffd84d"));
  else if (tool == "maskbrush_lilac")
    brush(cr, tall() * 0.95, hexc("#d6a8ff"));
  else if (tool == "polishbrush")
    brush(cr, h * 0.95, hexc("#ff5fa2"));
  else if (tool == "perfume" || tool == "deodorant" || tool == "oil" || tool == "remover" || tool == "polish") {
    Col c = tool == "perfume"     ? hexc("#d99bff")
            : tool == "deodorant" ? hexc("#7fd0ff")
            : tool == "oil"       ? hexc("#ffc94d")
            : tool == "remover"   ? hexc("#b8f0e0")
                                  : hexc("#ff5fa2");
    double bs = std::min(w, h * 0.85);
    if (tool == "deodorant") {
      w = std::min(w, h * 0.42);
      rrect(cr, -0.42 * w, -0.3 * h, 0.84 * w, 0.74 * h, 0.2 * w);
      gradStroke(cr, -0.3 * h, 0.44 * h, lighter(c, 0.5), c);
      rrect(cr, -0.3 * w, -0.42 * h, 0.6 * w, 0.13 * h, 0.1 * w);
      fillStroke(cr, pal::white);
      rrect(cr, -0.12 * w, -0.47 * h, 0.24 * w, 0.06 * h, 0.05 * w);
      fillStroke(cr, pal::pink, pal::ink, 2.5);
      gloss(cr, -0.2 * w, 0, 0.07 * w, 0.2 * h, 0.6);
      heartPath(cr, 0.05 * w, 0.1 * h, 0.16 * w);
      fillOnly(cr, alpha(pal::white, 0.85));
    } else if (tool == "polish") {
      rrect(cr, -0.3 * bs, -0.05 * bs, 0.6 * bs, 0.45 * bs, 0.12 * bs);
      gradStroke(cr, -0.05 * bs, 0.4 * bs, lighter(c, 0.4), c);
      gloss(cr, -0.15 * bs, 0.08 * bs, 0.05 * bs, 0.1 * bs, 0.7);
      if (!p.has("open")) {
        rrect(cr, -0.1 * bs, -0.45 * bs, 0.2 * bs, 0.42 * bs, 0.05 * bs);
        fillStroke(cr, hexc("#4a3b55"));
      } else {
        rrect(cr, -0.12 * bs, -0.12 * bs, 0.24 * bs, 0.09 * bs, 0.03 * bs);
        fillStroke(cr, hexc("#dddddd"));
      }
    } else {
      bottle(cr, bs, c, tool != "oil", -1);
    }
    if (tool == "remover") {
      ell(cr, 0.25 * bs, 0.3 * bs, 0.2 * bs, 0.14 * bs);
      fillStroke(cr, pal::white);
    }
  } else if (tool == "waxstrip") {
    rrect(cr, -0.45 * s, -0.18 * s, 0.9 * s, 0.36 * s, 0.08 * s);
    fillStroke(cr, hexc("#ffe9a8"));
    rrect(cr, -0.3 * s, -0.1 * s, 0.6 * s, 0.2 * s, 0.06 * s);
    fillOnly(cr, hexc("#ffc94d"));
    rrect(cr, 0.3 * s, -0.18 * s, 0.15 * s, 0.36 * s, 0.06 * s);
    fillStroke(cr, pal::pink);
  } else if (tool == "presser" || tool == "probe") {  // tip at the top
    rrect(cr, -0.07 * h, -0.1 * h, 0.14 * h, 0.55 * h, 0.07 * h);
    gradStroke(cr, -0.1 * h, 0.45 * h, lighter(pal::purple, 0.4), pal::purple);
    cairo_move_to(cr, 0, -0.1 * h);
    cairo_line_to(cr, 0, -0.4 * h);
    src(cr, pal::ink);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    src(cr, hexc("#dfe6f0"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ell(cr, 0, -0.44 * h, 0.05 * h, 0.05 * h);
    fillStroke(cr, hexc("#dfe6f0"), pal::ink, 3);
  } else if (tool == "concealer") {
    rrect(cr, -0.12 * h, -0.2 * h, 0.24 * h, 0.65 * h, 0.08 * h);
    gradStroke(cr, -0.2 * h, 0.45 * h, hexc("#ffe2ec"), pal::pink);
    cairo_move_to(cr, -0.08 * h, -0.2 * h);
    cairo_line_to(cr, -0.06 * h, -0.42 * h);
    cairo_curve_to(cr, 0, -0.48 * h, 0.06 * h, -0.42 * h, 0.08 * h, -0.2 * h);
    cairo_close_path(cr);
    fillStroke(cr, pal::skin);
  } else if (tool == "roller") {
    rrect(cr, -0.06 * h, -0.1 * h, 0.12 * h, 0.55 * h, 0.06 * h);
    gradStroke(cr, -0.1 * h, 0.45 * h, hexc("#c9f7e8"), pal::mint);
    ell(cr, 0, -0.3 * h, 0.16 * h, 0.13 * h);
    gradStroke(cr, -0.43 * h, -0.17 * h, hexc("#ffffff"), hexc("#a8e6ff"));
    gloss(cr, -0.05 * h, -0.34 * h, 0.05 * h, 0.03 * h, 0.8);
  } else if (tool == "nosestrip") {
    cairo_move_to(cr, -0.45 * s, -0.1 * s);
    cairo_curve_to(cr, -0.2 * s, -0.25 * s, 0.2 * s, -0.25 * s, 0.45 * s, -0.1 * s);
    cairo_line_to(cr, 0.45 * s, 0.12 * s);
    cairo_curve_to(cr, 0.2 * s, 0.0, -0.2 * s, 0.0, -0.45 * s, 0.12 * s);
    cairo_close_path(cr);
    fillStroke(cr, hexc("#ffffff"));
    ell(cr, 0, -0.08 * s, 0.12 * s, 0.07 * s);
    fillOnly(cr, alpha(pal::sky, 0.6));
  } else if (tool == "clipper") {
    if (tip == "left")
      clipper(cr, std::max(w, h) * 0.95, p.has("closed"));
    else
      clipper(cr, h * 0.9, p.has("closed"));
  } else if (tool == "stone")
    stone(cr, std::max(w, h) * 0.95, p.integer("seed", 1));
  else if (tool == "plate") {
    ell(cr, 0, 0.05 * h, 0.48 * w, 0.38 * h);
    gradStroke(cr, -0.33 * h, 0.43 * h, hexc("#f0c08a"), pal::wood);
    ell(cr, 0, 0.0, 0.36 * w, 0.24 * h);
    fillStroke(cr, hexc("#ffe0b8"), pal::woodDark, 3);
  } else if (tool == "cotton") {
    for (int i = 0; i < 5; ++i) {
      double a = i * 2 * M_PI / 5;
      ell(cr, std::cos(a) * 0.18 * s, std::sin(a) * 0.12 * s, 0.24 * s, 0.2 * s);
    }
    fillStroke(cr, pal::white, hexc("#b9b4c7"), 3);
    ell(cr, 0, 0, 0.22 * s, 0.17 * s);
    fillOnly(cr, pal::white);
  } else if (tool == "soapdish") {
    ell(cr, 0, 0.05 * h, 0.47 * w, 0.32 * h);
    gradStroke(cr, -0.27 * h, 0.37 * h, hexc("#c8f3ff"), pal::sky);
    ell(cr, 0, -0.02 * h, 0.36 * w, 0.16 * h);
    fillStroke(cr, hexc("#e8fbff"), pal::ink, 3);
  } else if (tool == "maskbowl") {
    Col c = hexc(p.get("color", "#8fe3b0"));
    cairo_move_to(cr, -0.42 * w, 0.12 * h);
    cairo_curve_to(cr, -0.4 * w, 0.45 * h, 0.4 * w, 0.45 * h, 0.42 * w, 0.12 * h);
    cairo_close_path(cr);
    gradStroke(cr, 0.12 * h, 0.45 * h, hexc("#ffffff"), hexc("#d6c9ff"));
    ell(cr, 0, 0.12 * h, 0.42 * w, 0.07 * h);
    fillStroke(cr, c);
  } else if (tool == "eraser") {
    cairo_rotate(cr, -0.4);
    rrect(cr, -0.4 * s, -0.2 * s, 0.8 * s, 0.4 * s, 0.08 * s);
    fillStroke(cr, hexc("#ffb3cf"));
    rrect(cr, 0.1 * s, -0.2 * s, 0.3 * s, 0.4 * s, 0.06 * s);
    fillStroke(cr, pal::sky);
  } else if (tool == "milkbowl") {
    cairo_move_to(cr, -0.45 * s, -0.05 * s);
    cairo_curve_to(cr, -0.42 * s, 0.4 * s, 0.42 * s, 0.4 * s, 0.45 * s, -0.05 * s);
    cairo_close_path(cr);
    gradStroke(cr, -0.05 * s, 0.35 * s, pal::white, hexc("#d6c9ff"));
    ell(cr, 0, -0.05 * s, 0.45 * s, 0.1 * s);
    fillStroke(cr, hexc("#fffaf0"));
    gloss(cr, -0.15 * s, -0.06 * s, 0.12 * s, 0.03 * s, 0.9);
    art(cr, "milk", 0.3 * s, -0.25 * s, 0.3 * s);
  } else if (tool == "fishbath" || tool == "flowerbath") {
    cairo_move_to(cr, -0.45 * s, -0.05 * s);
    cairo_curve_to(cr, -0.42 * s, 0.4 * s, 0.42 * s, 0.4 * s, 0.45 * s, -0.05 * s);
    cairo_close_path(cr);
    gradStroke(cr, -0.05 * s, 0.35 * s, pal::white, tool == "fishbath" ? pal::sky : pal::pink);
    ell(cr, 0, -0.05 * s, 0.45 * s, 0.1 * s);
    fillStroke(cr, pal::water);
    // kept within the bowl's old outline: the feet level grabs the bowl by what is drawn
    if (tool == "fishbath")
      art(cr, "fish", 0, -0.178 * s, 0.3 * s);
    else
      art(cr, "blossom", 0, -0.2 * s, 0.3 * s);
  } else if (tool == "longshower") {
    shortShower(cr, s);
  } else {
    art(cr, "sparkles", 0, 0, s * 0.8);
  }
  cairo_restore(cr);
}

}  // namespace assetgen
