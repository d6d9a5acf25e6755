#pragma once
// Resizing rectangular objects by one of their eight handles (in the object's own axes
// when it is turned), keeping proportions where asked and a minimum size; and dragging
// out the rectangle of a new object.

#include "drawing/UniversalGhost.h"

#include <array>

// The eight handle points of a logical rectangle: 0 top-left, 1 left middle, 2 bottom-left,
// 3 top middle, 4 bottom middle, 5 top-right, 6 right middle, 7 bottom-right (midpoints by
// integer division), turned by `angle` degrees about the rectangle's centre.
std::array<QPoint, 8> RectHandlePoints(const TRect& rect, int angle);

// The rectangle handle `hit` (0..7) makes of `initial` when dragged by `delta` (in the
// rectangle's own axes): at least `minimum` in both directions, with `keepAspect` the
// largest rectangle of the initial proportions inside the dragged one, the side or corner
// opposite the handle staying in place. The result is normalised.
TRect ResizeRect(const TRect& initial, int hit, QPoint delta, int minimum, bool keepAspect);

class TRectGhost : public TUniversalGhost {
public:
    TRectGhost(TDrawObject& object, int hitCode);

    void Start(QPoint logical) override;
    void Move(Qt::KeyboardModifiers shift, QPoint delta) override;

protected:
    TRectGhost(TDrawObject& object, int hitCode, QString caption);
    // The rectangle and angle the resize starts from.
    TRect initial_;
    int angle_ = 0;
};

// Drags out a new object from the press point (as the bottom-right handle). The ghost owns
// the object until it is applied; an operation cancelled or never moved frees it.
class TRectCreateGhost : public TRectGhost {
public:
    explicit TRectCreateGhost(std::unique_ptr<TDrawObject> object);
    ~TRectCreateGhost() override;

    void Start(QPoint logical) override;
    void Apply(Qt::KeyboardModifiers shift) override;

private:
    std::unique_ptr<TDrawObject> owned_;
};

// Puts a new object that a creation ghost owned on the ghost's site: visible, selected and
// recorded as one "add" step. Answers the placed object.
TDrawObject* PlaceCreatedObject(TDrawSite& site, std::unique_ptr<TDrawObject> object);
