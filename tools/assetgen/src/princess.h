// The princess's head, drawn in design units with y up, so the same drawing serves the face
// close-up, the underarm scene (smaller) and, through a transform, the story and title art.
#pragma once
#include "draw.h"

namespace assetgen {

struct FaceGeom {
  double cx = 385, cy = 458;  // face centre
  double s = 1;               // size relative to the face close-up
  double k = 1.25;            // vertical stretch that keeps round things round in squeezed layers
  double ex(int side) const { return cx + (side < 0 ? -92.5 : 92.5) * s; }
  double ey() const { return cy + 50 * s; }
  double eyeRx() const { return 48 * s; }
  double eyeRy() const { return 27 * s * k; }
};

void facePath(cairo_t* cr, const FaceGeom& g);
void eyeHolePath(cairo_t* cr, const FaceGeom& g, int side, double grow);
void drawHairBack(cairo_t* cr, const FaceGeom& g);
void drawFaceSkin(cairo_t* cr, const FaceGeom& g);  // skin, blush, nose; eye openings left clear
// Clears the eye openings through everything drawn so far (the eyes lie under the picture).
void cutEyeHoles(cairo_t* cr, const FaceGeom& g);
void drawEyeWhite(cairo_t* cr, const FaceGeom& g, int side);
void drawLens(cairo_t* cr, const FaceGeom& g, int side, double lookX = 0, double lookY = 0);
void drawLiner(cairo_t* cr, const FaceGeom& g);
void drawLashes(cairo_t* cr, const FaceGeom& g);
void drawClosedEyes(cairo_t* cr, const FaceGeom& g);
void drawBrows(cairo_t* cr, const FaceGeom& g);
void drawLips(cairo_t* cr, const FaceGeom& g);
void drawHeadTowel(cairo_t* cr, const FaceGeom& g);
void drawTiara(cairo_t* cr, double cx, double cy, double s);
void drawFaceMask(cairo_t* cr, const FaceGeom& g, Col c);
// Whole head (hair, face, eyes open or closed, brows, lips, towel or loose hair).
void drawHead(cairo_t* cr, const FaceGeom& g, bool closed, bool towel);

// Maps design units (y up) of the scene layer onto a sprite's picture: the sprite sits at
// (px, py) with anchor (ax, ay) and scale (sx, sy).
void designSpace(cairo_t* cr, const Entry& e, double px, double py, double ax = 0.5, double ay = 0.5, double sx = 1,
                 double sy = 1);

}  // namespace assetgen
