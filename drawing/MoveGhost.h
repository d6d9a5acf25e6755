#pragma once
// Moving objects with the mouse: freely, only horizontally or vertically, or on a disc
// face along the circle about the site centre and its diameters (optionally in steps of
// the step angle and turning the object with it). Ctrl at the release drops a copy at the
// new place instead.

#include "drawing/MoveSettings.h"
#include "drawing/UniversalGhost.h"

// The modes a move runs in after the keys held: Alt (or Meta) alone moves freely; Shift
// with Alt toggles the circular move; Shift alone toggles steps in a circular move and
// horizontal/vertical otherwise.
struct TMoveModes {
    bool Circular = false;
    bool ParallelOnly = false;
    bool RotateWithMove = false;
    bool Phased = false;
    int StepAngle = 30;

    static TMoveModes From(const TMoveSettings& settings, Qt::KeyboardModifiers shift);
};

// Where a circular move puts a rectangle: its new centre and the turn in degrees.
struct TCircularStep {
    QPoint Centre;
    int Rotation = 0;
};
// A pointer moving from `start` to `now` about `centre`: a mostly radial movement moves
// the rectangle's centre `boxCentre` along its diameter by the change of distance, without
// turning; a mostly angular one turns it about the centre (rounded to the step angle when
// `stepAngle` > 0). A pointer on the centre moves nothing.
TCircularStep CircularStep(QPoint centre, QPoint start, QPoint now, QPoint boxCentre,
                           int stepAngle);

class TMoveGhost : public TUniversalGhost {
public:
    explicit TMoveGhost(TDrawObject& object);

    void Move(Qt::KeyboardModifiers shift, QPoint delta) override;
    void Draw(TCanvas& canvas) override;
    void Apply(Qt::KeyboardModifiers shift) override;

    const TMoveModes& Modes() const { return modes_; }

protected:
    // No modes and no copies.
    TMoveGhost(TDrawObject& object, bool simple);

private:
    QPoint siteCentre() const;

    TMoveSettings settings_;
    bool simple_ = false;
    TMoveModes modes_;
    TRect bounds_;  // where the copy's enclosing bounds are now
    int rotation_ = 0;
};

// A plain move: no move modes, never a copy.
class TSimpleMoveGhost : public TMoveGhost {
public:
    explicit TSimpleMoveGhost(TDrawObject& object) : TMoveGhost(object, true) {}
};
