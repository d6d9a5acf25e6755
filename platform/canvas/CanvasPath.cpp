// The current path of a canvas: recording, flattening, stroking, filling, widening.
#include "platform/canvas/Canvas.h"
#include "platform/canvas/FarLines.h"
#include "platform/canvas/Shapes.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>

namespace platform {

// Discards any earlier path; until endPath or abortPath is called, pathAdd appends to this one.
void Canvas::beginPath() {
    path_ = {};
    recording_ = true;
}

// Stops recording but keeps the points; each stroke, fill, widen or clip call then consumes them.
void Canvas::endPath() {
    recording_ = false;
}

void Canvas::abortPath() {
    path_ = {};
    recording_ = false;
}

// Points are stored in device coordinates. Type 6 begins a figure and bit 1 marks it closed, so
// after closeFigure the next line or curve opens a new figure at the current position.
void Canvas::pathAdd(QPoint device, std::uint8_t type) {
    // A line or curve without a figure starts one at the current position.
    if (type != 6 && (path_.types.empty() || (path_.types.back() & 1))) {
        path_.points.push_back(toDevice(state_.current));
        path_.types.push_back(6);
    }
    path_.points.push_back(device);
    path_.types.push_back(type);
}

void Canvas::closeFigure() {
    // Sets the closing bit on the last entry; a lone start point of type 6 is left unchanged.
    if (recording_ && !path_.types.empty() && path_.types.back() != 6) path_.types.back() |= 1;
}

void Canvas::flattenPath(std::vector<std::vector<QPoint>>& figures,
                         std::vector<bool>& closed) const {
    const auto& pts = path_.points;
    const auto& types = path_.types;
    // Curves are tested against the image grown on every side by the pen width plus 2 pixels.
    const int m = penDeviceWidth() + 2;
    const QRect reach = image_->rect().adjusted(-m, -m, m, m);
    for (size_t i = 0; i < pts.size(); ++i) {
        const std::uint8_t t = types[i];
        // A path that does not begin with type 6 still gets a figure, started at its first point.
        if (t == 6 || figures.empty()) {
            figures.push_back({pts[i]});
            closed.push_back(false);
            if (t == 6) continue;
        }
        auto& fig = figures.back();
        // Type 4, with or without the closing bit, opens a cubic of three entries (two control
        // points and the end point); with fewer than three entries left, the point is taken as a
        // line point.
        if ((t & ~1) == 4 && i + 2 < pts.size()) {
            // Curves out of the pen's reach of the picture go as their chords.
            if (hullOutside(fig.back(), pts[i], pts[i + 1], pts[i + 2], reach))
                fig.push_back(pts[i + 2]);
            else
                flattenCubic(fig.back(), pts[i], pts[i + 1], pts[i + 2], fig);
            i += 2;
            // The closing bit is read from the curve's end point, the last of its three entries.
            if (types[i] & 1) closed.back() = true;
            continue;
        }
        fig.push_back(pts[i]);
        if (t & 1) closed.back() = true;
    }
}

void Canvas::strokePath() {
    std::vector<std::vector<QPoint>> figs;
    std::vector<bool> closed;
    flattenPath(figs, closed);
    strokeDevice(figs, closed);
    path_ = {};
}

void Canvas::fillPath() {
    std::vector<std::vector<QPoint>> figs;
    std::vector<bool> closed;
    flattenPath(figs, closed);
    // The path is cleared even when the brush paints nothing.
    if (brushPaints()) fillDeviceShape(figs, state_.tools.polyFillMode);
    path_ = {};
}

void Canvas::strokeAndFillPath() {
    std::vector<std::vector<QPoint>> figs;
    std::vector<bool> closed;
    flattenPath(figs, closed);
    if (brushPaints()) fillDeviceShape(figs, state_.tools.polyFillMode);
    // Every figure is stroked as closed, whatever its own flag, and the stroke is drawn over the
    // fill.
    strokeDevice(figs, std::vector<bool>(figs.size(), true));
    path_ = {};
}

void Canvas::widenPath() {
    std::vector<std::vector<QPoint>> figs;
    std::vector<bool> closed;
    flattenPath(figs, closed);
    QPainterPath path;
    for (size_t i = 0; i < figs.size(); ++i) {
        // Repeated points (flattened curves give them) have no direction: the stroker
        // would put caps on them.
        std::vector<QPoint> line{figs[i][0]};
        // Consecutive repeated points are dropped, keeping the first of each run.
        for (size_t k = 1; k < figs[i].size(); ++k)
            if (figs[i][k] != line.back()) line.push_back(figs[i][k]);
        line = withoutPixelSteps(line);
        path.moveTo(line[0]);
        for (size_t k = 1; k < line.size(); ++k) path.lineTo(line[k]);
        if (closed[i]) path.closeSubpath();
    }
    QPainterPathStroker stroker;
    setUpStroker(stroker, penDeviceWidth());
    // The outline of the stroke replaces the path: each fill polygon becomes a figure typed 6,
    // then 2 for each middle point, then 3 to close, rounded to whole device pixels.
    path_ = {};
    for (const QPolygonF& poly : stroker.createStroke(path).toFillPolygons()) {
        for (qsizetype k = 0; k < poly.size(); ++k) {
            const QPoint p(int(std::lround(poly[k].x())), int(std::lround(poly[k].y())));
            path_.points.push_back(p);
            path_.types.push_back(k == 0 ? 6 : (k + 1 == poly.size() ? 3 : 2));
        }
    }
}

QRegion Canvas::pathToRegion() {
    std::vector<std::vector<QPoint>> figs;
    std::vector<bool> closed;
    flattenPath(figs, closed);
    path_ = {};
    // Pixels outside the image never paint; scanning only the image's rows keeps a
    // path of hostile size from taking minutes.
    return regionFromPolygons(figs, state_.tools.polyFillMode, image_->rect());
}

// Consumes the current path through pathToRegion and merges its region into the clip according to
// mode.
void Canvas::selectClipPath(ClipCombine mode) {
    combineClip(pathToRegion(), mode);
}

void Canvas::getPath(std::vector<QPoint>& points, std::vector<std::uint8_t>& types) const {
    points.clear();
    // Points go back to logical coordinates; types come out as stored, including the start points
    // that pathAdd inserted.
    for (QPoint p : path_.points) points.push_back(toLogical(p));
    types = path_.types;
}

}  // namespace platform
