/*
 * Drags a selected object as a ghost copy. Each Move recomputes the copy from the real object's
 * enclosing bounds and the whole pointer delta. The move is either a plain shift with guide
 * snapping and an optional single-axis lock, or a step round the site centre that may also turn
 * the object. Draw adds the circle and ray of circular mode. Apply either applies the copy or,
 * with Ctrl, inserts a clone of it as a new undoable object.
 */
#include "drawing/MoveGhost.h"

#include "drawing/ActionList.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Grid.h"
#include "drawing/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;

TRect offsetRect(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

QPoint centreOf(const TRect& r) {
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

}  // namespace

// Starts from the settings and lets the modifiers override them. MovesFreely alone turns circular,
// phased and parallel off, and with Shift it flips circular. Shift alone flips phased in circular
// mode and parallel otherwise.
TMoveModes TMoveModes::From(const TMoveSettings& s, Qt::KeyboardModifiers shift) {
    TMoveModes m{s.Circular, s.ParallelOnly, s.RotateWithMove, s.Phased, s.StepAngle};
    const bool alt = MovesFreely(shift), sh = shift & Qt::ShiftModifier;
    if (alt && !sh) {
        m.Circular = m.Phased = m.ParallelOnly = false;
    } else if (alt && sh) {
        m.Circular = !m.Circular;
    } else if (sh) {
        if (m.Circular)
            m.Phased = !m.Phased;
        else
            m.ParallelOnly = !m.ParallelOnly;
    }
    return m;
}

// With centre (0,0), start (100,0), pointer (0,100) and box (200,0), the turn is 90° and the
// radius is unchanged, so the box goes round to (0,200) with rotation 90. A pointer at (150,0) is
// instead a radial step of 50 that moves the box to (250,0).
TCircularStep CircularStep(QPoint c, QPoint s, QPoint p, QPoint box, int stepAngle) {
    TCircularStep step{box, 0};
    const double sx = s.x() - c.x(), sy = s.y() - c.y();
    const double px = p.x() - c.x(), py = p.y() - c.y();
    const double rs = std::hypot(sx, sy), rp = std::hypot(px, py);
    // No direction at the centre: neither a radial step nor a turn.
    if (rp == 0 || rs == 0) return step;
    double turn = std::atan2(py, px) - std::atan2(sy, sx);
    // Normalises the turn to −π..π so that crossing the negative x axis does not count as almost a
    // full turn.
    if (turn > kPi) turn -= 2 * kPi;
    if (turn < -kPi) turn += 2 * kPi;
    const double radial = rp - rs;
    // How far the pointer went round: the chord between P and P turned back by the angle.
    const double angular = 2 * rp * std::sin(std::abs(turn) / 2);
    const double bx = box.x() - c.x(), by = box.y() - c.y();
    const double rb = std::hypot(bx, by);
    // Whichever is larger, the way round or the way out, decides between turning and a radial
    // step.
    if (angular < std::abs(radial)) {
        if (rb == 0) return step;
        step.Centre = {box.x() + int(bx / rb * radial), box.y() + int(by / rb * radial)};
        return step;
    }
    if (rb == 0) return step;
    const double from = std::atan2(by, bx) * 180 / kPi;
    double to = from + turn * 180 / kPi;
    // Snaps the absolute angle rather than the turn, so the box rests on multiples of stepAngle;
    // Rotation is then the snapped change.
    if (stepAngle > 0) to = std::round(to / stepAngle) * stepAngle;
    const double rad = to * kPi / 180;
    step.Centre = {c.x() + int(rb * std::cos(rad)), c.y() + int(rb * std::sin(rad))};
    step.Rotation = int(std::lround(to - from));
    return step;
}

TMoveGhost::TMoveGhost(TDrawObject& object) : TMoveGhost(object, false) {}

TMoveGhost::TMoveGhost(TDrawObject& object, bool simple)
    : TUniversalGhost(object, -1, msg::stepMove()),
      settings_(TMoveSettings::Instance()),
      simple_(simple) {
    // A simple ghost ignores the user's settings, and Move ignores its modifiers too.
    if (simple_) settings_ = TMoveSettings{};
    if (auto* e = QueryFacet<IDOEncloseBounds>(&object)) bounds_ = e->GetBounds();
}

QPoint TMoveGhost::siteCentre() const {
    if (!Site) return centreOf(LimitRect);
    return {Site->LogWidth() / 2, Site->LogHeight() / 2};
}

void TMoveGhost::Move(Qt::KeyboardModifiers shift, QPoint delta) {
    TDrawObject* o = Object();
    auto* real = QueryFacet<IDOEncloseBounds>(o);
    if (!real || !Copy()) return;
    // Modes are taken on every move, so pressing or releasing modifiers mid-drag takes effect at
    // once.
    modes_ = simple_ ? TMoveModes{} : TMoveModes::From(settings_, shift);
    const TRect initial = real->GetBounds();
    TRect r = offsetRect(initial, delta.x(), delta.y());
    // The last rotation is kept so the copy is reset once more when a turn goes back to none.
    const int previous = rotation_;
    rotation_ = 0;
    if (modes_.Circular) {
        const TCircularStep step =
            CircularStep(siteCentre(), StartPoint(), StartPoint() + delta, centreOf(initial),
                         modes_.Phased ? modes_.StepAngle : 0);
        const QPoint shiftBy = step.Centre - centreOf(initial);
        r = offsetRect(initial, shiftBy.x(), shiftBy.y());
        if (modes_.RotateWithMove) rotation_ = step.Rotation;
    } else {
        if (!delta.isNull()) {
            // Snaps the four corners to the guides; an axis answered with kNoSnap stays put.
            const QPoint off = SnapOffset(
                {{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}},
                shift);
            r = offsetRect(r, off.x() == kNoSnap ? 0 : off.x(), off.y() == kNoSnap ? 0 : off.y());
        }
        if (modes_.ParallelOnly) {
            // Locks to the axis of the larger displacement, measured after snapping.
            const int dx = r.Left - initial.Left, dy = r.Top - initial.Top;
            r = std::abs(dx) >= std::abs(dy) ? offsetRect(initial, dx, 0)
                                             : offsetRect(initial, 0, dy);
        }
    }
    auto* copy = QueryFacet<IDOEncloseBounds>(Copy());
    // Only a turn needs the object's state again; a plain move shifts the copy from where
    // it is (cheap also for objects with large pictures).
    if (rotation_ != 0 || previous != 0) ResetCopy();
    if (rotation_ != 0)
        if (auto* rot = QueryFacet<IDORotate>(Copy())) {
            // Turn about the enclosing centre, then place.
            rot->SetAngle(NormalAngle(rot->Angle() + rotation_));
            const QPoint was = centreOf(initial), now = centreOf(copy->GetBounds());
            copy->OffsetBy(was.x() - now.x(), was.y() - now.y());
        }
    // Places the copy by its centre, because turning can change the copy's bounds.
    const QPoint c0 = centreOf(copy->GetBounds()), c1 = centreOf(r);
    copy->OffsetBy(c1.x() - c0.x(), c1.y() - c0.y());
    KeepCopyInside();
    // Draw measures the circle's radius to the centre of these bounds.
    bounds_ = copy->GetBounds();
}

void TMoveGhost::Draw(TCanvas& canvas) {
    if (modes_.Circular) {
        const platform::Pen pen = canvas.tools().pen;
        canvas.tools().pen.style = platform::PenStyle::Dash;
        // Draws a dashed circle through the object's centre, about the site centre; the pen is
        // restored afterwards.
        const QPoint c = siteCentre(), b = centreOf(bounds_);
        const double r = std::hypot(double(b.x() - c.x()), double(b.y() - c.y()));
        const int ri = int(r);
        canvas.ellipse({c.x() - ri, c.y() - ri, c.x() + ri, c.y() + ri});
        if (r > 0) {
            // From the centre outwards through the object and beyond the circle.
            const double far = r + std::max(LimitRect.Width(), LimitRect.Height());
            canvas.moveTo(c);
            canvas.lineTo(
                {c.x() + int((b.x() - c.x()) / r * far), c.y() + int((b.y() - c.y()) / r * far)});
        }
        canvas.tools().pen = pen;
    }
    TUniversalGhost::Draw(canvas);
}

void TMoveGhost::Apply(Qt::KeyboardModifiers shift) {
    TDrawObject* o = Object();
    auto* real = QueryFacet<IDOEncloseBounds>(o);
    auto* copy = QueryFacet<IDOEncloseBounds>(Copy());
    if (!real || !copy) return;
    const TRect a = real->GetBounds(), b = copy->GetBounds();
    const auto* ra = QueryFacet<IDORotate>(o);
    const auto* rb = QueryFacet<IDORotate>(Copy());
    const bool turned = ra && rb && ra->Angle() != rb->Angle();
    // Only the top-left corner and the angle count as change; an unchanged copy records nothing.
    if (a.Left == b.Left && a.Top == b.Top && !turned) return;
    if (!simple_ && (shift & Qt::ControlModifier) && Site) {
        // With Ctrl the original stays as it was: a clone of the copy is inserted, recorded as an
        // add step named stepDragCopy, and takes the selection.
        std::unique_ptr<TDrawObject> made = CloneDrawObject(*Copy());
        if (!made) return;
        o->SetSelected(false);
        TDrawObject* placed = Site->InsertObject(std::move(made));
        auto record = std::make_unique<TDOAddAction>(*placed);
        record->SetCaption(msg::stepDragCopy());
        TActionList::Instance().Add(std::move(record));
        placed->SetSelected(true);
        return;
    }
    ApplyCopy();
}
