/*
 * Builds circular arcs from three points (start, a point on the arc, end) or from a chord and a
 * signed bulge. It then turns them into point lists a canvas can trace. Circumcentre underlies
 * ArcFrom3Points and SignedBulge. The thin and thick builders use bulge and radius to choose
 * between a true arc sampled by angle and a quadratic curve through the three points. Angles stay
 * in [0, 2π), and an arc runs from StartAngle up to EndAngle, wrapping past zero when the start is
 * larger.
 */
#include "imaging/Arcs.h"

#include "platform/IntMath.h"

#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2 * M_PI;

double normalised(double a) {
    while (a < 0) a += kTwoPi;
    while (a >= kTwoPi) a -= kTwoPi;
    return a;
}

double angleAbout(double cx, double cy, QPoint p) {
    return normalised(std::atan2(p.y() - cy, p.x() - cx));
}

// 1, 0 or -1: the side of P relative to the chord S→E.
int orientation(QPoint s, QPoint e, double px, double py) {
    // Example: chord (0,0)→(10,0) and point (5,5) give a = 50 and b = 0, so the result is -1.
    const double a = double(e.x() - s.x()) * (py - s.y());
    const double b = double(e.y() - s.y()) * (px - s.x());
    return a < b ? 1 : (a == b ? 0 : -1);
}

// Truncated coordinates, as the arc polylines use.
QPoint truncatedPoint(const TArcRec& a, double radius, double angle) {
    return {a.CenterX + int(std::trunc(radius * std::cos(angle))),
            a.CenterY + int(std::trunc(radius * std::sin(angle)))};
}

double quadratic(double s, double p, double e, double t) {
    // Passes through s at t = 0, p at t = 0.5 and e at t = 1. For s = 0, p = 10, e = 0 it gives
    // 7.5 at t = 0.25.
    return s + t * (-3 * s + 4 * p - e) + 2 * t * t * (s - 2 * p + e);
}

bool drawnAsQuadratic(int bulge, int radius) {
    return (bulge >= -20 && bulge <= 20) || radius > 7999;
}

}  // namespace

TCircle Circumcentre(QPoint p1, QPoint p2, QPoint p3) {
    const double bx = p2.x() - p1.x(), by = p2.y() - p1.y();
    const double cx = p3.x() - p1.x(), cy = p3.y() - p1.y();
    // Twice the signed area of the triangle with p1 as origin; the centre below is likewise found
    // relative to p1.
    const double c = bx * cy - by * cx;
    // Collinear points: the centre of the three, so the arc is drawn straight.
    const auto straight = [&]() -> TCircle {
        const QPoint centre(int(platform::floorDiv(std::int64_t(p1.x()) + p2.x() + p3.x(), 3)),
                            int(platform::floorDiv(std::int64_t(p1.y()) + p2.y() + p3.y(), 3)));
        // Example: (0,0), (3,0), (6,0) give centre (3,0) and radius 0, which ArcFrom3Points
        // reports as Radius 0.
        return {centre, std::hypot(double(p2.x()) - centre.x(), double(p2.y()) - centre.y())};
    };
    if (std::fabs(c) < 0.1) return straight();
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / (2 * c);
    const double uy = (bx * c2 - cx * b2) / (2 * c);
    // Nearly collinear points far apart put the centre beyond the coordinate range: such an
    // arc is drawn straight too.
    constexpr double kLimit = 1 << 30;
    if (!(std::fabs(ux) < kLimit && std::fabs(uy) < kLimit && std::fabs(p1.x() + ux) < kLimit &&
          std::fabs(p1.y() + uy) < kLimit))
        return straight();
    return {p1 + QPoint(roundHalfAway(ux), roundHalfAway(uy)), std::sqrt(ux * ux + uy * uy)};
}

TArcRec ArcFrom3Points(QPoint s, QPoint p, QPoint e) {
    const TCircle c = Circumcentre(s, p, e);
    TArcRec a;
    a.CenterX = c.Center.x();
    a.CenterY = c.Center.y();
    a.Radius = roundHalfAway(c.Radius);
    if (a.Radius < 1) {
        a.Radius = 0;
        return a;
    }
    a.StartAngle = angleAbout(a.CenterX, a.CenterY, s);
    a.EndAngle = angleAbout(a.CenterX, a.CenterY, e);
    return a;
}

int SignedBulge(QPoint s, QPoint p, QPoint e) {
    const int o = orientation(s, e, p.x(), p.y());
    if (o == 0) return 0;
    const TCircle c = Circumcentre(s, p, e);
    const double mx = (s.x() + e.x()) / 2.0, my = (s.y() + e.y()) / 2.0;
    double h = c.Radius - std::hypot(mx - c.Center.x(), my - c.Center.y());
    if (h < -1) return 0;
    // When the centre lies on the same side of the chord as p, the arc is the larger one, so its
    // height is measured to the far side of the circle.
    if (orientation(s, e, c.Center.x(), c.Center.y()) == o) h = 2 * c.Radius - h;
    if (o < 0) h = -h;
    // Example: s (0,0), p (5,5), e (10,0) give centre (5,0) and h = 5; since o is -1, the result
    // is -5.
    return int(std::trunc(h));
}

QPoint MiddleFromBulge(QPoint s, QPoint e, int bulge) {
    const double b = std::clamp(bulge, -4000, 4000);
    const double dx = e.x() - s.x(), dy = e.y() - s.y();
    const double d = std::hypot(dx, dy);
    if (d < 0.1) return s;
    // The point sits half way along the chord and |bulge| away from it. MiddleFromBulge((0,0),
    // (10,0), -5) gives (5,5), reversing the SignedBulge example.
    return {int(std::trunc(s.x() + dx / 2 + dy * b / d)),
            int(std::trunc(s.y() + dy / 2 - dx * b / d))};
}

bool ArcFromChord(QPoint s, QPoint e, int bulge, TArcRec& arc) {
    const double dx = e.x() - s.x(), dy = e.y() - s.y();
    const double d = std::hypot(dx, dy);
    const double mx = (s.x() + e.x()) / 2.0, my = (s.y() + e.y()) / 2.0;
    const double b = std::abs(bulge);
    if (b >= 1) {
        if (d < 0.9) return false;
        // From the sagitta relation: chord 10 and bulge 5 give r = 100/40 + 2.5 = 5. Then k = 0
        // puts the centre at the chord midpoint.
        const double r = d * d / (8 * b) + b / 2;
        arc.Radius = int(std::trunc(r));
        const double k = (r - b) / d * (bulge > 0 ? 1 : -1);
        arc.CenterX = int(std::trunc(mx - dy * k));
        arc.CenterY = int(std::trunc(my + dx * k));
    } else {
        arc.Radius = int(std::trunc(d / 2));
        arc.CenterX = int(std::trunc(mx));
        arc.CenterY = int(std::trunc(my));
    }
    arc.StartAngle = angleAbout(arc.CenterX, arc.CenterY, s);
    arc.EndAngle = angleAbout(arc.CenterX, arc.CenterY, e);
    // A negative bulge runs the arc the other way, so the ends swap; in that example the start
    // becomes 0 and the end π.
    if (bulge < 0) std::swap(arc.StartAngle, arc.EndAngle);
    return true;
}

QPoint ArcPointAt(const TArcRec& a, double angle) {
    return {a.CenterX + roundHalfAway(a.Radius * std::cos(angle)),
            a.CenterY + roundHalfAway(a.Radius * std::sin(angle))};
}

QPoint ArcStartPoint(const TArcRec& a) {
    return ArcPointAt(a, a.StartAngle);
}
QPoint ArcEndPoint(const TArcRec& a) {
    return ArcPointAt(a, a.EndAngle);
}

QPoint ArcMiddlePoint(const TArcRec& a) {
    double m = (a.StartAngle + a.EndAngle) / 2;
    // When the arc wraps past zero, the plain mean points to the opposite side, so half a turn is
    // added. Start 3π/2 and end π/2 give π, then 0.
    if (a.StartAngle > a.EndAngle) {
        m += M_PI;
        if (m >= kTwoPi) m -= kTwoPi;
    }
    return ArcPointAt(a, m);
}

TRect ArcBounds(const TArcRec& a) {
    const QPoint s = ArcStartPoint(a), e = ArcEndPoint(a);
    TRect r{std::min(s.x(), e.x()), std::min(s.y(), e.y()), std::max(s.x(), e.x()),
            std::max(s.y(), e.y())};
    const double st = a.StartAngle, en = a.EndAngle;
    // The endpoints miss the circle's extreme points, so each axis direction the arc passes
    // through widens the box. Both ends in one quarter means none is passed, or all four when the
    // arc wraps. Start π/4 and end 3π/4 add only π/2.
    const int quarterS = int(st / (M_PI / 2)), quarterE = int(en / (M_PI / 2));
    const double extremes[4] = {0, M_PI / 2, M_PI, 3 * M_PI / 2};
    for (int i = 0; i < 4; ++i) {
        bool passes;
        if (quarterS == quarterE)
            passes = st > en;
        else if (st <= en)
            passes = extremes[i] > st && extremes[i] <= en;
        else
            passes = extremes[i] > st || extremes[i] <= en;
        if (passes) r.include(ArcPointAt(a, extremes[i]));
    }
    return r;
}

std::vector<QPoint> ThinArcPolyline(QPoint s, QPoint p, QPoint e) {
    std::vector<QPoint> pts;
    const TArcRec a = ArcFrom3Points(s, p, e);
    const int bulge = SignedBulge(s, p, e);
    if (drawnAsQuadratic(bulge, a.Radius)) {
        pts.push_back(s);
        for (int j = 1; j <= 7; ++j) {
            const double t = j / 8.0;
            pts.emplace_back(roundHalfAway(quadratic(s.x(), p.x(), e.x(), t)),
                             roundHalfAway(quadratic(s.y(), p.y(), e.y(), t)));
        }
        pts.push_back(e);
        return pts;
    }
    // Steps of 2 degrees. Intermediate points stop at least one step before the end, so the last
    // segment spans one to two steps when any intermediate point exists.
    const double step = M_PI / 90;
    double t0 = a.StartAngle;
    // Moving the start back a full turn lets the angle rise from start to end even when the arc
    // wraps past zero.
    if (t0 > a.EndAngle) t0 -= kTwoPi;
    pts.push_back(truncatedPoint(a, a.Radius, t0));
    for (int k = 1; t0 + k * step <= a.EndAngle - step; ++k)
        pts.push_back(truncatedPoint(a, a.Radius, t0 + k * step));
    pts.push_back(truncatedPoint(a, a.Radius, a.EndAngle));
    return pts;
}

namespace {

// One edge of an arc band at radius rho, from angle `from` to angle `to` (either way).
void bandEdge(const TArcRec& a, double rho, double from, double to, std::vector<QPoint>& out) {
    const double step = kTwoPi / (rho >= 500 ? 90 : 60);
    out.push_back(truncatedPoint(a, rho, from));
    if (to >= from)
        for (int k = 1; from + k * step <= to - step; ++k)
            out.push_back(truncatedPoint(a, rho, from + k * step));
    else
        for (int k = 1; from - k * step >= to + step; ++k)
            out.push_back(truncatedPoint(a, rho, from - k * step));
    out.push_back(truncatedPoint(a, rho, to));
}

struct Offsets {
    QPoint first, second;
};

Offsets offsetsAt(double px, double py, double qx, double qy, int half, double atX, double atY) {
    const double dx = qx - px, dy = qy - py;
    const double len = std::hypot(dx, dy);
    if (len <= 0.01) {
        const QPoint t(int(std::trunc(atX)), int(std::trunc(atY)));
        return {t, t};
    }
    // The offset is half + 0.5 on each side, perpendicular to the segment. A segment under 0.01
    // long has no direction and gives both points at the sample.
    const double k = (half + 0.5) / len;
    return {{int(std::trunc(atX + dy * k)), int(std::trunc(atY - dx * k))},
            {int(std::trunc(atX - dy * k)), int(std::trunc(atY + dx * k))}};
}

int averaged(int a, int b) {
    // Rounds the mean half up: 3 and 4 give 4, and -3 and -4 give -3.
    return int(platform::floorDiv(int64_t(a) + b + 1, 2));
}

}  // namespace

std::vector<QPoint> ThickArcPolygon(QPoint s, QPoint p, QPoint e, int penWidth) {
    // Width 4 gives half 2 and a band from R-2 to R+2. Width 3 gives half 2, an outer edge at R+2
    // and an inner edge at R-1, while the first point still sits at R-2.
    const int half = std::max(1, (penWidth + 1) / 2);
    const TArcRec a = ArcFrom3Points(s, p, e);
    const int bulge = SignedBulge(s, p, e);
    std::vector<QPoint> pts;
    if (!drawnAsQuadratic(bulge, a.Radius)) {
        double st = a.StartAngle;
        if (st > a.EndAngle) st -= kTwoPi;
        pts.push_back(truncatedPoint(a, a.Radius - half, st));
        bandEdge(a, a.Radius + half, st, a.EndAngle, pts);
        bandEdge(a, a.Radius + half - penWidth, a.EndAngle, st, pts);
        return pts;
    }
    double xs[9], ys[9];
    for (int i = 0; i <= 8; ++i) {
        xs[i] = quadratic(s.x(), p.x(), e.x(), i / 8.0);
        ys[i] = quadratic(s.y(), p.y(), e.y(), i / 8.0);
    }
    Offsets side[9];
    for (int i = 0; i <= 8; ++i) {
        if (i == 0) {
            side[i] = offsetsAt(xs[0], ys[0], xs[1], ys[1], half, xs[0], ys[0]);
        } else if (i == 8) {
            side[i] = offsetsAt(xs[7], ys[7], xs[8], ys[8], half, xs[8], ys[8]);
        } else {
            const Offsets next = offsetsAt(xs[i], ys[i], xs[i + 1], ys[i + 1], half, xs[i], ys[i]);
            const Offsets prev = offsetsAt(xs[i - 1], ys[i - 1], xs[i], ys[i], half, xs[i], ys[i]);
            // Inner samples average the offsets of the segments before and after, so the band
            // edges bend at each joint.
            side[i] = {{averaged(next.first.x(), prev.first.x()),
                        averaged(next.first.y(), prev.first.y())},
                       {averaged(next.second.x(), prev.second.x()),
                        averaged(next.second.y(), prev.second.y())}};
        }
    }
    // The ring runs from side[0].first through every second offset forward, then every first
    // offset backward, ending on the start point again.
    pts.push_back(side[0].first);
    for (int i = 0; i <= 8; ++i) pts.push_back(side[i].second);
    for (int i = 8; i >= 0; --i) pts.push_back(side[i].first);
    return pts;
}

void DrawThinArc(platform::Canvas& canvas, QPoint s, QPoint p, QPoint e) {
    const std::vector<QPoint> pts = ThinArcPolyline(s, p, e);
    canvas.moveTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) canvas.lineTo(pts[i]);
}

void DrawThickArc(platform::Canvas& canvas, QPoint s, QPoint p, QPoint e) {
    const int width = canvas.tools().pen.width;
    const std::vector<QPoint> band = ThickArcPolygon(s, p, e, width);
    // The band already carries the width, so its edge is traced with width 0 and the caller's
    // width is put back afterwards.
    canvas.tools().pen.width = 0;
    canvas.moveTo(band.front());
    for (size_t i = 1; i < band.size(); ++i) canvas.lineTo(band[i]);
    canvas.closeFigure();
    canvas.tools().pen.width = width;
}
