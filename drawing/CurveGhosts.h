#pragma once
// Editing objects bent on an arc by their start, end and bulge handles, and dragging out
// a new curve. Moving an end stretches the curve symmetrically (Shift: only that end);
// in a circular move the bulge handle lays the arc on a circle about the site centre.

#include "drawing/MoveSettings.h"
#include "drawing/UniversalGhost.h"

struct TCurvePoints {
    QPoint Start, End, Bulge;
};

// An arc of the same length through `at` on the circle about `centre` (radius at least
// 50): the end angles lie half the arc length divided by the radius either side of the
// point's angle, less than 180 degrees each, so start and end never meet.
TCurvePoints CurveOnCircle(const TCurvePoints& curve, QPoint centre, QPoint at);
// The curve after its end `hit` (10 start, 11 end) moved by `delta`: the other end moves
// by the mirror image of the delta across the perpendicular of the chord, and the bulge
// keeps its height over the moved chord; with `alone` only that end moves.
TCurvePoints StretchCurve(const TCurvePoints& curve, int hit, QPoint delta, bool alone);

class TCurveGhost : public TUniversalGhost {
public:
    // Hit 10 the start, 11 the end, 12 the bulge.
    TCurveGhost(TDrawObject& object, int hitCode);

    void Start(QPoint logical) override;
    void Move(Qt::KeyboardModifiers shift, QPoint delta) override;
    void Apply(Qt::KeyboardModifiers shift) override;

protected:
    TCurveGhost(TDrawObject& object, int hitCode, QString caption);
    void restart();

    TCurvePoints initial_;
    TMoveSettings settings_;
    bool creating_ = false;
};

// The ghost owns the new curve until it is applied.
class TCurveCreateGhost : public TCurveGhost {
public:
    explicit TCurveCreateGhost(std::unique_ptr<TDrawObject> object);
    ~TCurveCreateGhost() override;

    void Start(QPoint logical) override;
    void Apply(Qt::KeyboardModifiers shift) override;

private:
    std::unique_ptr<TDrawObject> owned_;
};
