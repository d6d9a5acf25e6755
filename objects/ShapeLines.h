#pragma once
// Straight lines and arcs: a centre line (the segment, or the arc through the bulge point)
// widened with the line's pen, which becomes the clip of a colour-spec fill.

#include "drawing/LabelObject.h"
#include "imaging/color/ColorFill.h"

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
