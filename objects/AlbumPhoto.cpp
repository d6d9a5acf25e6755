/*
 * Implements the album photo slot. It is a rectangle object that owns the source photo, a
 * displayed image part with an optional frame, a shade part drawn as its shadow, and the date font
 * and normalize filter that shape the display. The displayed picture is a cache that
 * EnsureDisplayed builds lazily from the source (crop, normalize, rotate, date stamp).
 * DiscardDisplayed clears it whenever a setting that affects it changes, and LayOut places the
 * image and shade within LogBounds. The parts report changes through Notify; building_ mutes those
 * reports while the slot is changing the parts itself, and destroying_ mutes everything during
 * destruction.
 */
#include "objects/AlbumPhoto.h"

#include "document/stream/ClassRegistry.h"
#include "document/stream/PropertyBuilder.h"
#include "drawing/ObjectSetUtils.h"
#include "drawing/ObjectSite.h"
#include "drawing/UniversalGhost.h"
#include "imaging/AspectFit.h"
#include "imaging/QuadMap.h"
#include "imaging/pack/MatrixImagePack.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlbumPhotoShared.h"
#include "objects/DateStamp.h"
#include "objects/DateText.h"
#include "objects/RotatedRect.h"
#include "platform/DateTime.h"
#include "platform/IntMath.h"

#include <QScopeGuard>
#include <algorithm>
#include <mutex>

VELLUMO_DEFINE_PERSISTENT(TLOPhotoImage)
VELLUMO_DEFINE_PERSISTENT(TLOAlbumShade)
VELLUMO_DEFINE_PERSISTENT(TLOAlbumPhoto)

namespace {

int clampToInt(std::int64_t v) {
    // Narrows 64-bit arithmetic results to the int32 range instead of letting them wrap.
    return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Ors an opacity drawn by `paint` into `mask` (opaque pixels stay opaque).
template <class F>
void orIntoMask(TAlphaMask& mask, F paint) {
    // The layer copies the mask's mapping and logical rectangle but gets a fresh, zeroed 8-bit
    // image of the same size.
    TAlphaMask layer = mask;
    layer.Image = QImage(mask.Image.size(), QImage::Format_Indexed8);
    layer.Image.setColorTable(mask.Image.colorTable());
    layer.Image.fill(0);
    paint(layer);
    for (int y = 0; y < mask.Image.height(); ++y) {
        uchar* d = mask.Image.scanLine(y);
        const uchar* s = layer.Image.constScanLine(y);
        // A per-pixel maximum lets the layer only raise opacity; for example, a mask value of 40
        // and a layer value of 200 give 200.
        for (int x = 0; x < mask.Image.width(); ++x) d[x] = std::max(d[x], s[x]);
    }
}

}  // namespace

TLOAlbumPhoto::TLOAlbumPhoto(TComponent* owner)
    : TLORectBase(owner),
      source_(std::make_unique<TPhotoImageData>()),
      image_(std::make_unique<TLOPhotoImage>()),
      shade_(std::make_unique<TLOAlbumShade>()),
      shadowPicture_(std::make_unique<TPictureEx>()),
      dateFont_(std::make_unique<TFont>()),
      normalize_(std::make_unique<TAutoAdjustFilter>()),
      photoDate_(Extended80::fromDouble(platform::dateTimeNow())) {
    dateFont_->SetSize(32);
    dateFont_->SetStyle(fsBold);
    dateFont_->SetColor(0x0080FF);
    shade_->FillColor()->SetKind(cskSolid);
    // Each part reports to this object's listener; the destructor removes exactly these five
    // registrations.
    source_->Notify().AddListener(&Listener());
    image_->FramePicture()->Notify().AddListener(&Listener());
    shadowPicture_->Notify().AddListener(&Listener());
    normalize_->Notify().AddListener(&Listener());
    shade_->Notifier().AddListener(&Listener());
    // The date stamp is drawn with this font, so a font change must rebuild the displayed photo.
    dateFont_->OnChange = [this] {
        DiscardDisplayed();
        contentChanged();
    };
}

TLOAlbumPhoto::~TLOAlbumPhoto() {
    // Set first so that notifications raised while the parts are detached are ignored by
    // contentChanged, DiscardDisplayed and Notify.
    destroying_ = true;
    dateFont_->OnChange = nullptr;
    source_->Notify().RemoveListener(&Listener());
    image_->FramePicture()->Notify().RemoveListener(&Listener());
    shadowPicture_->Notify().RemoveListener(&Listener());
    normalize_->Notify().RemoveListener(&Listener());
    shade_->Notifier().RemoveListener(&Listener());
}

void TLOAlbumPhoto::DeclareProperties(PropertyBuilder<TLOAlbumPhoto>& p) {
    using T = TLOAlbumPhoto;
    p.persistent("PhotoImageObj", &T::PhotoImageObj);
    p.enumeration("ImageSource", &T::ImageSource, &T::SetImageSource, imageSourceType())
        .noDefault();
    p.boolean("AlphaFrame", &T::AlphaFrame, &T::SetAlphaFrame).noDefault();
    p.persistent("FramePicture", &T::FramePicture);
    p.boolean("Shadow", &T::Shadow, &T::SetShadow).noDefault();
    p.integer("ShadowX", &T::ShadowX, &T::SetShadowX).noDefault();
    p.integer("ShadowY", &T::ShadowY, &T::SetShadowY).noDefault();
    p.color("ShadowColor", &T::ShadowColor, &T::SetShadowColor).noDefault();
    p.persistent("ShadowPicture", &T::ShadowPicture);
    p.boolean("ShadowShade", &T::ShadowShade, &T::SetShadowShade).noDefault();
    p.boolean("FitOuter", &T::FitOuter, &T::SetFitOuter).noDefault();
    p.boolean("FrameFitPhoto", &T::FrameFitPhoto, &T::SetFrameFitPhoto).noDefault();
    p.boolean("DisplayDate", &T::DisplayDate, &T::SetDisplayDate).noDefault();
    p.string("DateFormat", &T::DateFormat, &T::SetDateFormat);
    p.persistent("DateFont", &T::DateFont);
    p.persistent("NormalizeFilter", &T::NormalizeFilter);
    p.integer("PhotoAngle", &T::PhotoAngle, &T::SetPhotoAngle).noDefault();
    // PhotoDate is stored through the Extended80 accessors, not the double-valued SetPhotoDate.
    p.floating("PhotoDate", &T::StoredPhotoDate, &T::SetStoredPhotoDate);
    p.integer("Angle", &T::Angle, &T::SetAngle).noDefault();
}

// --- setters ---

void TLOAlbumPhoto::contentChanged() {
    if (destroying_) return;
    Changed();
    Invalidate();
}

void TLOAlbumPhoto::SetPhotoImageObj(const TImageData* data) {
    if (!data) return;
    source_->Assign(*data);  // the source's notification discards the displayed photo
}

void TLOAlbumPhoto::SetAlphaFrame(bool value) {
    if (value == image_->AlphaFrame()) return;
    image_->SetAlphaFrame(value);
    contentChanged();
}

void TLOAlbumPhoto::SetShadow(bool value) {
    if (value == shadow_) return;
    // The old area, including any old shadow, is invalidated before the change. The site is told
    // the new bounds afterwards because GetBounds grows with the shadow.
    Invalidate();
    shadow_ = value;
    LayOut();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    contentChanged();
}

void TLOAlbumPhoto::SetShadowX(int stored) {
    // Values beyond plus or minus kMaxShadowPercent are clamped before the comparison, so an
    // out-of-range value equal to the clamped current value changes nothing.
    const int value = std::clamp(stored, -kMaxShadowPercent, kMaxShadowPercent);
    if (value == shadowX_) return;
    Invalidate();
    shadowX_ = value;
    LayOut();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    contentChanged();
}

void TLOAlbumPhoto::SetShadowY(int stored) {
    const int value = std::clamp(stored, -kMaxShadowPercent, kMaxShadowPercent);
    if (value == shadowY_) return;
    Invalidate();
    shadowY_ = value;
    LayOut();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
    contentChanged();
}

void TLOAlbumPhoto::SetShadowColor(TColor value) {
    shade_->FillColor()->SetColor(value);  // the shade reports a change when it differs
}

void TLOAlbumPhoto::SetShadowShade(bool value) {
    if (value == shadowShade_) return;
    shadowShade_ = value;
    chooseShadowMask();
    contentChanged();
}

// Each setting made by this macro changes the built picture, so it discards the displayed photo
// before reporting the change.
#define ALBUM_PHOTO_DISPLAY_SETTER(Name, field, Type) \
    void TLOAlbumPhoto::Set##Name(Type value) {       \
        if (value == field) return;                   \
        field = value;                                \
        DiscardDisplayed();                           \
        contentChanged();                             \
    }
ALBUM_PHOTO_DISPLAY_SETTER(FitOuter, fitOuter_, bool)
ALBUM_PHOTO_DISPLAY_SETTER(PhotoAngle, photoAngle_, int)
ALBUM_PHOTO_DISPLAY_SETTER(DisplayDate, displayDate_, bool)
ALBUM_PHOTO_DISPLAY_SETTER(DateFormat, dateFormat_, const QString&)
#undef ALBUM_PHOTO_DISPLAY_SETTER

void TLOAlbumPhoto::SetPhotoDate(double value) {
    SetStoredPhotoDate(Extended80::fromDouble(value));
}

void TLOAlbumPhoto::SetStoredPhotoDate(const Extended80& value) {
    if (value == photoDate_) return;
    photoDate_ = value;
    DiscardDisplayed();
    contentChanged();
}

void TLOAlbumPhoto::SetFrameFitPhoto(bool value) {
    if (value == frameFitPhoto_) return;
    frameFitPhoto_ = value;
    // Whether the frame follows the photo affects only the placement, so the displayed picture is
    // kept.
    LayOut();
    contentChanged();
}

void TLOAlbumPhoto::SetAngle(int degrees) {
    if (degrees == angle_) return;
    Invalidate();
    angle_ = degrees;
    {
        // building_ mutes the shade's and image's own change reports; the slot reports the change
        // once afterwards.
        building_ = true;
        const auto done = qScopeGuard([this] { building_ = false; });
        shade_->SetAngle(degrees);
        image_->SetAngle(degrees);
    }
    contentChanged();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

// --- the displayed photo ---

void TLOAlbumPhoto::DiscardDisplayed() {
    // While a document is being read, the displayed photo is left alone.
    if (destroying_ || Reading()) return;
    if (!image_->ImageData()->Picture()->Empty()) {
        building_ = true;
        const auto done = qScopeGuard([this] { building_ = false; });
        // Clearing under building_ keeps the clear's change report from coming back through
        // Notify.
        image_->ImageData()->Picture()->Clear();
    }
}

int TLOAlbumPhoto::Orientation() const {
    // Right angles are used as given; any other value means the orientation is chosen
    // automatically.
    if (photoAngle_ == 0 || photoAngle_ == 90 || photoAngle_ == 180 || photoAngle_ == 270)
        return photoAngle_;
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0 || source_->Picture()->Empty()) return 0;
    const int pw = source_->Picture()->Width(), ph = source_->Picture()->Height();
    // A tall slot holding a wide photo is turned 90 degrees, and a wide slot holding a tall photo
    // 270; for example, a 100 x 200 slot with a 640 x 480 photo gives 90. A square slot or photo
    // gives 0.
    if (h > w && pw > ph) return 90;
    if (w > h && ph > pw) return 270;
    return 0;
}

QPoint TLOAlbumPhoto::ShadowOffset() const {
    // The offsets are percentages of the slot's longer side; for example, shadowX_ 5 on a 300 x
    // 200 slot gives 15.
    const std::int64_t m = std::max(Width(), Height());
    return {clampToInt(std::int64_t(shadowX_) * m / 100),
            clampToInt(std::int64_t(shadowY_) * m / 100)};
}

void TLOAlbumPhoto::EnsureDisplayed() {
    // Nothing is built when there is no source or the displayed photo already exists.
    if (source_->Picture()->Empty() || !image_->ImageData()->Picture()->Empty()) return;
    building_ = true;
    const auto done = qScopeGuard([this] { building_ = false; });
    const int orientation = Orientation();
    // The crop: the whole photo, or the centred part of the slot's aspect.
    const TRect whole{0, 0, source_->Picture()->Width(), source_->Picture()->Height()};
    if (!fitOuter_) {
        source_->ClipFilter()->SetClipRect(whole);
    } else {
        const bool turned = orientation == 90 || orientation == 270;
        // For a turned photo the slot's sides are swapped, so the crop matches the slot once the
        // photo is rotated; for example, a 100 x 200 slot crops to a 200:100 aspect.
        const int w = turned ? Height() : Width(), h = turned ? Width() : Height();
        source_->ClipFilter()->SetClipRect(FitAspectInside(w, h, whole));
    }
    TPictureEx processed;
    source_->BuildProcessed(normalize_.get(), processed);
    QImage shown;
    std::unique_ptr<TGraphic> graphic;
    if (orientation != 0) {
        const QImage src = processed.Graphic()->ToImage().convertToFormat(QImage::Format_RGB32);
        // The photo is converted to RGB32 before rotation, and any uncovered area is filled with
        // white.
        shown = Rotate(src, orientation, qRgb(255, 255, 255), src.width(), src.height());
    }
    if (displayDate_) {
        if (shown.isNull()) shown = processed.Graphic()->ToImage();
        const std::optional<QDateTime> exif = PictureExifDate(*source_->Picture());
        // The photo's EXIF date, when present, takes precedence over the stored PhotoDate.
        const double when = exif ? platform::toStoredDateTime(*exif) : PhotoDate();
        StampDate(shown, DateText(dateFormat_, when), AlbumPhotoShared().dateGlyphs.get(),
                  *dateFont_);
    }
    TPictureEx result;
    if (shown.isNull())
        result.Assign(processed);
    else
        result.SetGraphic(std::make_unique<TSafetyBitmap>(std::move(shown)));
    image_->ImageData()->SetPicture(&result);
    ++displayedBuilds_;
    // The layout depends on the new picture's size, so it is redone after every build.
    LayOut();
}

void TLOAlbumPhoto::LayOut() {
    // The parts report their own changes; the slot reports once, where it changed.
    const bool wasBuilding = building_;
    building_ = true;
    const auto done = qScopeGuard([this, wasBuilding] { building_ = wasBuilding; });
    const TRect slot = LogBounds();
    TRect photo = slot;
    const TPictureEx& shown = *image_->ImageData()->Picture();
    // A stored slot wider or higher than 32 bits can hold keeps the photo on the slot.
    const bool measurable = std::int64_t(slot.Right) - slot.Left <= INT32_MAX &&
                            std::int64_t(slot.Bottom) - slot.Top <= INT32_MAX;
    // Without a displayed picture, or with edges too far apart to measure, the image simply fills
    // the slot.
    if (!shown.Empty() && measurable) {
        const TPictureEx& frame = *image_->FramePicture();
        int rw = shown.Width(), rh = shown.Height();
        // The photo's own size is fitted when there is no frame or the frame follows the photo.
        // Otherwise the frame's size decides the fit and the photo is clipped to it.
        if (frame.Empty() || frameFitPhoto_) {
            image_->ImageData()->ResetClip();
        } else {
            rw = frame.Width();
            rh = frame.Height();
            image_->ImageData()->ResetClip(rw, rh);
        }
        // With fitOuter_ the rectangle covers the slot; otherwise it fits inside the slot.
        photo = fitOuter_ ? CoverAspect(rw, rh, slot) : FitAspectInside(rw, rh, slot);
    }
    image_->SetLogBounds(photo);
    const QPoint d = ShadowOffset();
    // The shade is the image rectangle shifted by the shadow offset, with each edge added using
    // wrapSum.
    shade_->SetLogBounds({platform::wrapSum(photo.Left, d.x()), platform::wrapSum(photo.Top, d.y()),
                          platform::wrapSum(photo.Right, d.x()),
                          platform::wrapSum(photo.Bottom, d.y())});
}

void TLOAlbumPhoto::chooseShadowMask() {
    const bool wasBuilding = building_;
    building_ = true;
    const auto done = qScopeGuard([this, wasBuilding] { building_ = wasBuilding; });
    // The shadow picture is chosen in this order: none when shading is off, then this slot's own
    // shadow picture, then the shared default, and otherwise none.
    if (!shadowShade_) {
        shade_->Picture()->Clear();
    } else if (!shadowPicture_->Empty()) {
        shade_->SetPicture(shadowPicture_.get());
    } else if (const auto& mask = AlbumPhotoShared().defaultShadow; mask && !mask->Empty()) {
        shade_->SetPicture(mask.get());
    } else {
        shade_->Picture()->Clear();
    }
}

void TLOAlbumPhoto::CorrectedPhoto(TPictureEx& result, bool withNormalize, bool fromCopy) {
    result.Clear();
    if (source_->Picture()->Empty()) return;
    // With fromCopy the build runs on a copy that carries the source's print-rendering flag, not
    // on source_ itself.
    if (fromCopy) {
        TPhotoImageData copy;
        copy.Assign(*source_);
        copy.SetPrintRendering(source_->PrintRendering());
        copy.BuildProcessed(withNormalize ? normalize_.get() : nullptr, result);
    } else {
        source_->BuildProcessed(withNormalize ? normalize_.get() : nullptr, result);
    }
}

void TLOAlbumPhoto::FitToPhoto() {
    const TPictureEx& p = *source_->Picture();
    if (p.Empty()) return;
    // The top-left corner is kept and the size becomes InitialImageSize of the photo.
    const QSize s = InitialImageSize({p.Width(), p.Height()});
    const TRect r = LogBounds();
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, s.width()),
                  platform::wrapSum(r.Top, s.height())});
}

// --- draw object ---

TRect TLOAlbumPhoto::GetBounds() const {
    // When the shadow is on, the rotated bounds are extended by the shadow offset on one side per
    // axis; for example, edges 0 to 100 with an x offset of -10 give a left edge of -10.
    TRect r = RotatedBounds(LogBounds(), angle_);
    if (shadow_) {
        const QPoint d = ShadowOffset();
        // A negative offset throws the shadow left or up: the bounds cover it there too,
        // so that it is invalidated and printed with the slot.
        if (d.x() >= 0)
            r.Right = clampToInt(std::int64_t(r.Right) + d.x());
        else
            r.Left = clampToInt(std::int64_t(r.Left) + d.x());
        if (d.y() >= 0)
            r.Bottom = clampToInt(std::int64_t(r.Bottom) + d.y());
        else
            r.Top = clampToInt(std::int64_t(r.Top) + d.y());
    }
    return r;
}

void TLOAlbumPhoto::SetEnclosingSize(int width, int height) {
    // The requested enclosing size is turned into an unrotated size for the current angle, keeping
    // the top-left corner.
    const QSize s = EnclosingToUnrotated(LogBounds(), angle_, width, height);
    const TRect r = LogBounds();
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, s.width()),
                  platform::wrapSum(r.Top, s.height())});
}

void TLOAlbumPhoto::DrawOutline(TCanvas& canvas) {
    const std::array<QPoint, 4> c = RotatedCorners(LogBounds(), angle_);
    canvas.polygon({c.begin(), c.end()});
}

void TLOAlbumPhoto::SetLogBounds(const TRect& rect) {
    // Sizes in 64 bits: stored edges may lie far apart.
    const auto width = [](const TRect& r) { return std::int64_t(r.Right) - r.Left; };
    const auto height = [](const TRect& r) { return std::int64_t(r.Bottom) - r.Top; };
    const TRect old = LogBounds();
    TLORectBase::SetLogBounds(rect);
    const TRect now = LogBounds();
    // The displayed photo is discarded only when a previously positive width or height changes. A
    // move, or the first sizing from zero, keeps it.
    if ((width(old) > 0 && width(old) != width(now)) ||
        (height(old) > 0 && height(old) != height(now)))
        DiscardDisplayed();
    // While reading a slot that has no photo yet, layout is deferred to AfterLoad.
    if (!source_->Picture()->Empty() || !Reading()) LayOut();
}

void* TLOAlbumPhoto::QueryFacet(const QUuid& id) {
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOPhotoAngle::FacetId()) return static_cast<IDOPhotoAngle*>(this);
    if (id == IDOBlend::FacetId()) return static_cast<IDOBlend*>(this);
    return TLORectBase::QueryFacet(id);
}

void TLOAlbumPhoto::AfterLoad() {
    TLORectBase::AfterLoad();
    // The shadow choice and layout are made once, after every property has been read.
    chooseShadowMask();
    LayOut();
}

void TLOAlbumPhoto::Paint() {
    TCanvas& canvas = Canvas();
    // A slot without a photo is drawn as a grey, rotated placeholder.
    if (source_->Picture()->Empty()) {
        const std::array<QPoint, 4> c = RotatedCorners(LogBounds(), angle_);
        canvas.tools().pen = platform::Pen{};
        canvas.tools().brush = platform::Brush{};
        canvas.tools().brush.color = 0xC0C0C0;
        canvas.polygon({c.begin(), c.end()});
        return;
    }
    EnsureDisplayed();
    if (shadow_) {
        // The whole bounds are filled with the shadow colour. NeedsBlend is true whenever the
        // shadow is on, so this fill is combined with the mask from PaintAlphaMask.
        canvas.tools().pen.style = platform::PenStyle::Clear;
        canvas.tools().brush = platform::Brush{};
        canvas.tools().brush.color = ShadowColor();
        const TRect b = GetBounds();
        canvas.rectangle(
            {b.Left, b.Top, platform::wrapSum(b.Right, 1), platform::wrapSum(b.Bottom, 1)});
    }
    image_->PaintTo(canvas);
}

bool TLOAlbumPhoto::NeedsBlend() {
    if (source_->Picture()->Empty()) return false;
    if (shadow_) return true;
    EnsureDisplayed();
    return image_->NeedsBlend();
}

void TLOAlbumPhoto::PaintAlphaMask(TAlphaMask& mask) {
    EnsureDisplayed();
    // Without a shadow, or when an alpha frame supplies its own outline, the image's mask is used
    // alone.
    if (!shadow_ || (!image_->FramePicture()->Empty() && image_->AlphaFrame())) {
        image_->PaintAlphaMask(mask);
        return;
    }
    if (shade_->Picture()->Empty()) {
        // The photo's own outline, moved by the shadow offsets.
        const QPoint d = ShadowOffset();
        orIntoMask(mask, [&](TAlphaMask& layer) {
            // The image's mask is painted into a layer whose origin and rectangle are moved back
            // by the offset, so the outline lands at the shadow's position.
            layer.Mapping.windowOrigin -= d;
            layer.LogicalRect = {platform::wrapSum(mask.LogicalRect.Left, -d.x()),
                                 platform::wrapSum(mask.LogicalRect.Top, -d.y()),
                                 platform::wrapSum(mask.LogicalRect.Right, -d.x()),
                                 platform::wrapSum(mask.LogicalRect.Bottom, -d.y())};
            image_->PaintAlphaMask(layer);
        });
    } else {
        orIntoMask(mask, [&](TAlphaMask& layer) { shade_->PaintAlphaMask(layer); });
    }
    // The photo's own opacity is added last, so the photo stays opaque over its shadow.
    orIntoMask(mask, [&](TAlphaMask& layer) { image_->PaintAlphaMask(layer); });
}

void TLOAlbumPhoto::Notify(TPersistent* sender, const QUuid& aspect) {
    // Reports are muted during destruction, while the slot is building its parts, while reading,
    // and while a ghost result is applied; the base class is still notified.
    if (!destroying_ && !building_ && !Reading() && !ReceivingGhostResult(this)) {
        if (sender == source_.get()) {
            if (aspect == asPictureChanged) DiscardDisplayed();
            if (aspect == asChanged || aspect == asPictureChanged) contentChanged();
        } else if (sender == image_->FramePicture()) {
            if (aspect == asChanged) {
                LayOut();
                contentChanged();
            }
        } else if (sender == shadowPicture_.get()) {
            if (aspect == asChanged) {
                chooseShadowMask();
                contentChanged();
            }
        } else if (sender == normalize_.get()) {
            if (aspect == asChanged) {
                DiscardDisplayed();
                contentChanged();
            }
        } else if (aspect == asChanged && sender == shade_.get()) {
            contentChanged();
        }
    }
    TLORectBase::Notify(sender, aspect);
}

void TLOAlbumPhoto::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLOAlbumPhoto*>(&source);
    if (!other) return;
    // Fields are copied directly to skip per-setter change reports; the single LayOut at the end
    // places everything.
    shadow_ = other->shadow_;
    shadowX_ = other->shadowX_;
    shadowY_ = other->shadowY_;
    shadowShade_ = other->shadowShade_;
    fitOuter_ = other->fitOuter_;
    photoAngle_ = other->photoAngle_;
    frameFitPhoto_ = other->frameFitPhoto_;
    photoDate_ = other->photoDate_;
    displayDate_ = other->displayDate_;
    dateFormat_ = other->dateFormat_;
    SetAngle(other->angle_);
    normalize_->Assign(*other->normalize_);
    shade_->FillColor()->Assign(*other->shade_->FillColor());
    shade_->SetPicture(other->shade_->Picture());
    shade_->SetAngle(other->shade_->Angle());
    shade_->SetShadeSize(other->shade_->ShadeSize());
    dateFont_->Assign(*other->dateFont_);
    shadowPicture_->Assign(*other->shadowPicture_);
    source_->Assign(*other->source_);
    image_->Assign(*other->image_);
    LayOut();
}

void SwitchToPrintRendering(const std::vector<TDrawObject*>& objects) {
    for (TDrawObject* o : objects) {
        auto* photo = dynamic_cast<TLOAlbumPhoto*>(o);
        if (!photo) continue;
        photo->PhotoImageObj()->SetPrintRendering(true);
        // The displayed photo is discarded so the next paint rebuilds it with print rendering. The
        // list of frames hidden below is not returned.
        photo->DiscardDisplayed();
    }
    HideEmptyFrames(objects);
}

std::vector<TDrawObject*> HideEmptyFrames(const std::vector<TDrawObject*>& objects) {
    std::vector<TDrawObject*> hidden;
    for (TDrawObject* o : objects)
        if (const auto* photo = dynamic_cast<TLOAlbumPhoto*>(o);
            photo && photo->Visible() && photo->IsEmptyFrame()) {
            o->SetVisible(false);
            hidden.push_back(o);
        }
    // The hidden objects are returned so the caller can show them again.
    return hidden;
}

void RegisterAlbumPhotoClasses() {
    // call_once registers the classes once, even when called from several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPersistentClass<TLOAlbumPhoto>();
        RegisterPersistentClass<TLOPhotoImage>();
        RegisterPersistentClass<TLOAlbumShade>();
        RegisterPersistentClass<TPhotoImageData>();
    });
}
