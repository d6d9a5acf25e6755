/*
 * Rectangles, rounded rectangles and ellipses with a frame colour and a fill colour. The outline
 * is built from the bounds, turned by the angle about their centre, and cached until the shape,
 * the angle or the bounds change. Painting clips to the outline for the fill, then to a band along
 * the edge for the frame; the rounded and elliptical frames come from a widened stroke. TLOCircle
 * only replaces the outline, the frame-width rule and the painting.
 */
#include "objects/ShapeRects.h"

#include "document/stream/PropertyBuilder.h"
#include "document/stream/Reader.h"
#include "drawing/ObjectSite.h"
#include "drawing/Transformer.h"
#include "objects/ShapeSupport.h"
#include "platform/IntMath.h"

#include <algorithm>
#include <climits>
#include <cstdint>

VELLUMO_DEFINE_PERSISTENT(TLORect)
VELLUMO_DEFINE_PERSISTENT(TLOCircle)

using namespace shapes;

// -------------------------------------------------------------------------- rectangles

TLORect::TLORect(TComponent* owner)
    : TLORectBase(owner),
      frameColor_(std::make_unique<TColorSpec>()),
      fillColor_(std::make_unique<TColorSpec>()) {
    // Both colour specs report to Notify through the object's listener; the destructor removes
    // both.
    frameColor_->Notify().AddListener(&Listener());
    fillColor_->Notify().AddListener(&Listener());
}

TLORect::~TLORect() {
    frameColor_->Notify().RemoveListener(&Listener());
    fillColor_->Notify().RemoveListener(&Listener());
}

void TLORect::DeclareProperties(PropertyBuilder<TLORect>& p) {
    p.integer("FrameWidth", &TLORect::FrameWidth, &TLORect::SetFrameWidth);
    p.persistent("FrameColor", &TLORect::FrameColor);
    p.persistent("FillColor", &TLORect::FillColor);
    p.boolean("FillInside", &TLORect::FillInside, &TLORect::SetFillInside);
    p.integer(
        "Angle", [](const TLORect& o) { return o.Angle(); },
        [](TLORect& o, int v) { o.SetAngle(v); });
    p.boolean("RoundRect", &TLORect::RoundRect, &TLORect::SetRoundRect);
}

void TLORect::DefineCustomProperties(TFiler& filer) {
    TLORectBase::DefineCustomProperties(filer);
    // The older name of RoundRect: read, never written.
    filer.DefineValueProperty(
        QStringLiteral("Round"), [this](TReader& r) { SetRoundRect(r.ReadBoolean()); }, {}, false);
}

void TLORect::SetFrameWidth(int value) {
    // The frame width does not change the outline, so the cache stays, but the bounds do change.
    if (value == frameWidth_) return;
    Invalidate();
    frameWidth_ = value;
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

void TLORect::SetFillInside(bool value) {
    if (value == fillInside_) return;
    fillInside_ = value;
    Changed();
    Invalidate();
}

void TLORect::SetRoundRect(bool value) {
    if (value == roundRect_) return;
    roundRect_ = value;
    // Discarding the cached outline makes the next Outline() call build the new shape.
    discardOutline();
    Changed();
    Invalidate();
}

void TLORect::SetAngle(int degrees) {
    if (degrees == angle_) return;
    Invalidate();
    angle_ = degrees;
    discardOutline();
    Changed();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    Invalidate();
}

void TLORect::SetLogBounds(const TRect& rect) {
    discardOutline();
    // The cache is dropped before the base class moves the bounds, so anything drawn during that
    // call rebuilds it.
    TLORectBase::SetLogBounds(rect);
}

void TLORect::buildOutline(TStroke& outline) const {
    const TRect r = LogBounds();
    // The corner rounding follows a third of the shorter side: 90 by 60 gives 20.
    if (roundRect_)
        outline.SetRoundRectPath(r, std::min(Width(), Height()) / 3);
    else
        outline.SetRectPath(r);
}

TStroke TLORect::outlineNow() const {
    TStroke outline;
    buildOutline(outline);
    // Any multiple of 360, negative ones included, leaves the outline as built.
    if (angle_ % 360 != 0) {
        TRotator rot;
        rot.SetCenter(rectCentre(LogBounds()));
        rot.SetAngle(angle_);
        rot.TransformStroke(outline);
    }
    return outline;
}

const TStroke& TLORect::Outline() {
    // An empty cached outline is rebuilt on demand.
    if (outline_.Count() == 0) outline_ = outlineNow();
    return outline_;
}

int TLORect::paintedFrameWidth() const {
    // The painted frame is never thinner than the minimum given by sitePixels, so a thin frame
    // stays visible.
    return std::max(frameWidth_, sitePixels(*this, 2, 0));
}

TRect TLORect::GetBounds() const {
    // GetBounds is const and cannot fill the cache, so it builds a temporary outline when the
    // cache is empty.
    const TStroke outline = outline_.Count() ? outline_ : outlineNow();
    if (frameWidth_ <= 0) return outline.Bounds();
    return widenedBox(strokePath(outline), paintedFrameWidth(), Qt::SquareCap);
}

void TLORect::Paint() {
    TCanvas& canvas = Canvas();
    const TStroke& outline = Outline();
    const TRect r = GetBounds();
    const int F = safeWidth(paintedFrameWidth());
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().polyFillMode = platform::FillRule::Winding;
    // The inside is filled only when the frame is narrower than both sides; the nested keeper
    // drops that clip before the frame.
    if (fillInside_ && frameWidth_ < Width() && frameWidth_ < Height()) {
        platform::CanvasStateKeeper inside(canvas);
        outline.DrawAsPath(canvas);
        canvas.selectClipPath(platform::ClipCombine::And);
        fillColor_->Fill(canvas, r);
    }
    if (frameWidth_ <= 0) return;
    if (roundRect_) {
        canvas.tools().pen = geometricPen(F, PenCap::Square);
        outline.DrawAsPath(canvas);
        canvas.widenPath();
        canvas.selectClipPath(platform::ClipCombine::And);
    } else {
        // A band F wide centred on the edge: the outer rectangle less the inner one.
        const TRect l = LogBounds();
        // The band is F wide, straddling the edge: a = F / 2 out on the top and left, b = F - a
        // out on the bottom and right. For F = 5, the outer box grows by 2 and 3, the inner one
        // shrinks by 3 and 2.
        const int a = F / 2, b = F - F / 2;
        const QPoint centre = rectCentre(l);
        const auto polygonClip = [&](const TRect& rect, platform::ClipCombine mode) {
            // The corners are turned by the angle about the centre of the unturned bounds,
            // matching the cached outline.
            const std::array<QPoint, 4> c = turnedCorners(rect, angle_, centre);
            canvas.beginPath();
            canvas.polygon({c.begin(), c.end()});
            canvas.endPath();
            canvas.selectClipPath(mode);
        };
        using platform::wrapSum;
        polygonClip(
            {wrapSum(l.Left, -a), wrapSum(l.Top, -a), wrapSum(l.Right, b), wrapSum(l.Bottom, b)},
            platform::ClipCombine::And);
        polygonClip(
            {wrapSum(l.Left, b), wrapSum(l.Top, b), wrapSum(l.Right, -a), wrapSum(l.Bottom, -a)},
            platform::ClipCombine::Diff);
    }
    frameColor_->Fill(canvas, r);
}

void TLORect::PaintAlphaMask(TAlphaMask& mask) {
    const TStroke& outline = Outline();
    PaintIntoAlphaMask(mask, [&](TCanvas& canvas) {
        canvas.tools().polyFillMode = platform::FillRule::Winding;
        if (fillInside_ && frameWidth_ < Width() && frameWidth_ < Height()) {
            canvas.tools().brush = platform::Brush{platform::BrushStyle::Solid, clWhite, {}};
            outline.DrawAsPath(canvas);
            canvas.fillPath();
        }
        if (frameWidth_ > 0) {
            canvas.tools().pen = geometricPen(safeWidth(frameWidth_), PenCap::Square, clWhite);
            outline.DrawAsPath(canvas);
            canvas.strokePath();
        }
    });
}

int TLORect::HitTest(QPoint logical) {
    const TStroke& outline = Outline();
    const int width = safeWidth(frameWidth_) + sitePixels(*this, 1, 3);
    // A hollow shape is hit only on its frame; otherwise the filled inside counts too.
    const bool frameOnly = hollow();
    return HitByDrawing(logical, width,
                        [&](TCanvas& c) {
                            outline.DrawAsPath(c);
                            if (frameOnly)
                                c.strokePath();
                            else
                                c.strokeAndFillPath();
                        })
               ? 1
               : 0;
}

void TLORect::SetEnclosingSize(int width, int height) {
    const TRect r = LogBounds();
    int w = Width(), h = Height();
    // Unturned, the size is the enclosing size less the frame width. Turned, it scales with the
    // bounds: width 100 in bounds 140 wide, set to 70, becomes 50.
    if (angle_ % 360 == 0) {
        w = std::max(0, width - frameWidth_);
        h = std::max(0, height - frameWidth_);
    } else {
        // A turned shape scales with its bounds; a box without width or height gives no
        // ratio, and that size stays.
        const TRect b = GetBounds();
        const std::int64_t bw = std::int64_t(b.Right) - b.Left;
        const std::int64_t bh = std::int64_t(b.Bottom) - b.Top;
        if (bw > 0 && bw <= INT32_MAX) w = std::max(0, platform::mulDiv(w, width, int(bw)));
        if (bh > 0 && bh <= INT32_MAX) h = std::max(0, platform::mulDiv(h, height, int(bh)));
    }
    // The top-left corner stays where it is.
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, w), platform::wrapSum(r.Top, h)});
}

void TLORect::DrawOutline(TCanvas& canvas) {
    Outline().Draw(canvas);
}

void TLORect::Notify(TPersistent* sender, const QUuid& aspect) {
    // Only changes from the two colour specs are handled here; every notice still goes on to the
    // base class.
    if (aspect == asChanged && (sender == frameColor_.get() || sender == fillColor_.get())) {
        Changed();
        Invalidate();
    }
    TLORectBase::Notify(sender, aspect);
}

void* TLORect::QueryFacet(const QUuid& id) {
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOBlend::FacetId()) return static_cast<IDOBlend*>(this);
    if (id == IDOLineColor::FacetId()) return static_cast<IDOLineColor*>(this);
    if (id == IDOFillColor::FacetId()) return static_cast<IDOFillColor*>(this);
    return TLORectBase::QueryFacet(id);
}

void TLORect::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLORect*>(&source);
    if (!other) return;
    SetFrameWidth(other->frameWidth_);
    frameColor_->Assign(*other->frameColor_);
    fillColor_->Assign(*other->fillColor_);
    SetFillInside(other->fillInside_);
    // The angle and the rounding both drop the cached outline, so the next use rebuilds it from
    // the copied values.
    SetAngle(other->angle_);
    SetRoundRect(other->roundRect_);
}

// ---------------------------------------------------------------------------- ellipses

TLOCircle::TLOCircle(TComponent* owner) : TLORect(owner) {}

int TLOCircle::paintedFrameWidth() const {
    // Ellipses paint exactly the stored frame width, with no minimum.
    return FrameWidth();
}

void TLOCircle::buildOutline(TStroke& outline) const {
    outline.SetEllipsePath(LogBounds());
}

void TLOCircle::Paint() {
    TCanvas& canvas = Canvas();
    const TStroke& outline = Outline();
    const TRect r = GetBounds();
    platform::CanvasStateKeeper keep(canvas);
    canvas.tools().polyFillMode = platform::FillRule::Winding;
    if (FillInside() && FrameWidth() < Width() && FrameWidth() < Height()) {
        platform::CanvasStateKeeper inside(canvas);
        outline.DrawAsPath(canvas);
        canvas.selectClipPath(platform::ClipCombine::And);
        FillColor()->Fill(canvas, r);
    }
    if (FrameWidth() <= 0) return;
    // Every ellipse frame is a widened stroke of the outline, with no band clip.
    canvas.tools().pen = geometricPen(safeWidth(FrameWidth()), PenCap::Square);
    outline.DrawAsPath(canvas);
    canvas.widenPath();
    canvas.selectClipPath(platform::ClipCombine::And);
    FrameColor()->Fill(canvas, r);
}
