#pragma once
// The drawn shapes: straight lines, arcs, decorated lines (a picture repeated along a line),
// rectangles (square or rounded corners) and ellipses. Lines and frames are painted as
// widened paths that become the clip of a colour-spec fill, so they can be gradients or
// bitmaps as well as plain colours.

#include "drawing/LORectBase.h"
#include "drawing/LabelObject.h"
#include "imaging/Stroke.h"
#include "imaging/color/ColorFill.h"
#include "imaging/picture/PictureEx.h"

#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TLOLine : public TLabelObject,
                public IDOBounds,
                public IDOEncloseBounds,
                public IDOPaint,
                public IDORotate,
                public IDOLine,
                public IDOLineColor {
    VELLUMO_PERSISTENT(TLOLine, TLabelObject)
public:
    explicit TLOLine(TComponent* owner = nullptr);
    ~TLOLine() override;

    static void DeclareProperties(PropertyBuilder<TLOLine>& p);

    int StartX() const { return start_.x(); }
    void SetStartX(int v) { SetStart({v, start_.y()}); }
    int StartY() const { return start_.y(); }
    void SetStartY(int v) { SetStart({start_.x(), v}); }
    int EndX() const { return end_.x(); }
    void SetEndX(int v) { SetEnd({v, end_.y()}); }
    int EndY() const { return end_.y(); }
    void SetEndY(int v) { SetEnd({end_.x(), v}); }
    // IDOLineColor
    TColorSpec* LineColor() const override { return lineColor_.get(); }
    void SetLineColor(const TColorSpec& spec) override { lineColor_->Assign(spec); }
    int LineWidth() const { return lineWidth_; }
    virtual void SetLineWidth(int width);

    // IDOLine
    QPoint StartPoint() const override { return start_; }
    QPoint EndPoint() const override { return end_; }
    void SetStart(QPoint p) override;
    void SetEnd(QPoint p) override;
    // IDORotate: the direction of the line in degrees (0 right, 90 down); setting turns
    // both end points about the line's rotation centre.
    int Angle() const override;
    void SetAngle(int degrees) override;
    // IDOBounds: the normalised rectangle of the end points.
    TRect LogBounds() const override;

    QPoint RotationCentre() const { return centre_; }

    void Paint() override;
    void PaintAlphaMask(TAlphaMask& mask) override;
    void PaintTo(TCanvas& canvas) override { TLabelObject::PaintTo(canvas); }
    int HitTest(QPoint logical) override;
    TRect GetBounds() const override;
    void OffsetBy(int dx, int dy) override;
    void SetEnclosingSize(int width, int height) override;
    void DrawOutline(TCanvas& canvas) override;
    void Notify(TPersistent* sender, const QUuid& aspect) override;
    void* QueryFacet(const QUuid& id) override;

    // The centre line in logical units (the segment; the arc for curves): a polyline.
    virtual std::vector<QPoint> CentreLine() const;

protected:
    void AssignProperties(const TDrawObject& source) override;
    // After an end point or the width really changed.
    virtual void geometryChanged();
    virtual QPoint centreOfRotation() const;
    void endPointsChanged();
    // Strokes the centre line with the current pen (lines and arcs alike).
    void strokeCentreLine(TCanvas& canvas) const;

    QPoint start_;
    QPoint end_;
    int lineWidth_ = 10;
    QPoint centre_;

private:
    std::unique_ptr<TColorSpec> lineColor_;
};

class TLOCurve : public TLOLine, public IDOCurve {
    VELLUMO_PERSISTENT(TLOCurve, TLOLine)
public:
    explicit TLOCurve(TComponent* owner = nullptr);

    static void DeclareProperties(PropertyBuilder<TLOCurve>& p);

    int Bulge() const { return bulge_; }
    void SetBulge(int value);

    // The point of the arc half way along: the chord's midpoint moved across it by the
    // bulge (clamped to ±4000).
    QPoint MiddlePoint() const;
    // The bulge of the arc from the start through `p` to the end.
    void SetBulgeThrough(QPoint p);

    // IDOCurve
    QPoint StartPoint() const override { return start_; }
    QPoint EndPoint() const override { return end_; }
    void SetStartPoint(QPoint p) override { SetStart(p); }
    void SetEndPoint(QPoint p) override { SetEnd(p); }
    QPoint BulgePoint() const override { return MiddlePoint(); }
    void SetBulgePoint(QPoint p) override { SetBulgeThrough(p); }
    void BeginCurveEdit() override {}
    void EndCurveEdit() override {}

    void SetEnclosingSize(int width, int height) override;
    void* QueryFacet(const QUuid& id) override;
    std::vector<QPoint> CentreLine() const override;

protected:
    void AssignProperties(const TDrawObject& source) override;
    QPoint centreOfRotation() const override;

private:
    int bulge_ = 30;
};

class TLODecoLine : public TLOLine {
    VELLUMO_PERSISTENT(TLODecoLine, TLOLine)
public:
    explicit TLODecoLine(TComponent* owner = nullptr);
    ~TLODecoLine() override;

    static void DeclareProperties(PropertyBuilder<TLODecoLine>& p);

    // Pixels of the decoration in this colour are see-through.
    static constexpr QRgb kDecorationKey = 0xF0F0F0;

    TPictureEx* Image() const { return image_.get(); }
    void SetLineWidth(int width) override;

    // How many copies of the decoration run along the line: (length × picture height) div
    // (picture width × width), at least 1 and at most the length; 0 when nothing is drawn
    // (no picture, no length or no width).
    int CopyCount() const;
    // The band the decoration is mapped onto: the segment widened by width + 4 with flat
    // ends, corners in the order start-left, end-left, end-right, start-right.
    std::array<QPointF, 4> Band() const;

    void Paint() override;
    void DrawOutline(TCanvas& canvas) override;
    void Notify(TPersistent* sender, const QUuid& aspect) override;

protected:
    void AssignProperties(const TDrawObject& source) override;
    void geometryChanged() override { opaque_ = QImage(); }

private:
    const QImage& opaquePicture();

    std::unique_ptr<TPictureEx> image_;
    QImage opaque_;  // the decoration made non-transparent, 32 bits
};

class TLORect : public TLORectBase, public IDORotate, public IDOLineColor, public IDOFillColor {
    VELLUMO_PERSISTENT(TLORect, TLORectBase)
public:
    explicit TLORect(TComponent* owner = nullptr);
    ~TLORect() override;

    static void DeclareProperties(PropertyBuilder<TLORect>& p);
    void DefineCustomProperties(TFiler& filer) override;

    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int value);
    TColorSpec* FrameColor() const { return frameColor_.get(); }
    TColorSpec* FillColor() const { return fillColor_.get(); }
    bool FillInside() const { return fillInside_; }
    void SetFillInside(bool value);
    bool RoundRect() const { return roundRect_; }
    void SetRoundRect(bool value);
    int Angle() const override { return angle_; }
    void SetAngle(int degrees) override;

    // IDOLineColor: the frame.
    TColorSpec* LineColor() const override { return frameColor_.get(); }
    void SetLineColor(const TColorSpec& spec) override { frameColor_->Assign(spec); }
    // IDOFillColor
    TColorSpec* FillColorSpec() const override { return fillColor_.get(); }
    void SetFillColorSpec(const TColorSpec& spec) override { fillColor_->Assign(spec); }
    bool InsideNotFilled() const override { return !fillInside_; }
    void SetInsideNotFilled(bool value) override { SetFillInside(!value); }

    // The outline, built when empty: the rectangle (rounded: corner size min(w, h) div 3)
    // or the ellipse, turned by Angle about the centre.
    const TStroke& Outline();

    void SetLogBounds(const TRect& rect) override;
    void Paint() override;
    void PaintAlphaMask(TAlphaMask& mask) override;
    int HitTest(QPoint logical) override;
    TRect GetBounds() const override;
    void SetEnclosingSize(int width, int height) override;
    void DrawOutline(TCanvas& canvas) override;
    void Notify(TPersistent* sender, const QUuid& aspect) override;
    void* QueryFacet(const QUuid& id) override;

protected:
    void AssignProperties(const TDrawObject& source) override;
    virtual void buildOutline(TStroke& outline) const;
    // The frame as painted and bounded: on a site at least two device pixels wide, so that
    // a thin frame stays visible at every scale (ellipses keep their own width).
    virtual int paintedFrameWidth() const;
    void discardOutline() { outline_.Clear(); }
    bool hollow() const { return !fillInside_ && frameWidth_ > 0; }

private:
    TStroke outlineNow() const;

    int frameWidth_ = 10;
    std::unique_ptr<TColorSpec> frameColor_;
    std::unique_ptr<TColorSpec> fillColor_;
    bool fillInside_ = false;
    int angle_ = 0;
    bool roundRect_ = false;
    TStroke outline_;
};

class TLOCircle : public TLORect {
    VELLUMO_PERSISTENT(TLOCircle, TLORect)
public:
    explicit TLOCircle(TComponent* owner = nullptr);
    static void DeclareProperties(PropertyBuilder<TLOCircle>&) {}

    void Paint() override;

protected:
    void buildOutline(TStroke& outline) const override;
    int paintedFrameWidth() const override;
};

// Hit testing by drawing: true when `draw`, given a 1 × 1 canvas whose only pixel lies at
// `logical` with a black inside-frame pen `penWidth` wide and a black brush, blackens
// that pixel.
bool HitByDrawing(QPoint logical, int penWidth, const std::function<void(TCanvas&)>& draw);
// Draws white on black through the mask's mapping and keeps the larger opacity.
void PaintIntoAlphaMask(TAlphaMask& mask, const std::function<void(TCanvas&)>& draw);

void RegisterShapeClasses();
