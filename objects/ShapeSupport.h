#pragma once
// What the shape classes share: painter paths from point lists and strokes, the boxes of
// widened paths, the geometric pens they paint with, the guards that keep a damaged
// document's values within the canvas's range, and hit testing and alpha masks by drawing.

#include "drawing/LabelObject.h"
#include "imaging/Stroke.h"

#include <QPainterPath>
#include <array>
#include <functional>
#include <vector>

namespace shapes {

using platform::Pen;
using platform::PenCap;

// The polyline through `pts` (a single point: a line to itself).
QPainterPath polylinePath(const std::vector<QPoint>& pts);

// A point list with its lines, curves and closed figures as a painter path.
QPainterPath strokePath(const TStroke& s);

// The box of `path` widened by a pen of `width` with the given ends and joins, in whole
// units; Right and Bottom are one past what the band reaches.
TRect widenedBox(const QPainterPath& path, int width, Qt::PenCapStyle cap);

// The box holding both rectangles; an empty one counts as none.
TRect unite(const TRect& a, const TRect& b);

// The logical size of `n` device pixels of the object's site; `fallback` off a site.
int sitePixels(const TDrawObject& o, int n, int fallback);

// A solid pen of `width` logical units with the given ends and mitre joins.
Pen geometricPen(int width, PenCap cap, TColor colour = clBlack);

// The corners of `r` from the top-left, clockwise, turned by `degrees` about `centre`.
std::array<QPoint, 4> turnedCorners(const TRect& r, int degrees, QPoint centre);

// The centre of `r`, without overflow.
QPoint rectCentre(const TRect& r);

// Points of a damaged document are kept within 200 m of the origin (in 0.1 mm units):
// arcs are computed in 32 bits, and the canvas's sub-pixel arithmetic takes widened
// outlines only that far out, also at printer resolutions.
QPoint nearPoint(QPoint p);

// Pen widths as painting uses them: a damaged document's width is kept to 100 m, so that
// the widened outline stays within the canvas's sub-pixel arithmetic.
int safeWidth(int w);

// Draws the polyline with the canvas's current pen (into its path while one is open).
void drawPolyline(TCanvas& canvas, const std::vector<QPoint>& pts);

}  // namespace shapes

// Hit testing by drawing: true when `draw`, given a 1 × 1 canvas whose only pixel lies at
// `logical` with a black inside-frame pen `penWidth` wide and a black brush, blackens
// that pixel.
bool HitByDrawing(QPoint logical, int penWidth, const std::function<void(TCanvas&)>& draw);
// Draws white on black through the mask's mapping and keeps the larger opacity.
void PaintIntoAlphaMask(TAlphaMask& mask, const std::function<void(TCanvas&)>& draw);
