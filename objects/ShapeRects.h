#pragma once
// Rectangles (square or rounded corners) and ellipses: an outline, turned about the
// centre, whose inside may be filled and whose frame is a band centred on it.

#include "drawing/LORectBase.h"
#include "imaging/Stroke.h"
#include "imaging/color/ColorFill.h"

#include <memory>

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
