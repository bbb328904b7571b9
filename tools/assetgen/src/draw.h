// Drawing vocabulary shared by every picture: one palette, rounded outlined shapes, glossy
// highlights, text in the game's friendly font and the small drawn pictures of stickers.cpp.
#pragma once
#include <cairo.h>

#include <string>

#include "common.h"

namespace assetgen {

struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};
Col hexc(const std::string& s, Col def = {1, 1, 1, 1});  // "#rrggbb" or "#rrggbbaa"
Col mix(Col a, Col b, double t);
inline Col lighter(Col c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Col darker(Col c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
inline Col alpha(Col c, double a) { return {c.r, c.g, c.b, a}; }
void src(cairo_t* cr, Col c);

namespace pal {
extern const Col ink, white, skin, skinShade, skinLight, blush, hair, hairShade, lip, iris, irisDark, pink, pinkDark,
    purple, mint, sky, yellow, orange, wood, woodDark, grey, towel, towelStripe, water;
}

constexpr double kLine = 4.0;  // outline width of the style

void ell(cairo_t* cr, double cx, double cy, double rx, double ry);
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillStroke(cairo_t* cr, Col fill, Col line = pal::ink, double lw = kLine);
void fillOnly(cairo_t* cr, Col fill);
// Vertical gradient fill (top colour to bottom colour) of the current path, then outline.
void gradStroke(cairo_t* cr, double y0, double y1, Col top, Col bottom, Col line = pal::ink, double lw = kLine);
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.7);
void starPath(cairo_t* cr, double cx, double cy, double r1, double r2, int points, double rotDeg = -90);
void heartPath(cairo_t* cr, double cx, double cy, double s);
void dropPath(cairo_t* cr, double cx, double cy, double w, double h);  // tip at the top
// A four-pointed sparkle of radius r; waist is how far its sides curve in (0.12 is slim).
void sparklePath(cairo_t* cr, double cx, double cy, double r, double waist);
void sparkle(cairo_t* cr, double cx, double cy, double r, Col c);
void bubbleCluster(cairo_t* cr, double cx, double cy, double r, int seed);

// Text centred at (cx, cy), shrunk to fit maxW (wrapped when lines > 1), with a coloured outline.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double px, Col fill,
          Col line = pal::ink, double lw = 0, int lines = 1);
// Characters that text() drew as missing-glyph boxes on this thread since the last call.
int takeMissingGlyphs();
// Font families that text() drew with on this thread since the last call, one per line.
std::string takeFontsUsed();

// A small drawn picture (stickers.cpp: "star", "blossom", "hand", "razor", ...) centred at
// (cx, cy) whose larger side is about `size`.
void art(cairo_t* cr, const std::string& name, double cx, double cy, double size);
// Names asked of art() on this thread since the last call that it does not know.
int takeUnknownArt();
// Same with a white sticker rim of width rim around it and a soft shadow below.
void artSticker(cairo_t* cr, const std::string& name, double cx, double cy, double size, double rim);

// A golden crown with three gems, centred at (cx, cy), `size` wide.
void crown(cairo_t* cr, double cx, double cy, double size);
// A yellow rubber duck looking right, centred at (cx, cy), about `size` across.
void rubberDuck(cairo_t* cr, double cx, double cy, double size);

// A tiny deterministic random source for scattered details.
struct Rand {
  uint32_t s;
  explicit Rand(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s & 0xffffff) / 16777216.0;
  }
  double range(double a, double b) { return a + (b - a) * next(); }
};

// Painting context of one picture. (vw, vh) is the drawing space: pictures shown squeezed
// vertically by the scenes (sq < 1) are drawn taller so that they look right on screen.
struct Pic {
  cairo_t* cr;
  const Entry& e;
  double vw, vh, sq;
  const Params& p() const { return e.params; }
};

// Tools, drawn centred in a box (used by panel icons, tools in the hand and hint boards).
void drawTool(cairo_t* cr, const std::string& tool, double cx, double cy, double w, double h, const Params& p);

// One level's body part ("leg", "back", "face", "foot", "hand", "arm") as an emblem in the
// princess's colours, centred at (cx, cy) in a y-down picture and about s across (scenes.cpp).
void bodyPart(cairo_t* cr, const std::string& part, double cx, double cy, double s);

// Character views (characters.cpp): draw the named part in design units of the scene layer.
bool drawCharacter(Pic& pic, const std::string& view);

}  // namespace assetgen
