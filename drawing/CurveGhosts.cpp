/*
 * Geometry and drag ghosts for curves given by a start point, an end point and a bulge point on
 * the arc between them. The free functions rework those three points: CurveOnCircle bends a curve
 * of the same arc length around a circle, and StretchCurve moves one end while keeping the bulge
 * height. TCurveGhost edits its copy's curve facet from the points recorded at Start, recomputing
 * from them on every Move, and applies the copy on Apply; TCurveCreateGhost owns a new object,
 * starts it as a single point and places it on the site when applied.
 */
#include "drawing/CurveGhosts.h"

#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Messages.h"
#include "drawing/MoveGhost.h"
#include "drawing/RectGhost.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y;
};

Vec vec(QPoint a, QPoint b) {
    return {double(b.x() - a.x()), double(b.y() - a.y())};
}

QPoint mid(QPoint a, QPoint b) {
    return {(a.x() + b.x()) / 2, (a.y() + b.y()) / 2};
}

// The unit normal of the chord (turned a quarter clockwise); zero for a point chord.
Vec normal(QPoint s, QPoint e) {
    const Vec d = vec(s, e);
    const double len = std::hypot(d.x, d.y);
    // A zero-length chord has no direction, so callers get a zero normal and every offset along it
    // vanishes.
    if (len == 0) return {0, 0};
    return {-d.y / len, d.x / len};
}

QPoint at(QPoint base, Vec v, double k) {
    return {base.x() + int(std::lround(v.x * k)), base.y() + int(std::lround(v.y * k))};
}

// The signed height of `b` over the chord's midpoint along the normal.
double height(const TCurvePoints& c) {
    const Vec n = normal(c.Start, c.End);
    const Vec d = vec(mid(c.Start, c.End), c.Bulge);
    // Example: start (0,0), end (10,0), bulge (5,4): the midpoint is (5,0) and the normal (0,1),
    // so the height is 4.
    return d.x * n.x + d.y * n.y;
}

// The length of the arc from start through bulge to end (the chord when straight).
double arcLength(const TCurvePoints& c) {
    const double chord = std::hypot(vec(c.Start, c.End).x, vec(c.Start, c.End).y);
    const double h = std::abs(height(c));
    // Under half a unit of height the curve counts as straight.
    if (h < 0.5 || chord == 0) return chord;
    const double half = chord / 2;
    // With chord 10 and height 4: r = (25 + 16) / 8 = 5.125, theta = 2·atan2(5, 1.125) ≈ 2.70,
    // length ≈ 13.8.
    const double r = (half * half + h * h) / (2 * h);
    const double theta = 2 * std::atan2(half, r - h);  // the angle the arc spans
    return r * theta;
}

}  // namespace

TCurvePoints CurveOnCircle(const TCurvePoints& curve, QPoint centre, QPoint point) {
    const Vec v = vec(centre, point);
    // The radius is at least 50; a point on the centre gives angle -π/2, putting the bulge 50
    // units along negative y.
    const double r = std::max(50.0, std::hypot(v.x, v.y));
    const double a = (v.x == 0 && v.y == 0) ? -kPi / 2 : std::atan2(v.y, v.x);
    // Kept below a half turn either side, where start and end would coincide.
    const double half = std::min(arcLength(curve) / 2 / r, kPi * 179 / 180);
    auto on = [&](double angle) {
        return QPoint{centre.x() + int(std::lround(r * std::cos(angle))),
                      centre.y() + int(std::lround(r * std::sin(angle)))};
    };
    return {on(a - half), on(a + half), on(a)};
}

TCurvePoints StretchCurve(const TCurvePoints& c, int hit, QPoint delta, bool alone) {
    TCurvePoints next = c;
    // Hit 10 moves the start; any other hit moves the end.
    QPoint& moved = hit == 10 ? next.Start : next.End;
    QPoint& other = hit == 10 ? next.End : next.Start;
    moved += delta;
    if (alone) return next;
    // The mirror image across the chord's perpendicular: the part along the chord flips.
    const Vec d = vec(c.Start, c.End);
    const double len = std::hypot(d.x, d.y);
    if (len > 0) {
        const Vec u{d.x / len, d.y / len};
        // Example: chord (0,0)–(10,0) and delta (3,2) on the start: along is 3 and m is (-3,2), so
        // the start moves to (3,2) and the end to (7,2).
        const double along = delta.x() * u.x + delta.y() * u.y;
        const Vec m{delta.x() - 2 * along * u.x, delta.y() - 2 * along * u.y};
        other = at(other, m, 1);
    }
    // The bulge is rebuilt over the new chord at the height it had over the old one.
    next.Bulge = at(mid(next.Start, next.End), normal(next.Start, next.End), height(c));
    return next;
}

TCurveGhost::TCurveGhost(TDrawObject& object, int hitCode)
    : TCurveGhost(object, hitCode, msg::stepMoveResize()) {}

TCurveGhost::TCurveGhost(TDrawObject& object, int hitCode, QString caption)
    : TUniversalGhost(object, hitCode, std::move(caption)), settings_(TMoveSettings::Instance()) {}

void TCurveGhost::restart() {
    ResetCopy();
    // Resetting the copy each time keeps edits from piling up: every Move starts again from the
    // state at Start.
    if (auto* c = QueryFacet<IDOCurve>(Copy())) c->BeginCurveEdit();
}

void TCurveGhost::Start(QPoint logical) {
    TUniversalGhost::Start(logical);
    restart();
    if (auto* c = QueryFacet<IDOCurve>(Copy()))
        initial_ = {c->StartPoint(), c->EndPoint(), c->BulgePoint()};
}

void TCurveGhost::Move(Qt::KeyboardModifiers shift, QPoint delta) {
    if (!QueryFacet<IDOCurve>(Copy())) return;
    restart();
    auto* c = QueryFacet<IDOCurve>(Copy());
    TCurvePoints next = initial_;
    // A negative hit code is handled as 11, which moves the end point.
    const int hit = HitCode() < 0 ? 11 : HitCode();
    if (hit == 10 || hit == 11) {
        QPoint& end = hit == 10 ? next.Start : next.End;
        QPoint p = end + delta;
        // Snapping is skipped for a zero delta, so the point stays exactly where it started.
        if (!delta.isNull()) p = SnapPoint(p, shift);
        // While creating, or with Shift held, only the dragged end moves; otherwise the other end
        // moves mirrored.
        next = StretchCurve(initial_, hit, p - end, creating_ || (shift & Qt::ShiftModifier));
    } else if (hit == 12) {
        // Circular mode bends the curve around the centre of LimitRect through the dragged point.
        if (TMoveModes::From(settings_, shift).Circular) {
            next = CurveOnCircle(
                initial_,
                {(LimitRect.Left + LimitRect.Right) / 2, (LimitRect.Top + LimitRect.Bottom) / 2},
                StartPoint() + delta);
        } else {
            QPoint b = initial_.Bulge + delta;
            if (!delta.isNull()) b = SnapPoint(b, shift);
            next.Bulge = b;
            // The bulge height is capped by the smaller side of LimitRect: for a 100×60 limit, a
            // height of 80 becomes 60 with its sign kept.
            const double limit = std::min(LimitRect.Width(), LimitRect.Height());
            const double h = height(next);
            if (std::abs(h) > limit)
                next.Bulge = at(mid(next.Start, next.End), normal(next.Start, next.End),
                                h > 0 ? limit : -limit);
        }
    }
    c->SetStartPoint(next.Start);
    c->SetEndPoint(next.End);
    // A new curve keeps its bulge; an edited one gets its bulge point back or moved.
    if (!creating_) c->SetBulgePoint(next.Bulge);
}

void TCurveGhost::Apply(Qt::KeyboardModifiers) {
    if (auto* c = QueryFacet<IDOCurve>(Copy())) c->EndCurveEdit();
    ApplyCopy();
}

TCurveCreateGhost::TCurveCreateGhost(std::unique_ptr<TDrawObject> object)
    : TCurveGhost(*object, 11, QString()), owned_(std::move(object)) {
    creating_ = true;
}

TCurveCreateGhost::~TCurveCreateGhost() {
    // copy_ is released while owned_ still holds the object, since members are destroyed only
    // after this body runs.
    copy_.reset();
}

void TCurveCreateGhost::Start(QPoint logical) {
    if (Site) Site->SelectAll(false);
    // The new curve starts as a point at the snapped press position, set before the base Start
    // resets the copy and records the start points.
    const QPoint p = SnapPoint(logical, {});
    if (auto* c = QueryFacet<IDOCurve>(owned_.get())) {
        c->SetStartPoint(p);
        c->SetEndPoint(p);
    }
    TCurveGhost::Start(logical);
}

void TCurveCreateGhost::Apply(Qt::KeyboardModifiers shift) {
    // After a successful Apply owned_ is empty, so a second call does nothing.
    if (!owned_ || !Site) return;
    TCurveGhost::Apply(shift);
    PlaceCreatedObject(*Site, std::move(owned_));
}
