#include "objects/PhotoImageData.h"

#include "document/stream/PropertyBuilder.h"
#include "imaging/filters/GREFilters.h"
#include "imaging/picture/PictureLoader.h"
#include "objects/AlbumPhotoShared.h"

VELLUMO_DEFINE_PERSISTENT(TPhotoImageData)

int TPhotoImageData::Limit() const {
    const TAlbumPhotoShared& shared = AlbumPhotoShared();
    return printRendering_ ? shared.printLimit : shared.displayLimit;
}

void TPhotoImageData::BuildProcessed(TAutoAdjustFilter* normalize, TPictureEx& result) {
    const TPictureEx& source = *Picture();
    const int limit = Limit();
    // The crop has work to do, or a transparent bitmap must be made from another graphic.
    const bool needsClip =
        ClipFilter()->IsEffectiveFor(source) || (UsesTransparency() && !source.IsBitmap());
    TPictureEx work;
    TRect rect;
    if (!normalize || !normalize->CanApply(source)) {
        work.Assign(source);
    } else if (needsClip || normalize->FilterNo() != 1) {
        normalize->Apply(source, work, rect);
    } else {
        // The own normalisation works on the reduced photo: far cheaper, same look.
        TPictureEx reduced;
        reduced.Assign(source);
        ReduceToLimit(reduced, limit);
        normalize->Apply(reduced, work, rect);
    }
    ApplyFilters(work, rect, needsClip, limit, result);
}
