/*
 * Turns an object's copy about the centre of the object's enclosing bounds by the angle the
 * pointer sweeps around that centre since the press, added to the object's angle at the press.
 */
#include "drawing/RotateGhost.h"

#include "drawing/DrawObject.h"
#include "drawing/Messages.h"

#include <cmath>

int RoundTo45(int n) {
    // Example: 68 gives 90, 67 gives 45, -23 gives -45.
    return n >= 0 ? (n + 22) / 45 * 45 : (n - 22) / 45 * 45;
}

TRotateGhost::TRotateGhost(TDrawObject& object) : TUniversalGhost(object, 8, msg::stepRotate()) {}

void TRotateGhost::Start(QPoint logical) {
    TUniversalGhost::Start(logical);
    if (auto* e = QueryFacet<IDOEncloseBounds>(Object())) {
        const TRect b = e->GetBounds();
        centre_ = {b.Left + b.Width() / 2, b.Top + b.Height() / 2};
    }
    const auto* r = QueryFacet<IDORotate>(Object());
    initial_ = r ? r->Angle() : 0;
}

void TRotateGhost::Move(Qt::KeyboardModifiers shift, QPoint delta) {
    auto* rot = QueryFacet<IDORotate>(Copy());
    if (!rot) return;
    const QPoint s = StartPoint() - centre_, p = StartPoint() + delta - centre_;
    double turn = 0;
    // A pointer on the centre, at the press or now, gives no turn.
    if (!s.isNull() && !p.isNull()) {
        // Clockwise on a page whose y axis points down.
        turn =
            (std::atan2(double(p.y()), double(p.x())) - std::atan2(double(s.y()), double(s.x()))) *
            180 / 3.14159265358979323846;
    }
    // The atan2 difference lies within -360..360 degrees; NormalAngle folds the sum into 0..359.
    int angle = initial_ + int(std::lround(turn));
    if (shift & Qt::ShiftModifier) angle = RoundTo45(angle);
    rot->SetAngle(NormalAngle(angle));
}
