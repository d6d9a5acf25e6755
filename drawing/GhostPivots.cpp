/*
 * Paints a round handle as an ellipse filled with its own colour, falling back to the plain handle
 * look while its object cannot move.
 */
#include "drawing/GhostPivots.h"

std::optional<QString> TRoundPivot::PaintControl(TCanvas& canvas) {
    if (!ObjectMovable()) return TPivot::PaintControl(canvas);
    canvas.tools().pen = platform::Pen{platform::PenStyle::Solid, 0, clWhite};
    canvas.tools().brush = platform::Brush{platform::BrushStyle::Solid, fill_, {}};
    canvas.ellipse(BoundsRect());
    return std::nullopt;
}
