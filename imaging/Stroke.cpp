/*
 * Builds and renders TStroke paths, which are parallel lists of points and point types (move,
 * line, line-and-close, Bezier, Bezier-and-close). The shape setters fill these lists with
 * rectangle, ellipse and rounded-rectangle outlines, using cubic Bezier quarter arcs for the
 * curves. SubdivideLines splits straight edges into steps of 8 units. Flatten and DrawAntialiased
 * both use walkDevice, which maps each point to device space and replaces each Bezier with 63
 * samples, dropping any sample that lands on the previous device point. Draw does the same kind of
 * walk on a canvas. A move sets the start point that a later close returns to.
 */
#include "imaging/Stroke.h"

#include "platform/IntMath.h"

#include "imaging/AALine.h"
#include "imaging/Arcs.h"

#include <cmath>

namespace {
// The control-point distance, as a fraction of the radius, at which a cubic Bezier approximates a
// quarter circle.
constexpr double kKappa = 0.5522847;
}

// Evaluates the cubic Bernstein form at t, so t 0 gives p0 and t 1 gives p3, then rounds each
// coordinate half away from zero. For example, t 0.5 weights the four points 1/8, 3/8, 3/8 and
// 1/8.
QPoint BezierPoint(QPoint p0, QPoint p1, QPoint p2, QPoint p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {roundHalfAway(a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x()),
            roundHalfAway(a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y())};
}

// A negative count clears the stroke. Points added by growing are (0,0) with type line; existing
// points keep their values.
void TStroke::SetCount(int n) {
    const size_t size = size_t(std::max(0, n));
    points_.resize(size);
    types_.resize(size, ptLineTo);
}

void TStroke::Add(QPoint p, std::uint8_t type) {
    points_.push_back(p);
    types_.push_back(type);
}

// An empty stroke gives a default TRect. Otherwise the rect starts as the first point and grows
// through include for every point.
TRect TStroke::Bounds() const {
    if (points_.empty()) return {};
    TRect r{points_[0].x(), points_[0].y(), points_[0].x(), points_[0].y()};
    for (QPoint p : points_) r.include(p);
    return r;
}

// Rebuilds the stroke with every straight edge split into pieces of about 8 units, while moves and
// curve points are copied unchanged. prev starts at (0,0), so a line that comes before any move is
// walked from the origin.
void TStroke::SubdivideLines() {
    TStroke out;
    QPoint prev{0, 0}, start{0, 0};
    // The points every 8 units from `from` towards `to`, `from` included, `to` not.
    auto walk = [&out](QPoint from, QPoint to) {
        out.Add(from, ptLineTo);
        const double dx = to.x() - from.x(), dy = to.y() - from.y();
        const double len = std::hypot(dx, dy);
        // Pieces sit at exact multiples of 8 along the edge. For example, from (0,0) to (20,0) the
        // walk adds (0,0), (8,0) and (16,0), and leaves (20,0) to the next edge or to the caller.
        for (int i = 1; 8.0 * i < len; ++i)
            out.Add({roundHalfAway(from.x() + dx * 8 * i / len),
                     roundHalfAway(from.y() + dy * 8 * i / len)},
                    ptLineTo);
    };
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const QPoint p = points_[size_t(i)];
        const std::uint8_t t = types_[size_t(i)];
        if (t == ptLineTo || t == ptLineToClose) {
            walk(prev, p);
            prev = p;
            // Consecutive lines chain together, because the next line's walk begins by adding p. p
            // therefore only needs adding here when no line follows.
            const bool lineFollows = i + 1 < n && (types_[size_t(i) + 1] == ptLineTo ||
                                                   types_[size_t(i) + 1] == ptLineToClose);
            if (t == ptLineToClose) {
                // before records where the closing edge's points begin, so the number of points
                // that edge added can be told afterwards.
                const int before = out.Count();
                walk(p, start);
                // The closing edge is implied by the close flag: its last piece goes, unless
                // the edge had no inner points, in which case P itself closes the figure.
                if (out.Count() - before > 1) {
                    out.SetCount(out.Count() - 1);
                }
                // Whichever point now ends the figure takes the close flag.
                out.SetType(out.Count() - 1, ptLineToClose);
                // The close returned to the figure's start, so the next edge is walked from there.
                prev = start;
            } else if (!lineFollows) {
                // The end point of the last line before a curve, a move or the end is a
                // real vertex: keep it.
                out.Add(p, ptLineTo);
            }
            continue;
        }
        // Moves and Bezier points are copied as they are. Each one updates prev, so a following
        // line starts at the last of them; a move also becomes the new close target.
        out.Add(p, t);
        prev = p;
        if (t == ptMoveTo) start = p;
    }
    *this = std::move(out);
}

namespace {

// Walks the outline, handing device points to `moveTo`, `lineTo` and `close`.
template <class Move, class Line, class Close>
void walkDevice(const TStroke& s, const platform::Mapping& map, Move&& moveTo, Line&& lineTo,
                Close&& close) {
    // Before any move, both the start and the last device point are the mapped origin, so a
    // leading line runs from there.
    QPoint current{0, 0}, start{0, 0}, startDev = map.toDevice(QPoint(0, 0)), lastDev = startDev;
    const int n = s.Count();
    for (int i = 0; i < n; ++i) {
        const QPoint p = s.Point(i);
        switch (s.Type(i)) {
            case ptMoveTo:
                current = start = p;
                startDev = lastDev = map.toDevice(p);
                moveTo(startDev);
                break;
            case ptLineTo:
            case ptLineToClose:
                current = p;
                lastDev = map.toDevice(p);
                lineTo(lastDev);
                if (s.Type(i) == ptLineToClose) {
                    lineTo(startDev);
                    close();
                    lastDev = startDev;
                    current = start;
                }
                break;
            case ptBezierTo: {
                // A Bezier needs two more points. A truncated one ends the walk without closing
                // the figure.
                if (i + 2 >= n) return;
                const QPoint c1 = p, c2 = s.Point(i + 1), end = s.Point(i + 2);
                // Samples t from 1/63 to 62/63; the end point is mapped separately below so that
                // it is exact. Samples equal to the last device point are skipped, so a small
                // curve gives only a few points.
                for (int j = 1; j <= 62; ++j) {
                    const QPoint d = map.toDevice(BezierPoint(current, c1, c2, end, j / 63.0));
                    if (d != lastDev) {
                        lineTo(d);
                        lastDev = d;
                    }
                }
                const QPoint d = map.toDevice(end);
                if (d != lastDev) {
                    lineTo(d);
                    lastDev = d;
                }
                current = end;
                // Only the type of the curve's third point decides whether the curve closes its
                // figure.
                if (s.Type(i + 2) == ptBezierToClose) {
                    lineTo(startDev);
                    close();
                    lastDev = startDev;
                    current = start;
                }
                i += 2;
                break;
            }
            // Any other type closes the current figure and stops the walk, so all later points are
            // ignored.
            default:
                close();
                return;
        }
    }
}

}  // namespace

// An empty stroke still gives one open figure: a zero-length line at the mapped origin, which
// matches what Draw does for an empty stroke.
std::vector<TFlatFigure> TStroke::Flatten(const platform::Mapping& map) const {
    std::vector<TFlatFigure> figures;
    if (points_.empty()) {
        const QPoint origin = map.toDevice(QPoint(0, 0));
        figures.push_back({{origin, origin}, false});
        return figures;
    }
    walkDevice(
        *this, map,
        [&](QPoint p) {
            figures.push_back({{p}, false});
        },
        [&](QPoint p) {
            // A line that comes before any move starts a figure at the mapped origin, so its first
            // segment runs from there.
            if (figures.empty()) figures.push_back({{map.toDevice(QPoint(0, 0))}, false});
            figures.back().points.push_back(p);
        },
        [&] {
            if (!figures.empty()) figures.back().closed = true;
        });
    return figures;
}

// Moves and lines go to the alpha-map line drawer. Closes need no call, because walkDevice has
// already emitted the line back to the start.
void TStroke::DrawAntialiased(QImage& alphaMap, const platform::Mapping& map) const {
    TAALineAlphaMap line(alphaMap);
    walkDevice(
        *this, map, [&](QPoint p) { line.MoveTo(p); }, [&](QPoint p) { line.LineTo(p); }, [] {});
}

// Goes top-left, top-right, bottom-right, bottom-left. The last corner carries the close flag, so
// the left edge is implied.
void TStroke::SetRectPath(const TRect& r) {
    Clear();
    Add({r.Left, r.Top}, ptMoveTo);
    Add({r.Right, r.Top}, ptLineTo);
    Add({r.Right, r.Bottom}, ptLineTo);
    Add({r.Left, r.Bottom}, ptLineToClose);
}

// Builds four quarter Bezier arcs that start and end at the right middle point (R, cy). Each arc's
// control points lie a or b from the axis points. The centre uses floor division in 64 bits, so
// Left + Right cannot overflow. For example, Left 0 and Right 101 give cx 50, and a width of 200
// gives a = 55.
void TStroke::SetEllipsePath(const TRect& r) {
    Clear();
    const int cx = int(platform::floorDiv(int64_t(r.Left) + r.Right, 2)),
              cy = int(platform::floorDiv(int64_t(r.Top) + r.Bottom, 2));
    const int a = roundHalfAway(r.Width() * kKappa / 2), b = roundHalfAway(r.Height() * kKappa / 2);
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    Add({R, cy}, ptMoveTo);
    for (QPoint p : {QPoint(R, cy - b), QPoint(cx + a, T), QPoint(cx, T), QPoint(cx - a, T),
                     QPoint(L, cy - b), QPoint(L, cy), QPoint(L, cy + b), QPoint(cx - a, B),
                     QPoint(cx, B), QPoint(cx + a, B), QPoint(R, cy + b)})
        Add(p, ptBezierTo);
    Add({R, cy}, ptBezierToClose);
}

// Corners are quarter arcs of radius cornerSize / 2 (integer halving), joined by straight edges.
// The path starts on the right edge just below the top-right corner and goes round the top, left,
// bottom and right sides. For example, cornerSize 100 gives e = 50 and b = 28.
void TStroke::SetRoundRectPath(const TRect& r, int cornerSize) {
    Clear();
    const int e = cornerSize / 2, b = roundHalfAway(cornerSize * kKappa / 2);
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    auto bez = [this](QPoint a, QPoint c, QPoint d) {
        Add(a, ptBezierTo);
        Add(c, ptBezierTo);
        Add(d, ptBezierTo);
    };
    Add({R, T + e}, ptMoveTo);
    bez({R, T + e - b}, {R - e + b, T}, {R - e, T});
    Add({R - e, T}, ptLineTo);
    Add({L + e, T}, ptLineTo);
    bez({L + e - b, T}, {L, T + e - b}, {L, T + e});
    Add({L, T + e}, ptLineTo);
    Add({L, B - e}, ptLineTo);
    bez({L, B - e + b}, {L + e - b, B}, {L + e, B});
    Add({L + e, B}, ptLineTo);
    Add({R - e, B}, ptLineTo);
    bez({R - e + b, B}, {R, B - e + b}, {R, B - e});
    Add({R, B - e}, ptLineTo);
    Add({R, T + e}, ptLineToClose);
}

// Appends the ThinArcPolyline result for the arc through s, p and e as a new figure, then sets its
// first and last points to exactly s and e. An empty polyline leaves the stroke unchanged.
void TStroke::AppendThreePointArc(QPoint s, QPoint p, QPoint e) {
    const std::vector<QPoint> line = ThinArcPolyline(s, p, e);
    if (line.empty()) return;
    const int first = Count();
    for (size_t i = 0; i < line.size(); ++i) Add(line[i], i == 0 ? ptMoveTo : ptLineTo);
    SetPoint(first, s);
    SetPoint(Count() - 1, e);
}

// Plays the stroke on the canvas in logical units. A run of plain lines is sent as one polylineTo
// call. Curves are sampled as in walkDevice, with repeats detected on device points through the
// canvas mapping. An empty stroke draws a zero-length line at the origin.
void TStroke::Draw(platform::Canvas& c) const {
    if (points_.empty()) {
        c.moveTo({0, 0});
        c.lineTo({0, 0});
        return;
    }
    QPoint start{0, 0}, current{0, 0};
    const int n = Count();
    for (int i = 0; i < n;) {
        const QPoint p = points_[size_t(i)];
        switch (types_[size_t(i)]) {
            case ptLineTo: {
                std::vector<QPoint> run;
                while (i < n && types_[size_t(i)] == ptLineTo) run.push_back(points_[size_t(i++)]);
                c.polylineTo(run);
                current = run.back();
                continue;
            }
            case ptLineToClose:
                c.lineTo(p);
                c.lineTo(start);
                c.closeFigure();
                current = start;
                ++i;
                continue;
            case ptBezierTo: {
                // A truncated Bezier stops the drawing without closing the figure.
                if (i + 2 >= n) return;
                const QPoint c1 = p, c2 = points_[size_t(i) + 1], end = points_[size_t(i) + 2];
                QPoint last = c.toDevice(current);
                auto step = [&](QPoint logical) {
                    const QPoint d = c.toDevice(logical);
                    if (d == last) return;
                    c.lineTo(logical);
                    last = d;
                };
                for (int j = 1; j <= 62; ++j) step(BezierPoint(current, c1, c2, end, j / 63.0));
                step(end);
                current = end;
                if (types_[size_t(i) + 2] == ptBezierToClose) {
                    c.lineTo(start);
                    c.closeFigure();
                    current = start;
                }
                i += 3;
                continue;
            }
            case ptMoveTo:
                c.moveTo(p);
                start = current = p;
                ++i;
                continue;
            // An unknown type closes the figure and ignores the rest of the stroke.
            default:
                c.closeFigure();
                return;
        }
    }
}

// Brackets Draw between beginPath and endPath, so the drawn figures make up the canvas's path.
void TStroke::DrawAsPath(platform::Canvas& canvas) const {
    canvas.beginPath();
    Draw(canvas);
    canvas.endPath();
}

// Appends the canvas's path points and types as they come back, without first clearing the stroke
// or converting the types.
void TStroke::AppendPath(const platform::Canvas& canvas) {
    std::vector<QPoint> pts;
    std::vector<std::uint8_t> types;
    canvas.getPath(pts, types);
    points_.insert(points_.end(), pts.begin(), pts.end());
    types_.insert(types_.end(), types.begin(), types.end());
}
