/*
 * Implements the page background: a fill over the object's rectangle, clipped to a face shape,
 * optionally ringed by a frame and overlaid with a blend colour seen through a grey picture. The
 * fill, frame and blend colour specs and the blend picture notify the object, which then repaints
 * and reports the change. Paint places the face at the object's top-left, clips to it, fills the
 * frame and narrows the clip inward. It then hands the fill rectangle to paintFill. paintFill
 * either fills directly or composes three offscreen bitmaps and blits the result in device pixels.
 */
#include "objects/BackImage.h"

#include "document/stream/PropertyBuilder.h"
#include "drawing/OffscreenBitmap.h"
#include "imaging/AspectFit.h"
#include "imaging/Blend.h"
#include "imaging/picture/ImageData.h"
#include "platform/IntMath.h"

#include <algorithm>

VELLUMO_DEFINE_PERSISTENT(TLOBackImage)

namespace {
// Margin passed to each offscreen bitmap; all three use the same value so that their pixels line
// up for the blend.
constexpr int kVisibleMargin = 5;
}

TLOBackImage::TLOBackImage(TComponent* owner)
    : TLORectBase(owner),
      fill_(std::make_unique<TColorSpec>()),
      frame_(std::make_unique<TColorSpec>()),
      blend_(std::make_unique<TColorSpec>()),
      blendPicture_(std::make_unique<TPictureEx>()) {
    for (TColorSpec* spec : {fill_.get(), frame_.get(), blend_.get()})
        spec->Notify().AddListener(&Listener());
    blendPicture_->Notify().AddListener(&Listener());
    SetLayerGroup(-100);
}

TLOBackImage::~TLOBackImage() {
    for (TColorSpec* spec : {fill_.get(), frame_.get(), blend_.get()})
        spec->Notify().RemoveListener(&Listener());
    blendPicture_->Notify().RemoveListener(&Listener());
}

void TLOBackImage::DeclareProperties(PropertyBuilder<TLOBackImage>& p) {
    p.persistent("FillColor", &TLOBackImage::FillColor);
    p.persistent("FrameColor", &TLOBackImage::FrameColor);
    p.integer("FrameWidth", &TLOBackImage::FrameWidth, &TLOBackImage::SetFrameWidth)
        .defaultValue(0);
    p.persistent("BlendColor", &TLOBackImage::BlendColor);
    p.persistent("BlendPicture", &TLOBackImage::BlendPicture);
    p.integer("BlendRatio", &TLOBackImage::BlendRatio, &TLOBackImage::SetBlendRatio)
        .defaultValue(100);
    // Settings of older documents: accepted and ignored.
    p.boolean(
         "EllipseClip", [](const TLOBackImage&) { return false; }, [](TLOBackImage&, bool) {})
        .stored(false);
    p.boolean(
         "CenterClip", [](const TLOBackImage&) { return false; }, [](TLOBackImage&, bool) {})
        .stored(false);
    p.integer(
         "CenterRadius", [](const TLOBackImage&) { return 0; }, [](TLOBackImage&, int) {})
        .stored(false);
}

void TLOBackImage::SetFrameWidth(int stored) {
    // No frame is wider than the farthest edge.
    const int value = std::clamp(stored, -kFarCoordinate, kFarCoordinate);
    if (value == frameWidth_) return;
    frameWidth_ = value;
    Changed();
    Invalidate();
}

void TLOBackImage::SetBlendRatio(int value) {
    if (value == blendRatio_) return;
    blendRatio_ = value;
    Changed();
    Invalidate();
}

TPictureEx* TLOBackImage::Image() {
    // Reading the image switches the fill to bitmap kind as a side effect, so a caller asking for
    // the picture turns the fill into a picture fill.
    fill_->SetKind(cskBitmap);
    return fill_->ImageData()->Picture();
}

void TLOBackImage::SetFaceInfo(const TFaceInfo& face) {
    if (face == face_) return;
    face_ = face;
    // Only repaints; unlike the other setters, it does not call Changed.
    Invalidate();
}

bool TLOBackImage::IsBlank() const {
    // Blank means a plain white solid fill with no frame and no blend picture. Only the low 24
    // bits are compared, so a colour with any high byte still counts as white, while clNone is
    // excluded separately.
    return frameWidth_ == 0 && fill_->Kind() == cskSolid && fill_->Style() == bsSolid &&
           (fill_->Color() & 0xFFFFFF) == 0xFFFFFF && fill_->Color() != clNone &&
           blendPicture_->Empty();
}

void TLOBackImage::Notify(TPersistent* sender, const QUuid& aspect) {
    if (aspect == asChanged && (sender == fill_.get() || sender == frame_.get() ||
                                sender == blend_.get() || sender == blendPicture_.get())) {
        Invalidate();
        Changed();
    }
    TLORectBase::Notify(sender, aspect);
}

void TLOBackImage::SetEnclosingSize(int width, int height) {
    const TRect r = LogBounds();
    SetLogBounds({r.Left, r.Top, r.Left + width, r.Top + height});
}

void TLOBackImage::DrawOutline(TCanvas& canvas) {
    canvas.rectangle(LogBounds());
}

void TLOBackImage::Paint() {
    TCanvas& canvas = Canvas();
    const TRect h = LogBounds();
    platform::CanvasStateKeeper keep(canvas);

    // The face's shape placed at the object's top-left.
    TFaceInfo f = face_;
    if (f.OuterRect().IsEmpty()) {
        // Not given a face yet: a plain face over the object's rectangle.
        f = TFaceInfo{};
        f.FaceRect = h;
    }
    const TRect outer = f.OuterRect();
    // Shifts the face so that its outer rectangle's top-left lands on the object's top-left.
    // Example: an outer rect at (10,20) and an object at (100,50) move FaceRect by (90,30).
    f.FaceRect = {f.FaceRect.Left + h.Left - outer.Left, f.FaceRect.Top + h.Top - outer.Top,
                  f.FaceRect.Right + h.Left - outer.Left, f.FaceRect.Bottom + h.Top - outer.Top};

    TRect r = h;
    if (fill_->Kind() == cskBitmap && !fill_->Tile()) {
        // A stretched picture keeps its aspect and covers the face.
        const TPictureEx* picture = fill_->ImageData()->Picture();
        const TRect clip =
            fill_->ImageData()->ClipFilter()->EffectiveRect(picture->Width(), picture->Height());
        // The covering rectangle can extend beyond the object; the face clip below cuts off the
        // overflow.
        r = CoverAspect(clip.Width(), clip.Height(), h);
    }
    canvas.combineClip(f.Region(&canvas, false), platform::ClipCombine::And);
    if (frameWidth_ != 0) {
        // The frame colour fills the whole rectangle. The clip is then narrowed to the face with
        // its margin reduced by the frame width, so the fill covers only the inside and the frame
        // shows as a ring. The 64-bit subtraction is clamped back to 32 bits.
        frame_->Fill(canvas, h);
        TFaceInfo inner = f;
        inner.FaceMargin = platform::clamp32(std::int64_t(inner.FaceMargin) - frameWidth_);
        canvas.combineClip(inner.Region(&canvas, false), platform::ClipCombine::And);
    }
    paintFill(canvas, r);

    if (f.HasHole()) {
        // The hole is painted white, with no outline, over the finished fill.
        canvas.tools().pen = platform::Pen{};
        canvas.tools().pen.style = platform::PenStyle::Clear;
        canvas.tools().brush = platform::Brush{};
        canvas.tools().brush.color = clWhite;
        f.DrawHole(canvas, false);
    }
}

void TLOBackImage::paintFill(TCanvas& canvas, const TRect& r) {
    if (blendPicture_->Empty()) {
        fill_->Fill(canvas, r);
        return;
    }
    // Over the visible part: the overlay blended into the fill through the grey map.
    const auto blendBits = CreateOffscreenBitmap(canvas, r, kVisibleMargin, false);
    // An empty or null bitmap means nothing of r is visible on the device, so nothing is drawn.
    if (blendBits->Image.isNull() || blendBits->DeviceRect.IsEmpty()) return;
    const auto greyBits = CreateOffscreenBitmap(canvas, r, kVisibleMargin, false);
    const auto fillBits = CreateOffscreenBitmap(canvas, r, kVisibleMargin, false);
    blend_->Fill(blendBits->Canvas(), r);
    // The grey map starts black, so wherever the blend picture does not draw, the map stays black.
    greyBits->Image.fill(0xFF000000);
    blendPicture_->Draw(greyBits->Canvas(), r);
    fill_->Fill(fillBits->Canvas(), r);
    const QImage grey = greyBits->Image.convertToFormat(QImage::Format_Grayscale8);

    TGRBlendAlphaMapRatio blender;
    blender.Dest = &fillBits->Image;
    blender.DestRect = fillBits->Image.rect();
    blender.Source = &blendBits->Image;
    blender.SourceRect = blendBits->Image.rect();
    blender.AlphaMap = &grey;
    blender.AlphaRect = grey.rect();
    blender.Ratio = blendRatio_;
    // The blend runs only when the blender accepts its images and rectangles; otherwise the plain
    // fill is blitted.
    if (blender.CanExecute()) blender.Execute();

    // Device pixels to device pixels, through the canvas's clip.
    platform::CanvasStateKeeper keep(canvas);
    // An identity mapping makes DeviceRect address device pixels directly. The state keeper
    // restores the mapping on return, and the clip set by Paint still limits the blit.
    canvas.setMapping(platform::Mapping{});
    const TRect d = fillBits->DeviceRect;
    canvas.bitBlt(d, fillBits->Image, {0, 0});
}

void TLOBackImage::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLOBackImage*>(&source);
    if (!other) return;
    fill_->Assign(*other->fill_);
    frame_->Assign(*other->frame_);
    // Frame width and blend ratio go through their setters, so the frame width is clamped and a
    // repaint is requested only when a value changes.
    SetFrameWidth(other->frameWidth_);
    blend_->Assign(*other->blend_);
    blendPicture_->Assign(*other->blendPicture_);
    SetBlendRatio(other->blendRatio_);
}
