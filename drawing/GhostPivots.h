#pragma once
// The round handles: green for turning an object, red for bending it. Both show the plain
// handle look while their object is locked.

#include "drawing/Pivot.h"

class TRoundPivot : public TPivot {
public:
    TRoundPivot(TDrawObject* object, int hitCode, Qt::CursorShape cursor, TColor fill)
        : TPivot(object, hitCode, cursor), fill_(fill) {}
    int Size() const override { return 6; }
    TColor Fill() const { return fill_; }
    // An ellipse over the handle's area: white 0-width pen, filled with the handle's colour.
    std::optional<QString> PaintControl(TCanvas& canvas) override;

private:
    TColor fill_;
};

class TRotatePivot : public TRoundPivot {
public:
    static constexpr TColor kFill = 0x00FF00;
    TRotatePivot(TDrawObject* object, int hitCode, Qt::CursorShape cursor)
        : TRoundPivot(object, hitCode, cursor, kFill) {}
};

class TBulgePivot : public TRoundPivot {
public:
    static constexpr TColor kFill = 0x0000FF;  // red, colour values in blue-green-red order
    TBulgePivot(TDrawObject* object, int hitCode, Qt::CursorShape cursor)
        : TRoundPivot(object, hitCode, cursor, kFill) {}
};
