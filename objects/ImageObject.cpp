/*
 * Implements the picture object and its wizard variant. Paint draws the processed picture straight
 * into the rectangle when the angle is a multiple of 360 and there is no frame. Otherwise it draws
 * through a composite that EnsureComposite builds once from the picture, its mask, the frame, the
 * angle and the object's size, and caches. contentChanged drops the composite on a change of
 * content or angle, and SetLogBounds drops it on a change of size. PaintAlphaMask feeds blending
 * from the same composite's mask and, with AlphaFrame set, from a cached grey copy of the frame.
 * The pictureTouched_ flag records whether the picture was reached; AfterLoad uses it to set a
 * transparent colour.
 */
#include "objects/ImageObject.h"

#include "document/stream/PropertyBuilder.h"
#include "drawing/ObjectSetUtils.h"
#include "drawing/ObjectSite.h"
#include "drawing/UniversalGhost.h"
#include "imaging/AspectFit.h"
#include "imaging/QuadMap.h"
#include "imaging/codecs/Limits.h"
#include "imaging/picture/MetafileClipboard.h"
#include "objects/ImageComposite.h"
#include "platform/IntMath.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <cstdlib>

VELLUMO_DEFINE_PERSISTENT(TLOImage)
VELLUMO_DEFINE_PERSISTENT(TLOWizardImage)
VELLUMO_DEFINE_PERSISTENT(TLOAlbumIllust)

const EnumType& imageSourceType() {
    static const EnumType t{QStringLiteral("TImageSource"),
                            {QStringLiteral("isFile"), QStringLiteral("isOnePoint"),
                             QStringLiteral("isTwain"), QStringLiteral("isPlugin")}};
    return t;
}

TLOImage::TLOImage(TComponent* owner)
    : TLORectBase(owner),
      imageData_(std::make_unique<TImageData>()),
      frame_(std::make_unique<TPictureEx>()) {
    // Both listeners route the pictures' change notices into Notify.
    imageData_->Notify().AddListener(&Listener());
    frame_->Notify().AddListener(&Listener());
}

TLOImage::~TLOImage() {
    imageData_->Notify().RemoveListener(&Listener());
    frame_->Notify().RemoveListener(&Listener());
}

void TLOImage::DeclareProperties(PropertyBuilder<TLOImage>& p) {
    p.persistent("ImageData", &TLOImage::ImageData);
    p.persistent("FramePicture", &TLOImage::FramePicture);
    p.boolean("AlphaFrame", &TLOImage::AlphaFrame, &TLOImage::SetAlphaFrame).defaultValue(false);
    p.integer("Angle", &TLOImage::Angle, &TLOImage::SetAngle).noDefault();
    p.enumeration("ImageSource", &TLOImage::ImageSource, &TLOImage::SetImageSource,
                  imageSourceType())
        .noDefault();
    // The older form of the picture: read when present, never written. Reaching it marks
    // the picture touched, which AfterLoad looks at.
    p.persistent("Picture", [](const TLOImage& o) {
         o.pictureTouched_ = true;
         return o.imageData_->Picture();
     }).stored(false);
}

TPictureEx* TLOImage::Picture() {
    // Every access through this accessor sets the flag, at run time as well as during loading.
    pictureTouched_ = true;
    return imageData_->Picture();
}

void TLOImage::SetPicture(const TPictureEx* picture) {
    pictureTouched_ = true;
    imageData_->SetPicture(picture);
}

void TLOImage::AfterLoad() {
    TLORectBase::AfterLoad();
    // Illustrations stored in the older form are transparent in the frame opening colour.
    if (pictureTouched_ && imageSource_ == isOnePoint)
        imageData_->SetTransparentColor(kFrameOpeningColor);
}

void TLOImage::SetAlphaFrame(bool value) {
    if (value == alphaFrame_) return;
    alphaFrame_ = value;
    contentChanged();
}

void TLOImage::SetAngle(int degrees) {
    // The angle is stored as given, not reduced. Paint and PaintAlphaMask test Angle() % 360, so
    // 360 and -360 still take the unturned path.
    if (degrees == rotator_.Angle()) return;
    Invalidate();
    rotator_.SetAngle(degrees);
    contentChanged();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

void TLOImage::contentChanged() {
    discardComposite();
    Changed();
    Invalidate();
}

void TLOImage::Notify(TPersistent* sender, const QUuid& aspect) {
    // A ghost writing its result back brings the same pictures; nothing to rebuild.
    if (aspect == asChanged && !building_ && !ReceivingGhostResult(this) &&
        (sender == imageData_.get() || sender == frame_.get()))
        contentChanged();
    TLORectBase::Notify(sender, aspect);
}

void TLOImage::SetLogBounds(const TRect& rect) {
    // A move keeps the composite; a new size needs one of the new aspect.
    const TRect old = LogBounds();
    // Moving (0,0,100,50) to (10,10,110,60) keeps the same width and height, so the composite
    // stays. A width of 120 discards it.
    if (std::abs(std::int64_t(rect.Right) - rect.Left) != std::int64_t(old.Right) - old.Left ||
        std::abs(std::int64_t(rect.Bottom) - rect.Top) != std::int64_t(old.Bottom) - old.Top)
        discardComposite();
    TLORectBase::SetLogBounds(rect);
}

TRect TLOImage::GetBounds() const {
    return RotatedBounds(LogBounds(), Angle());
}

int TLOImage::HitTest(QPoint logical) {
    return RotatedRectContains(LogBounds(), Angle(), logical) ? 1 : 0;
}

void TLOImage::SetEnclosingSize(int width, int height) {
    const QSize s = EnclosingToUnrotated(LogBounds(), Angle(), width, height);
    const TRect r = LogBounds();
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, s.width()),
                  platform::wrapSum(r.Top, s.height())});
}

void TLOImage::DrawOutline(TCanvas& canvas) {
    const std::array<QPoint, 4> c = RotatedCorners(LogBounds(), Angle());
    // A polygon closes itself, so the four corners suffice.
    canvas.polygon({c.begin(), c.end()});
}

void* TLOImage::QueryFacet(const QUuid& id) {
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOBlend::FacetId()) return static_cast<IDOBlend*>(this);
    return TLORectBase::QueryFacet(id);
}

const TSafetyBitmap* TLOImage::EnsureComposite() {
    if (composite_) return composite_.get();
    building_ = true;
    // The guard clears building_ on every return, including the early return for an empty picture.
    const auto done = qScopeGuard([this] { building_ = false; });
    const TPictureEx& processed = imageData_->ProcessedPicture();
    // Nothing is cached for an empty picture, so each later call tries again.
    if (processed.Empty()) return nullptr;
    TImageCompositeInput in;
    in.Picture = processed.Graphic()->ToImage();
    if (const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(processed.Graphic());
        bitmap && bitmap->Transparent())
        in.PictureMask = bitmap->Mask();
    if (!frame_->Empty()) in.Frame = frame_->Graphic()->ToImage();
    in.AlphaFrame = alphaFrame_;
    in.Angle = Angle();
    // The composite is built for the object's logical width and height, not the picture's.
    in.Aspect = {Width(), Height()};
    composite_ = BuildImageComposite(in);
    ++compositeBuilds_;
    return composite_.get();
}

void TLOImage::Paint() {
    // This goes to imageData_ directly, so painting does not set pictureTouched_.
    if (imageData_->Picture()->Empty()) return;
    TCanvas& canvas = Canvas();
    if (Angle() % 360 == 0 && frame_->Empty()) {
        imageData_->ProcessedPicture().Draw(canvas, LogBounds());
        return;
    }
    // If no composite can be built, nothing is drawn.
    if (const TSafetyBitmap* composite = EnsureComposite()) composite->Draw(canvas, GetBounds());
}

bool TLOImage::NeedsBlend() {
    const IDOBlend* blend = ::QueryFacet<IDOBlend>(this);
    if (!blend || imageData_->Picture()->Empty()) return false;
    // Blending is needed for a ratio other than 100, for a shade, or for a frame whose grey levels
    // act as alpha.
    return blend->BlendRatio() != 100 || blend->BlendShade() || (!frame_->Empty() && alphaFrame_);
}

void TLOImage::PaintAlphaMask(TAlphaMask& mask) {
    if (Angle() % 360 == 0 && frame_->Empty() && !imageData_->UsesTransparency()) {
        // A single opaque grey pixel, stretched over the rectangle, marks the whole unturned
        // picture as opaque.
        QImage opaque(1, 1, QImage::Format_Grayscale8);
        opaque.fill(255);
        DrawIntoAlphaMask(mask, LogBounds(), opaque, false, false);
    } else if (const TSafetyBitmap* composite = EnsureComposite()) {
        // Mask bit 1 (transparent) becomes 0, bit 0 becomes 255.
        if (compositeOpacity_.isNull())
            compositeOpacity_ = composite->Mask().convertToFormat(QImage::Format_Grayscale8);
        DrawIntoAlphaMask(mask, GetBounds(), compositeOpacity_, false, true);
    }
    if (!frame_->Empty() && alphaFrame_) {
        // The frame's grey levels limit the opacity, turned with the picture.
        if (frameOpacity_.isNull()) {
            QImage frame = frame_->Graphic()->ToImage().convertToFormat(QImage::Format_RGB32);
            if (Angle() % 360 != 0) {
                const TPictureEx& processed = imageData_->ProcessedPicture();
                const QSize size =
                    processed.Empty() ? frame.size() : QSize(processed.Width(), processed.Height());
                // The frame is turned into a layer sized from the processed picture (the frame's
                // own size when there is none) and the object's width and height. The corners that
                // uncovers are filled with white.
                const QSize s = RotatedLayerSize(size, {Width(), Height()});
                frame = Rotate(frame, Angle(), qRgb(255, 255, 255), s.width(), s.height());
            }
            frameOpacity_ = frame.convertToFormat(QImage::Format_Grayscale8);
        }
        DrawIntoAlphaMask(mask, GetBounds(), frameOpacity_, true, false);
    }
}

QSize TLOImage::NaturalSize() {
    const TPictureEx& p = imageData_->ProcessedPicture();
    // Off a site, the picture's initial logical size is returned unchanged.
    const QSize logical = InitialImageSize({p.Width(), p.Height()});
    if (!IsOnSite()) return logical;
    // On a site, the picture's proportions are fitted into a square whose side is the object's
    // larger dimension. For a 100 × 60 object, that side is 100.
    const int side = std::max(Width(), Height());
    const TRect fit = FitAspectInside(logical.width(), logical.height(), TRect{0, 0, side, side});
    return {fit.Width(), fit.Height()};
}

void TLOImage::FitToPicture() {
    const QSize s = NaturalSize();
    const TRect r = LogBounds();
    // The top-left corner stays. Only the size follows the picture.
    SetLogBounds({r.Left, r.Top, r.Left + s.width(), r.Top + s.height()});
}

bool TLOImage::PasteFromClipboard(bool metafile) {
    if (metafile) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        std::unique_ptr<TMetafile> meta = data ? MetafileFromMimeData(*data) : nullptr;
        // Without clipboard data, or without a readable metafile in it, the paste fails and the
        // picture is unchanged.
        if (!meta) return false;
        TPictureEx picture;
        picture.SetGraphic(std::move(meta));
        SetPicture(&picture);
        return true;
    }
    const QImage image = QGuiApplication::clipboard()->image();
    // Pictures beyond what the picture readers accept are refused like unreadable ones.
    if (image.isNull() || std::int64_t(image.width()) * image.height() > codecs::kMaxPixels)
        return false;
    // Translucent pixels are laid over white, as a bitmap shows them.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    TPictureEx picture;
    picture.SetGraphic(std::make_unique<TSafetyBitmap>(std::move(opaque)));
    SetPicture(&picture);
    return true;
}

void TLOImage::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLOImage*>(&source);
    if (!other) return;
    imageData_->Assign(*other->imageData_);
    SetAngle(other->Angle());
    // The source is copied directly, without a setter and without a notice.
    imageSource_ = other->imageSource_;
    frame_->Assign(*other->frame_);
    SetAlphaFrame(other->alphaFrame_);
}

void TLOWizardImage::DeclareProperties(PropertyBuilder<TLOWizardImage>& p) {
    p.boolean("wizInputEnable", &TLOWizardImage::wizInputEnable,
              &TLOWizardImage::SetwizInputEnable);
    p.string("wizInputCaption", &TLOWizardImage::wizInputCaption,
             &TLOWizardImage::SetwizInputCaption);
}

void TLOWizardImage::AssignProperties(const TDrawObject& source) {
    TLOImage::AssignProperties(source);
    if (const auto* other = dynamic_cast<const TLOWizardImage*>(&source)) {
        // Both wizard fields are copied directly, without their setters.
        wizInputEnable_ = other->wizInputEnable_;
        wizInputCaption_ = other->wizInputCaption_;
    }
}
