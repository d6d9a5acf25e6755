/*
 * Holds, for each picture of the callback list, a bit set of the normalisation methods 0 to 3 it
 * can take and the method chosen for it. The constructor builds both. Choose and ChooseAll then
 * change the choices, and ask through Ask before methods 2 or 3 replace a picture's blur, light or
 * monotone adjustments. Apply hands each choice back to the list, in list order.
 */
#include "imaging/filters/AutoImgNorm.h"

#include "imaging/Messages.h"
#include "imaging/PhasedProgress.h"
#include "imaging/filters/GREFilters.h"
#include "imaging/picture/ImageData.h"

TAutoImgNormModel::TAutoImgNormModel(TImgNormalizeCallBackClass& list) : list_(list) {
    TAutoAdjustFilter kinds;
    // A negative Count() is treated as an empty list.
    const int n = std::max(0, list.Count());
    for (int i = 0; i < n; ++i) {
        const TPictureEx* picture = list.SourcePicture(i);
        // Bit 0 is always set, so method 0 stays offered even without a source picture.
        unsigned bits = 1u;
        if (picture) {
            if (kinds.Normalize().CanApply(*picture)) bits |= 1u << 1;
            if (kinds.Exif().CanApply(*picture)) bits |= 1u << 2;
            if (kinds.Kvr().CanApply(*picture)) bits |= 1u << 3;
        }
        offered_.push_back(bits);
        const int current = list.CurrentMethod(i);
        // A current method outside 0..3, or one not offered, starts as 0; e.g. current 2 with bits
        // 0b0011 gives 0.
        chosen_.push_back(current >= 0 && current <= 3 && (bits >> current & 1u) ? current : 0);
    }
}

bool TAutoImgNormModel::IsOffered(int index, int method) const {
    // The index must lie within 0..Count()-1, since it indexes offered_ directly.
    return method >= 0 && method <= 3 && (offered_[size_t(index)] >> method & 1u);
}

bool TAutoImgNormModel::IsAdjusted(int index) const {
    const TImageData* holder = list_.PictureHolder(index);
    return holder && (holder->BlurFilter()->IsEffective() || holder->LightFilter()->IsEffective() ||
                      holder->MonotoneFilter()->IsEffective());
}

bool TAutoImgNormModel::Choose(int index, int method) {
    // Returns true only when the choice actually changes.
    if (!IsOffered(index, method) || chosen_[size_t(index)] == method) return false;
    // Without an Ask set, choosing 2 or 3 for an adjusted picture is refused.
    if ((method == 2 || method == 3) && IsAdjusted(index) &&
        !(Ask && Ask(msg::adjustedPhotoQuestion(method == 3))))
        return false;
    chosen_[size_t(index)] = method;
    return true;
}

void TAutoImgNormModel::ChooseAll(int method) {
    int answer = -1;  // asked at most once per run
    for (int i = 0; i < Count(); ++i) {
        if (!IsOffered(i, method)) continue;
        if ((method == 2 || method == 3) && IsAdjusted(i)) {
            // One answer covers every later adjusted picture in this call; without Ask the answer
            // is 0, so those pictures keep their earlier choice.
            if (answer < 0) answer = Ask && Ask(msg::adjustedPhotosQuestion(method == 3)) ? 1 : 0;
            if (answer == 0) continue;
        }
        chosen_[size_t(i)] = method;
    }
}

void TAutoImgNormModel::Apply(TPhasedProgressBase* progress) {
    PhaseGuard phase(progress, Count());
    for (int i = 0; i < Count(); ++i) {
        phase.step();
        const int method = chosen_[size_t(i)];
        if (method == 2 || method == 3) {
            // The adjustments that Choose and ChooseAll asked about are reset before methods 2 and
            // 3 are applied.
            if (TImageData* holder = list_.PictureHolder(i)) holder->ResetAdjustments();
        }
        list_.ApplyMethod(i, method);
    }
}
