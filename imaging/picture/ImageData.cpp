/*
 * Holds a picture together with its clip, blur, light and monotone filters and a transparent
 * colour, and caches a processed picture. Listeners on the picture and on the filters drop the
 * cache and report a change whenever an input changes. ProcessedPicture rebuilds the cache on
 * demand through ApplyFilters. A picture change that alters both sides also resets the clip; the
 * reset and the picture change are broadcast as their own aspects within one update.
 */
#include "imaging/picture/ImageData.h"

#include "document/stream/PropertyBuilder.h"
#include "imaging/AspectFit.h"
#include "imaging/picture/JpegImage.h"
#include "imaging/picture/PictureLoader.h"
#include "imaging/picture/SafetyBitmap.h"

VELLUMO_DEFINE_PERSISTENT(TImageData)

const QUuid asClipReset("{4C0E3B52-8D6A-4F0B-9E15-2A7C61D0B901}");
const QUuid asPictureChanged("{4C0E3B52-8D6A-4F0B-9E15-2A7C61D0B902}");

TImageData::TImageData()
    : notify_(this),
      listener_([this](TPersistent*, const QUuid& aspect) { pictureNotified(aspect); }),
      filterListener_(
          [this](TPersistent* sender, const QUuid& aspect) { filterNotified(sender, aspect); }) {
    // The picture listener also handles size changes and JPEG decoding; the filter listener only
    // invalidates.
    picture_->Notify().AddListener(&listener_);
    for (TImageFilter* f :
         {static_cast<TImageFilter*>(clip_.get()), static_cast<TImageFilter*>(blur_.get()),
          static_cast<TImageFilter*>(light_.get()), static_cast<TImageFilter*>(monotone_.get())})
        f->Notify().AddListener(&filterListener_);
}

TImageData::~TImageData() {
    picture_->Notify().RemoveListener(&listener_);
}

void TImageData::DeclareProperties(PropertyBuilder<TImageData>& p) {
    p.persistent("Picture", &TImageData::Picture);
    p.persistent("ClipFilter", &TImageData::ClipFilter);
    p.persistent("BlurFilter", &TImageData::BlurFilter);
    p.persistent("LightFilter", &TImageData::LightFilter);
    p.persistent("MonotoneFilter", &TImageData::MonotoneFilter);
    p.color("TransparentColor", &TImageData::TransparentColor, &TImageData::SetTransparentColor)
        .defaultValue(clNone);
}

void TImageData::pictureNotified(const QUuid& aspect) {
    if (aspect != asChanged) return;
    TUpdateBracket update(notify_);  // a clip reset and the picture: one change
    const QSize size(picture_->Width(), picture_->Height());
    // Changing one side only keeps the clip; changing both resets it.
    if (size.width() != lastSize_.width() && size.height() != lastSize_.height()) {
        ResetClip();
        notify_.Broadcast(this, asClipReset);
    }
    // The size is stored after the comparison, so the next change is compared against this one.
    lastSize_ = size;
    if (picture_->IsJpeg() && DecodesJpegOnChange()) {
        // Decoding is not a change of the picture.
        static_cast<TSafetyJPEGImage*>(picture_->Graphic())->Decode();
    }
    notify_.Broadcast(this, asPictureChanged);
    // The cache is dropped after the broadcasts and before Changed, so listeners of the change
    // rebuild from the new picture.
    dropProcessed();
    notify_.Changed();
}

void TImageData::filterNotified(TPersistent* sender, const QUuid& aspect) {
    if (aspect != asChanged) return;
    // An emptied clip means the whole picture.
    if (sender == clip_.get() && clip_->ClipRect().IsEmpty() && !picture_->Empty()) {
        ResetClip();
        return;  // the reset reports the change
    }
    dropProcessed();
    notify_.Changed();
}

void TImageData::ResetClip(int frameWidth, int frameHeight) {
    const TRect whole{0, 0, picture_->Width(), picture_->Height()};
    // A zero frame side or an empty picture gives the whole picture. Otherwise FitAspectInside
    // fits a rectangle of the frame's proportions inside it.
    if (frameWidth == 0 || frameHeight == 0 || picture_->Empty())
        clip_->SetClipRect(whole);
    else
        clip_->SetClipRect(FitAspectInside(frameWidth, frameHeight, whole));
}

void TImageData::dropProcessed() {
    if (processed_->Graphic()) processed_->Clear();
}

void TImageData::SetTransparentColor(TColor colour) {
    if (colour == transparentColor_) return;
    transparentColor_ = colour;
    dropProcessed();
    notify_.Changed();
}

void TImageData::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TImageData*>(&source);
    // Any other persistent kind goes to the base class; assigning an object to itself does
    // nothing.
    if (!other) return TPersistent::Assign(source);
    if (other == this) return;
    // The bracket gathers the notifications from every step into the one Changed at the end.
    TUpdateBracket update(notify_);
    picture_->Assign(*other->picture_);
    clip_->Assign(*other->clip_);
    blur_->Assign(*other->blur_);
    light_->Assign(*other->light_);
    monotone_->Assign(*other->monotone_);
    // SetTransparentColor drops the cache only when the colour differs.
    SetTransparentColor(other->transparentColor_);
    // The cache is copied last, after the steps above that may drop it.
    processed_->Assign(*other->processed_);
    notify_.Changed();
}

const TPictureEx& TImageData::ProcessedPicture() {
    // With nothing to process, the cache is emptied and returned empty.
    if (picture_->Empty()) {
        dropProcessed();
        return *processed_;
    }
    // A non-empty cache is returned until something drops it.
    if (!processed_->Empty()) return *processed_;

    TPictureEx work;
    // The filters work on a copy, so picture_ itself is not altered here.
    work.Assign(*picture_);
    // The clip always applies here.
    ApplyFilters(work, TRect(), true, 0, *processed_);
    return *processed_;
}

void TImageData::ApplyFilters(TPictureEx& work, TRect rect, bool clip, int limit,
                              TPictureEx& result) {
    // The order is: clip, reduce to the limit, take the transparency mask, then apply blur,
    // monotone and light.
    if (clip) {
        // Filled with the transparent colour where transparency is on.
        clip_->FillColor = UsesTransparency() ? transparentColor_ : clWhite;
        clip_->TransparentFill = UsesTransparency();
        TPictureEx clipped;
        clip_->Apply(work, clipped, rect);
        work.Assign(clipped);
    }
    ReduceToLimit(work, limit);
    QImage mask;
    if (UsesTransparency()) {
        // The transparent colour needs pixels of a bitmap: other kinds become 24-bit ones.
        if (!work.IsBitmap()) {
            auto bitmap = std::make_unique<TSafetyBitmap>();
            bitmap->AssignFrom(*work.Graphic());
            work.SetGraphic(std::move(bitmap));
        }
        TSafetyBitmap& bitmap = work.Bitmap();
        bitmap.SetTransparentColor(transparentColor_);
        bitmap.SetTransparent(true);
        // The mask is taken before the colour filters, which could move pixels on to or off the
        // transparent colour.
        mask = bitmap.Mask();
    }
    for (TImageFilter* f :
         {static_cast<TImageFilter*>(blur_.get()), static_cast<TImageFilter*>(monotone_.get()),
          static_cast<TImageFilter*>(light_.get())}) {
        // Filters that would change nothing, or that cannot handle this graphic, are skipped.
        if (!f->IsEffective() || !f->CanApply(work)) continue;
        TPictureEx filtered;
        f->Apply(work, filtered, rect);
        work.Assign(filtered);
    }
    result.Assign(work);
    if (!mask.isNull()) {
        // The mask taken before any colour filter stays the mask afterwards.
        TSafetyBitmap& bitmap = result.Bitmap();
        bitmap.SetTransparentColor(transparentColor_);
        bitmap.SetTransparent(true);
        bitmap.InstallMask(mask);
    }
}

void TImageData::ResetAdjustments() {
    // The clip and the transparent colour are left as they are.
    blur_->SetBlurCount(0);
    light_->SetBrightness(0);
    light_->SetContrast(0);
    monotone_->SetRefColor(clNone);
}
