/*
 * Rescales a face's objects when the face they were laid out on changes size, and removes a
 * designed cover. ScaleObjectsToFace maps positions proportionally from `from` to `to`. Curved
 * texts move by their curve points. Other bounded objects keep their centre's relative place and
 * have their size scaled. Fonts then scale by one axis and auto-sized objects size themselves
 * again. RemoveCover empties the cover sheet's face and leaves a non-cover sheet selected when a
 * cover was current.
 */
#include "album/CoverScaling.h"

#include "album/SheetRoles.h"
#include "document/stream/Font.h"
#include "drawing/DrawObject.h"
#include "objects/LOText.h"
#include "objects/TextFacets.h"
#include "platform/IntMath.h"

namespace {

int scale(int v, int num, int den) {
    return platform::mulDiv(v, num, den);
}

}  // namespace

void ScaleObjectsToFace(const std::vector<TDrawObject*>& objects, const TRect& from,
                        const TRect& to) {
    const int tw = from.Width(), th = from.Height(), fw = to.Width(), fh = to.Height();
    // A face without width or height has nothing to scale from or to.
    if (tw <= 0 || th <= 0 || fw <= 0 || fh <= 0) return;
    // Equal sizes leave every object as it is, fonts included.
    if (tw == fw && th == fh) return;
    // Points scale about the origin per axis: from a face 1000 wide to one 500 wide, x 300 becomes
    // 150.
    const auto map = [&](QPoint p) { return QPoint(scale(p.x(), fw, tw), scale(p.y(), fh, th)); };
    for (TDrawObject* o : objects) {
        auto* text = dynamic_cast<TLOText*>(o);
        auto* curve = QueryFacet<IDOCurve>(o);
        // Only a text with a nonzero bulge moves by its curve points; any other object with
        // enclosing bounds is handled by its centre and size.
        if (text && curve && text->Bulge() != 0) {
            curve->BeginCurveEdit();
            curve->SetStartPoint(map(curve->StartPoint()));
            curve->SetEndPoint(map(curve->EndPoint()));
            curve->SetBulgePoint(map(curve->BulgePoint()));
            curve->EndCurveEdit();
        } else if (auto* e = QueryFacet<IDOEncloseBounds>(o)) {
            const TRect old = e->GetBounds();
            // The centre is summed in 64 bits so that Left + Right cannot overflow int.
            const QPoint centre = map({int((std::int64_t(old.Left) + old.Right) / 2),
                                       int((std::int64_t(old.Top) + old.Bottom) / 2)});
            e->SetEnclosingSize(scale(old.Width(), fw, tw), scale(old.Height(), fh, th));
            const TRect now = e->GetBounds();
            // Resizing can move the bounds, so the object is shifted until its new centre sits on
            // the mapped one.
            e->OffsetBy(centre.x() - int((std::int64_t(now.Left) + now.Right) / 2),
                        centre.y() - int((std::int64_t(now.Top) + now.Bottom) / 2));
        }
    }
    // Fonts follow the smaller of the two ratios: width ratio 0.5 with height ratio 0.8 gives
    // byHeight false and scales by width, and ratio 1.2 with 0.9 scales by height.
    const bool byHeight = double(fw) / tw >= double(fh) / th;
    for (TDrawObject* o : objects) {
        if (auto* f = QueryFacet<IDOFont>(o)) {
            TFont font;
            font.Assign(*f->Font());
            font.SetSize(byHeight ? scale(font.Size(), fh, th) : scale(font.Size(), fw, tw));
            f->SetFont(font);
        }
        // Turning AutoSize off and on again makes the object size itself for its scaled font.
        if (auto* a = QueryFacet<IDOAutoSize>(o); a && a->AutoSize()) {
            a->SetAutoSize(false);
            a->SetAutoSize(true);
        }
    }
}

void RemoveCover(TCoverContext& context, bool front) {
    const int c = context.CurrentSheet();
    context.SelectSheet(coverSheet(front));
    context.ClearFace(0);
    context.SetCoverDesigned(front, false);
    // When a cover was current, removing the front cover selects firstPageOrLastSheet(count), and
    // removing the back cover selects the last sheet.
    if (!isCover(c))
        context.SelectSheet(c);
    else
        context.SelectSheet(front ? firstPageOrLastSheet(context.SheetCount())
                                  : context.SheetCount() - 1);
}
