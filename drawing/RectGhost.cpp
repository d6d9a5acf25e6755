/*
 * Resizes rectangular objects by their handles and drags out new ones. ResizeRect does the
 * geometry in the rectangle's own axes. TRectGhost::Start records the object's rectangle and
 * angle; each Move snaps the dragged handle, turns the offset into the object's axes, resizes from
 * that initial rectangle and writes the result into the copy. TRectCreateGhost owns a new object,
 * seeds it at the press point, and on Apply writes the copy back and hands the object to
 * PlaceCreatedObject.
 */
#include "drawing/RectGhost.h"

#include "drawing/ActionList.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Messages.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rounds a*b/c half away from zero with a 64-bit product, so the multiply cannot overflow; a zero
// divisor yields 0. Example: mulDiv(20, 10, 30) = (200 + 15) / 30 = 7.
int mulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const long long v = (long long)a * b;
    return int((v + (v >= 0 ? c / 2 : -c / 2)) / c);
}

QPoint centreOf(const TRect& r) {
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// Which sides a handle moves, by the numbering of RectHandlePoints: corners belong to two groups,
// middle handles to one.
bool leftHandle(int h) {
    return h == 0 || h == 1 || h == 2;
}
bool rightHandle(int h) {
    return h == 5 || h == 6 || h == 7;
}
bool topHandle(int h) {
    return h == 0 || h == 3 || h == 5;
}
bool bottomHandle(int h) {
    return h == 2 || h == 4 || h == 7;
}

// Objects without the logical-rectangle facet are left unchanged.
void setLogicalRect(TDrawObject* o, const TRect& r) {
    auto* l = QueryFacet<IDOLogicalRect>(o);
    if (!l) return;
    l->SetLeft(r.Left);
    l->SetTop(r.Top);
    l->SetWidth(r.Width());
    l->SetHeight(r.Height());
}

TRect logicalRect(TDrawObject* o) {
    auto* l = QueryFacet<IDOLogicalRect>(o);
    // Without the facet the rectangle is empty.
    if (!l) return {};
    return {l->Left(), l->Top(), l->Left() + l->Width(), l->Top() + l->Height()};
}

}  // namespace

std::array<QPoint, 8> RectHandlePoints(const TRect& r, int angle) {
    const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    std::array<QPoint, 8> p{QPoint{r.Left, r.Top},    QPoint{r.Left, my},
                            QPoint{r.Left, r.Bottom}, QPoint{mx, r.Top},
                            QPoint{mx, r.Bottom},     QPoint{r.Right, r.Top},
                            QPoint{r.Right, my},      QPoint{r.Right, r.Bottom}};
    if (angle % 360 != 0)
        for (QPoint& q : p) q = TurnPoint(q, centreOf(r), angle);
    return p;
}

TRect ResizeRect(const TRect& initial, int hit, QPoint delta, int minimum, bool keepAspect) {
    const int w0 = initial.Width(), h0 = initial.Height();
    // Proportions are kept only when both initial sides are positive, since a zero side leaves no
    // ratio.
    keepAspect = keepAspect && w0 > 0 && h0 > 0;
    int minW = minimum, minH = minimum;
    if (keepAspect) {
        // The minimum of one side follows the other in the initial proportion.
        const int hFromW = mulDiv(minimum, h0, w0), wFromH = mulDiv(minimum, w0, h0);
        // Example: initial 40x20 with minimum 20 gives hFromW 10, below 20, so minW becomes wFromH
        // = 40 and the smallest box is 40x20.
        if (hFromW >= minimum)
            minH = hFromW;
        else
            minW = wFromH;
    }
    int l = initial.Left, t = initial.Top, r = initial.Right, b = initial.Bottom;
    // A hit outside 0..7 moves no side.
    if (leftHandle(hit)) l += delta.x();
    if (rightHandle(hit)) r += delta.x();
    if (topHandle(hit)) t += delta.y();
    if (bottomHandle(hit)) b += delta.y();

    if (keepAspect) {
        // A middle handle sets one dimension and the other follows about the initial centre; a
        // corner takes the largest box of the initial proportions.
        const bool side = hit == 1 || hit == 3 || hit == 4 || hit == 6;
        if (hit == 1 || hit == 6) {
            // Widen the height evenly on both sides to the proportion.
            const int h = mulDiv(std::abs(r - l), h0, w0);
            const int cy = (initial.Top + initial.Bottom) / 2;
            t = cy - h / 2;
            b = t + h;
        } else if (hit == 3 || hit == 4) {
            const int w = mulDiv(std::abs(b - t), w0, h0);
            const int cx = (initial.Left + initial.Right) / 2;
            l = cx - w / 2;
            r = l + w;
        }
        if (!side) {
            // The largest rectangle of the initial proportions inside the dragged one,
            // anchored at the opposite corner.
            int w = std::abs(r - l), h = std::abs(b - t);
            // Compares the ratios by cross-multiplying in 64 bits and cuts the relatively longer
            // side. Example: dragged 60x20 from 40x20: 1200 > 800, so w = 40.
            if ((long long)w * h0 > (long long)h * w0)
                w = mulDiv(h, w0, h0);
            else
                h = mulDiv(w, h0, w0);
            // The signs keep the fitted box on the dragged side when the drag crossed the anchor.
            const int sx = (r - l) < 0 ? -1 : 1, sy = (b - t) < 0 ? -1 : 1;
            if (leftHandle(hit))
                l = r - sx * w;
            else
                r = l + sx * w;
            if (topHandle(hit))
                t = b - sy * h;
            else
                b = t + sy * h;
        }
    }
    // The minimum size, extended from the side the handle moves.
    if (r - l < minW) {
        // The moving side gives way; a handle on the other axis grows the width evenly about its
        // centre. With a positive minimum, a drag past the opposite side makes r - l negative, so
        // the rectangle stops at the minimum instead of flipping.
        if (leftHandle(hit)) {
            l = r - minW;
        } else if (rightHandle(hit)) {
            r = l + minW;
        } else {
            const int cx = (l + r) / 2;
            l = cx - minW / 2;
            r = l + minW;
        }
    }
    if (b - t < minH) {
        if (topHandle(hit)) {
            t = b - minH;
        } else if (bottomHandle(hit)) {
            b = t + minH;
        } else {
            const int cy = (t + b) / 2;
            t = cy - minH / 2;
            b = t + minH;
        }
    }
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

TRectGhost::TRectGhost(TDrawObject& object, int hitCode)
    : TRectGhost(object, hitCode, msg::stepResize()) {}

TRectGhost::TRectGhost(TDrawObject& object, int hitCode, QString caption)
    : TUniversalGhost(object, hitCode, std::move(caption)) {}

void TRectGhost::Start(QPoint logical) {
    TUniversalGhost::Start(logical);
    // Each Move recomputes from this rectangle at the press, never from the copy's current one.
    initial_ = logicalRect(Object());
    const auto* r = QueryFacet<IDORotate>(Object());
    // An object without the rotate facet counts as unturned.
    angle_ = r ? r->Angle() : 0;
}

void TRectGhost::Move(Qt::KeyboardModifiers shift, QPoint delta) {
    TDrawObject* o = Object();
    auto* l = QueryFacet<IDOLogicalRect>(o);
    if (!l || !Copy()) return;
    // A negative hit code, like the -2 of the creation ghost, drags the bottom-right handle.
    const int hit = HitCode() < 0 ? 7 : HitCode();
    // Ctrl allows any size down to one unit in each direction.
    const int minimum = (shift & Qt::ControlModifier) ? 1 : 20;
    // Shift inverts the object's own keep-aspect setting: it keeps proportions when that is off
    // and frees them when it is on.
    const bool keep = l->KeepAspect() != bool(shift & Qt::ShiftModifier);
    const QPoint handle = RectHandlePoints(initial_, angle_)[size_t(hit)];
    // Snapping applies where the handle lands on the page; delta takes on the snap correction.
    delta = SnapPoint(handle + delta, shift) - handle;
    // Turned back by -angle so that ResizeRect works in the rectangle's own axes.
    if (angle_ % 360 != 0) delta = TurnPoint(delta, {0, 0}, -angle_);
    TRect next = ResizeRect(initial_, hit, delta, minimum, keep);
    if (angle_ % 360 != 0) {
        // The object turns about its own centre: move the result so that the sides that
        // stayed in the object's axes stay on the page too.
        const QPoint c1 = centreOf(next);
        // The new centre, found in the unturned frame, is turned about the old centre to its page
        // position and the rectangle is moved there.
        const QPoint page = TurnPoint(c1, centreOf(initial_), angle_);
        next = {next.Left + page.x() - c1.x(), next.Top + page.y() - c1.y(),
                next.Right + page.x() - c1.x(), next.Bottom + page.y() - c1.y()};
    }
    // The copy restarts from the object each step, so earlier moves do not pile up.
    ResetCopy();
    if (auto* a = QueryFacet<IDOAutoSize>(Copy())) a->SetAutoSize(false);
    setLogicalRect(Copy(), next);
    KeepCopyInside();
}

TRectCreateGhost::TRectCreateGhost(std::unique_ptr<TDrawObject> object)
    : TRectGhost(*object, -2, QString()), owned_(std::move(object)) {}

TRectCreateGhost::~TRectCreateGhost() {
    // The copy and the references go before the object they refer to.
    copy_.reset();
}

void TRectCreateGhost::Start(QPoint logical) {
    if (Site) Site->SelectAll(false);
    // A one-unit rectangle at the press gives the object a place before the copy is reset from it.
    setLogicalRect(owned_.get(), {logical.x(), logical.y(), logical.x() + 1, logical.y() + 1});
    ResetCopy();
    // The base Start reads the 1x1 rectangle and the angle; initial_ is then collapsed so that
    // delta equals the drag.
    TRectGhost::Start(logical);
    // The dragged corner follows the pointer from the press point.
    initial_ = {logical.x(), logical.y(), logical.x(), logical.y()};
}

void TRectCreateGhost::Apply(Qt::KeyboardModifiers) {
    // After one apply owned_ is empty, so a repeated Apply does nothing.
    if (!owned_ || !Site) return;
    ApplyCopy();
    PlaceCreatedObject(*Site, std::move(owned_));
}

// For a creation ghost this add record is the single history step, since its empty caption made
// ApplyCopy assign without one.
TDrawObject* PlaceCreatedObject(TDrawSite& site, std::unique_ptr<TDrawObject> object) {
    object->SetVisible(true);
    TDrawObject* o = site.InsertObject(std::move(object));
    site.SelectAll(false);
    o->SetSelected(true);
    auto record = std::make_unique<TDOAddAction>(*o);
    record->SetCaption(msg::stepAdd());
    TActionList::Instance().Add(std::move(record));
    return o;
}
