#pragma once
// Turning an object about the centre of its enclosing bounds by the angle the pointer
// sweeps; Shift turns in steps of 45 degrees.

#include "drawing/UniversalGhost.h"

// The angle rounded to a multiple of 45: ((n + 22) div 45) x 45, and the negative
// counterpart for negative n.
int RoundTo45(int degrees);

class TRotateGhost : public TUniversalGhost {
public:
    explicit TRotateGhost(TDrawObject& object);

    void Start(QPoint logical) override;
    void Move(Qt::KeyboardModifiers shift, QPoint delta) override;

private:
    QPoint centre_;
    int initial_ = 0;
};
