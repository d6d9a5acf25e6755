#pragma once
// The designers of interactive editing: they put the handles on selected objects and start
// the ghosts for presses on objects and handles. Registered line, rectangle, curve, text
// (later registrations are asked first), so rectangular objects that are not bent get the
// text designer's handles, bent ones the curve designer's, and drags go to the curve,
// rectangle or line designer that takes the hit code.

#include "drawing/DODesigner.h"

#include <QPoint>
#include <memory>

class TDrawObject;

// Objects with end points: handles at both ends (hits 0 and 1); drags -2, -1, 0, 1.
class TLineGhostDesigner : public TDODesigner {
public:
    bool CreatePivots(TDrawObject* object) override;
    bool BeginDrag(TDrawObject* object, int hitCode) override;
};

// Objects with a logical rectangle: eight handles (2 and 5 turn objects that can be
// turned); drags -2, -1, 0..7 and 8.
class TRectGhostDesigner : public TDODesigner {
public:
    bool CreatePivots(TDrawObject* object) override;
    bool BeginDrag(TDrawObject* object, int hitCode) override;
};

// Objects bent on an arc: start (10), end (11) and bulge (12) handles; drags -2, -1, 10..12.
class TCurveGhostDesigner : public TDODesigner {
public:
    bool CreatePivots(TDrawObject* object) override;
    bool BeginDrag(TDrawObject* object, int hitCode) override;
};

// Rectangular objects that are not bent: the eight handles, and a bulge handle at the
// centre of objects that can be bent. Starts no drags.
class TTextGhostDesigner : public TDODesigner {
public:
    bool CreatePivots(TDrawObject* object) override;
};

// True when the object answers the curve facet with its bulge point on the chord.
bool CurveIsFlat(TDrawObject* object);

// Registers the four designers in their order (once).
void RegisterGhostDesigners();
