#pragma once
// Object facets: small interfaces through which sites, ghosts, commands and property
// dialogs handle different kinds of draw objects alike. A facet is asked for by its
// identifier (TDrawObject::QueryFacet), so an object may decline one at run time even
// when its class implements it. A new facet is an interface with a static FacetId() that
// answers its identifier; the classes that provide it derive from it and answer it in
// their QueryFacet.
//
//     if (auto* r = QueryFacet<IDORotate>(object)) r->SetAngle(r->Angle() + 90);

#include "drawing/CanvasUtils.h"

#include <QUuid>

class TDrawObject;
class TColorSpec;

#define VELLUMO_FACET_ID(text)                       \
    static const QUuid& FacetId() {                  \
        static const QUuid id(QStringLiteral(text)); \
        return id;                                   \
    }

// The logical rectangle of rectangular objects.
class IDOBounds {
public:
    VELLUMO_FACET_ID("{B387DDEA-8A2D-4F34-8E3D-DE44C62D0006}")
    virtual TRect LogBounds() const = 0;

protected:
    ~IDOBounds() = default;
};

// Moving and resizing by the enclosing bounds (what the object covers on the page).
class IDOEncloseBounds {
public:
    VELLUMO_FACET_ID("{87B7C957-D9C9-4F46-B6C6-F221945F8271}")
    virtual void OffsetBy(int dx, int dy) = 0;
    virtual void SetEnclosingSize(int width, int height) = 0;
    virtual TRect GetBounds() const = 0;

protected:
    ~IDOEncloseBounds() = default;
};

// The logical rectangle as four values, for property dialogs and resize ghosts.
class IDOLogicalRect {
public:
    VELLUMO_FACET_ID("{DF161AC8-79F8-4611-A609-7C8F2524680F}")
    virtual int Left() const = 0;
    virtual void SetLeft(int value) = 0;
    virtual int Top() const = 0;
    virtual void SetTop(int value) = 0;
    virtual int Width() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual int Height() const = 0;
    virtual void SetHeight(int value) = 0;
    virtual bool KeepAspect() const = 0;

protected:
    ~IDOLogicalRect() = default;
};

// Painting on a canvas prepared in logical units, and the outline for interactive feedback.
class IDOPaint {
public:
    VELLUMO_FACET_ID("{82CBDAD4-08EA-4D02-9E58-6314FF223515}")
    virtual void PaintTo(TCanvas& canvas) = 0;
    virtual void DrawOutline(TCanvas& canvas) = 0;

protected:
    ~IDOPaint() = default;
};

// Translucent painting.
class IDOBlend {
public:
    VELLUMO_FACET_ID("{F3678854-BE9D-47A9-9467-AFC8E219E657}")
    virtual bool BlendShade() const = 0;
    virtual void SetBlendShade(bool value) = 0;
    virtual int BlendRatio() const = 0;
    virtual void SetBlendRatio(int value) = 0;

protected:
    ~IDOBlend() = default;
};

// The rotation angle in degrees, clockwise on the page.
class IDORotate {
public:
    VELLUMO_FACET_ID("{921FC373-4536-4E11-B451-3601C140841C}")
    virtual int Angle() const = 0;
    virtual void SetAngle(int degrees) = 0;

protected:
    ~IDORotate() = default;
};

// The end points of lines (logical units).
class IDOLine {
public:
    VELLUMO_FACET_ID("{F6405F9B-F951-400B-A6A7-24679A873770}")
    virtual QPoint EndPoint() const = 0;
    virtual void SetEnd(QPoint p) = 0;
    virtual QPoint StartPoint() const = 0;
    virtual void SetStart(QPoint p) = 0;

protected:
    ~IDOLine() = default;
};

// The colour of an object's lines; for text, the letters.
class IDOLineColor {
public:
    VELLUMO_FACET_ID("{BF8ED8C7-03F9-414E-96F3-DEF60E987FA9}")
    virtual TColorSpec* LineColor() const = 0;
    virtual void SetLineColor(const TColorSpec& spec) = 0;

protected:
    ~IDOLineColor() = default;
};

// The chord and bulge of an object bent on an arc, edited by the curve ghost between
// BeginCurveEdit and EndCurveEdit.
class IDOCurve {
public:
    VELLUMO_FACET_ID("{AE86B02C-2FE2-47C6-931B-6924C91E9E48}")
    virtual QPoint StartPoint() const = 0;
    virtual void SetStartPoint(QPoint p) = 0;
    virtual QPoint EndPoint() const = 0;
    virtual void SetEndPoint(QPoint p) = 0;
    virtual QPoint BulgePoint() const = 0;
    virtual void SetBulgePoint(QPoint p) = 0;
    virtual void BeginCurveEdit() = 0;
    virtual void EndCurveEdit() = 0;

protected:
    ~IDOCurve() = default;
};

// The fill of a closed shape, and whether the inside is left unfilled.
class IDOFillColor {
public:
    VELLUMO_FACET_ID("{8341E320-DC9F-4299-9CA7-816FB9152B1D}")
    virtual TColorSpec* FillColorSpec() const = 0;
    virtual void SetFillColorSpec(const TColorSpec& spec) = 0;
    virtual bool InsideNotFilled() const = 0;
    virtual void SetInsideNotFilled(bool value) = 0;

protected:
    ~IDOFillColor() = default;
};

class IDOVertical {
public:
    VELLUMO_FACET_ID("{C8CE9D17-FFA1-4E8B-B6A6-B8BB7A203E71}")
    virtual bool Vertical() const = 0;
    virtual void SetVertical(bool value) = 0;

protected:
    ~IDOVertical() = default;
};

class IDOAutoSize {
public:
    VELLUMO_FACET_ID("{6ACEF37B-4E85-49F6-B86C-7821BB91EFE8}")
    virtual bool AutoSize() const = 0;
    virtual void SetAutoSize(bool value) = 0;

protected:
    ~IDOAutoSize() = default;
};

// The turn of the photo shown in an album photo slot: -1 turns it to suit the slot, else
// 0, 90, 180 or 270 degrees.
class IDOPhotoAngle {
public:
    VELLUMO_FACET_ID("{0D4D7C1A-5B8E-4B7F-9C39-6E2F4B1A8D52}")
    virtual int PhotoAngle() const = 0;
    virtual void SetPhotoAngle(int value) = 0;

protected:
    ~IDOPhotoAngle() = default;
};

// The facet F of `object`, or null when the object is null or declines it.
template <class F>
F* QueryFacet(TDrawObject* object);
