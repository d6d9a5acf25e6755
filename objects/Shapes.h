#pragma once
// The drawn shapes: straight lines, arcs, decorated lines (a picture repeated along a line),
// rectangles (square or rounded corners) and ellipses. Lines and frames are painted as
// widened paths that become the clip of a colour-spec fill, so they can be gradients or
// bitmaps as well as plain colours.

#include "objects/DecoLine.h"
#include "objects/ShapeLines.h"
#include "objects/ShapeRects.h"
#include "objects/ShapeSupport.h"

void RegisterShapeClasses();
