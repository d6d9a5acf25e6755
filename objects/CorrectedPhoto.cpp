/*
 * Renders a processed copy of a picture. CopyPictureAdjustments copies the clip, blur, light,
 * monotone and transparent-colour settings from one image-data object to another.
 * BuildCorrectedPhoto loads the picture into a fresh work object and applies a holder's settings.
 * It then renders the result, with an auto-adjust filter only when method is not 0.
 */
#include "objects/CorrectedPhoto.h"

#include "imaging/filters/GREFilters.h"
#include "objects/PhotoImageData.h"

void CopyPictureAdjustments(const TImageData& from, TImageData& to) {
    to.ClipFilter()->Assign(*from.ClipFilter());
    to.BlurFilter()->Assign(*from.BlurFilter());
    to.LightFilter()->Assign(*from.LightFilter());
    to.MonotoneFilter()->Assign(*from.MonotoneFilter());
    to.SetTransparentColor(from.TransparentColor());
}

void BuildCorrectedPhoto(const TPictureEx& picture, const TImageData* holder, int method,
                         TPictureEx& result) {
    // The result is cleared first, so an empty picture leaves an empty result.
    result.Clear();
    if (picture.Empty()) return;
    TPhotoImageData work;
    work.SetPicture(&picture);  // the clip becomes the whole picture first
    if (holder) {
        CopyPictureAdjustments(*holder, work);
        if (method == 2 || method == 3) work.ResetAdjustments();
    }
    TAutoAdjustFilter correction;
    correction.SetFilterNo(method);
    work.BuildProcessed(method != 0 ? &correction : nullptr, result);
}
