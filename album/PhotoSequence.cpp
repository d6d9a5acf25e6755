/*
 * Orders a face's album photo frames for reading and shifts photos through that order across the
 * album's sheets, all through TPhotoSequenceContext. FramesInReadingOrder is computed once per
 * shown page and walked with nextIn. Insert and delete carry one photo in a spare TLOAlbumPhoto
 * from frame to frame and page to page. A scope guard with TSheetKeeper returns to the starting
 * sheet on every exit, including raised errors.
 */
#include "album/PhotoSequence.h"

#include "album/Messages.h"
#include "album/SheetRoles.h"
#include "drawing/DrawObject.h"
#include "objects/AlbumPhoto.h"
#include "platform/Format.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

QPoint centre(const TRect& r) {
    // The sums are taken in 64 bits so that large coordinates cannot overflow; Left 10 and Right
    // 30 give x 20.
    return {int((std::int64_t(r.Left) + r.Right) / 2), int((std::int64_t(r.Top) + r.Bottom) / 2)};
}

TRect frameRect(const TLOAlbumPhoto& p) {
    return p.LogBounds();
}

std::vector<TLOAlbumPhoto*> framesOf(const std::vector<TDrawObject*>& objects) {
    std::vector<TLOAlbumPhoto*> frames;
    for (TDrawObject* o : objects)
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o)) frames.push_back(p);
    return frames;
}

TLOAlbumPhoto* firstSelectedFrame(const std::vector<TDrawObject*>& objects) {
    for (TLOAlbumPhoto* p : framesOf(objects))
        if (p->Selected()) return p;
    return nullptr;
}

// Restores the sheet that was current when an operation began, errors included.
class TSheetKeeper {
public:
    explicit TSheetKeeper(TPhotoSequenceContext& context)
        : context_(context), start_(context.CurrentSheet()) {}
    int Start() const { return start_; }
    void Return() {
        // Navigates only when the operation left the starting sheet.
        if (context_.CurrentSheet() != start_) context_.GoToPage(start_);
    }

private:
    TPhotoSequenceContext& context_;
    int start_;
};

}  // namespace

namespace {

// What the reading rule looks at of a frame: its centre and its top edge.
struct TReadingKey {
    int X, Y, Top;
};

TReadingKey readingKey(const TRect& r) {
    const QPoint c = centre(r);
    return {c.x(), c.y(), r.Top};
}

bool comesBefore(const TReadingKey& a, const TReadingKey& b) {
    // In one column the higher centre comes first. If A is left of B, A comes first unless B's
    // centre is above A's top. If A is right of B, A comes first only when B's top is at or below
    // A's centre. For example, A (0,0,100,100) has centre (50,50) and top 0, and B
    // (200,20,300,120) has centre (250,70). B's centre 70 is not above 0, so A comes first, and B
    // does not come before A.
    if (a.X == b.X) return a.Y < b.Y;
    if (a.X < b.X) return b.Y >= a.Top;
    return b.Top >= a.Y;
}

}  // namespace

bool FrameComesBefore(const TRect& a, const TRect& b) {
    return comesBefore(readingKey(a), readingKey(b));
}

std::vector<TLOAlbumPhoto*> FramesInReadingOrder(const std::vector<TDrawObject*>& objects) {
    const std::vector<TLOAlbumPhoto*> frames = framesOf(objects);
    const size_t n = frames.size();
    std::vector<TReadingKey> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = readingKey(frameRect(*frames[i]));
    // For every frame, how many of the frames not yet placed come before it; placing a
    // frame lowers the counts of the frames it comes before.
    std::vector<int> before(n, 0);
    // The counts take every pair once, n·(n−1) tests.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (j != i && comesBefore(keys[j], keys[i])) ++before[i];
    std::vector<size_t> rest(n);  // frames not yet placed, in site order
    for (size_t i = 0; i < n; ++i) rest[i] = i;
    std::vector<TLOAlbumPhoto*> order;
    order.reserve(n);
    while (!rest.empty()) {
        // The frame with the fewest remaining frames before it: none where the rule is
        // consistent, so the rule's own first frame; then the higher centre, the left one,
        // site order.
        size_t best = 0;
        for (size_t k = 1; k < rest.size(); ++k) {
            const size_t i = rest[k], b = rest[best];
            // Comparisons are strict, so an earlier candidate keeps its place on a full tie; that
            // is the site order.
            if (before[i] < before[b] ||
                (before[i] == before[b] &&
                 (keys[i].Y < keys[b].Y || (keys[i].Y == keys[b].Y && keys[i].X < keys[b].X))))
                best = k;
        }
        const size_t placed = rest[best];
        // Erasing keeps the rest in site order, which the tie-break relies on.
        rest.erase(rest.begin() + std::ptrdiff_t(best));
        order.push_back(frames[placed]);
        // Only frames still waiting lose the placed frame from their counts.
        for (const size_t i : rest)
            if (comesBefore(keys[placed], keys[i])) --before[i];
    }
    return order;
}

namespace {

// NextFrame over frames already in reading order: the operations below order a page once
// and walk it while the site shows that page (moving content keeps every frame's place).
TLOAlbumPhoto* nextIn(const std::vector<TLOAlbumPhoto*>& order, const TLOAlbumPhoto* after,
                      bool emptyOnly) {
    auto it = order.begin();
    if (after) {
        it = std::find(order.begin(), order.end(), after);
        // A frame that is not in the order has no successor.
        if (it == order.end()) return nullptr;
        ++it;
    }
    for (; it != order.end(); ++it)
        if (!emptyOnly || (*it)->IsEmptyFrame()) return *it;
    return nullptr;
}

}  // namespace

TLOAlbumPhoto* NextFrame(const std::vector<TDrawObject*>& objects, const TLOAlbumPhoto* after,
                         bool emptyOnly) {
    return nextIn(FramesInReadingOrder(objects), after, emptyOnly);
}

bool HasPhotoFrames(const std::vector<TDrawObject*>& objects) {
    return !framesOf(objects).empty();
}

void CopyPhotoContent(TLOAlbumPhoto& target, const TLOAlbumPhoto& source) {
    // Copying a frame onto itself is skipped.
    if (&target == &source) return;
    const TRect rect = target.LogBounds();
    const bool selected = target.Selected(), movable = target.Movable();
    // Assign overwrites everything, so the rectangle and movability are saved first and restored
    // afterwards. Selection is set again only when it changed.
    target.Assign(source);
    target.SetLogBounds(rect);
    target.SetMovable(movable);
    if (target.Selected() != selected) target.SetSelected(selected);
}

void ExchangePhotoContent(TLOAlbumPhoto& a, TLOAlbumPhoto& b) {
    // Both frames keep their own rectangle, selection and movability; only contents swap.
    TLOAlbumPhoto temp;
    CopyPhotoContent(temp, b);
    CopyPhotoContent(b, a);
    CopyPhotoContent(a, temp);
}

TSequenceResult InsertPhotoSlot(TPhotoSequenceContext& context) {
    TLOAlbumPhoto* s = firstSelectedFrame(context.SiteObjects());
    if (!s) return TSequenceResult::NotStarted;
    // The keeper records the starting sheet, and the guard brings it back on every return or
    // raise.
    TSheetKeeper keeper(context);
    const auto back = qScopeGuard([&] { keeper.Return(); });

    // A new page is needed only when no empty frame follows the slot. Then the page limit
    // is checked before anything moves, so that a refused insertion loses no photo.
    if (!NextFrame(context.SiteObjects(), s, true)) {
        bool emptyLater = false;
        // Stored sheets after the current one are checked for an empty frame that would absorb the
        // shift.
        for (int j = context.CurrentSheet() + 1; j < context.SheetCount() && !emptyLater; ++j)
            emptyLater = context.HasStoredEmptyFrame(j);
        if (!emptyLater) {
            if (const std::optional<QString> refused = context.PageLimitMessage()) {
                context.ShowMessage(*refused);
                return TSequenceResult::PageLimit;
            }
        }
    }

    TLOAlbumPhoto carry;
    // The selected photo moves into carry and its frame loses its picture, opening the slot.
    CopyPhotoContent(carry, *s);
    s->PhotoImageObj()->Picture()->Clear();
    context.SetProgressRange(1, std::max(1, pageCountOf(context.SheetCount())));
    const TLOAlbumPhoto* last = s;
    std::vector<TLOAlbumPhoto*> order = FramesInReadingOrder(context.SiteObjects());
    for (;;) {
        // Each following frame swaps with carry until an empty frame takes it. With frames A
        // (photo 1, selected), B (photo 2) and C (empty): A is cleared, B gets 1 and carry gets 2,
        // then C gets 2.
        TLOAlbumPhoto* n = nextIn(order, last, false);
        if (n && n->IsEmptyFrame()) {
            CopyPhotoContent(*n, carry);
            context.MarkSiteChanged();
            return TSequenceResult::Done;
        }
        if (n) {
            ExchangePhotoContent(carry, *n);
            last = n;
        } else {
            // The face is marked changed so that GoToPage stores it before leaving.
            context.MarkSiteChanged();
            if (context.CurrentSheet() < context.SheetCount() - 1) {
                context.GoToPage(context.CurrentSheet() + 1);
            } else {
                // On the last sheet, the face is stored first so that CountStoredFrames sees the
                // current frames. The new page is laid out from the last sheet that has frames.
                context.StoreFace();
                int found = -1;
                for (int j = context.SheetCount() - 1; j >= 0 && found < 0; --j)
                    if (context.CountStoredFrames(j) > 0) found = j;
                // Without any page to copy the frames from, the photo has nowhere to go.
                if (found < 0) return TSequenceResult::NotStarted;
                if (const std::optional<QString> refused = context.PageLimitMessage()) {
                    context.ShowMessage(*refused);
                    return TSequenceResult::PageLimit;
                }
                context.AppendSheet();
                context.LayOutFromPage(found);
                context.MarkSiteChanged();
                // A page laid out without frames would be walked forever.
                if (!HasPhotoFrames(context.SiteObjects())) return TSequenceResult::NotStarted;
            }
            // The walk restarts at the first frame of the newly shown page.
            last = nullptr;
            order = FramesInReadingOrder(context.SiteObjects());
        }
        context.SetProgressPosition(pageOfSheet(context.CurrentSheet()));
    }
}

TSequenceResult DeletePhoto(TPhotoSequenceContext& context) {
    // The selected frame is removed by pulling each later photo one frame back: first within the
    // shown page, then from the following sheets.
    TLOAlbumPhoto* p = firstSelectedFrame(context.SiteObjects());
    if (!p) return TSequenceResult::NotStarted;
    TLOAlbumPhoto carry;
    carry.SetMovable(false);
    const std::vector<TLOAlbumPhoto*> order = FramesInReadingOrder(context.SiteObjects());
    // Each frame takes its successor's content, so the last frame is left holding a duplicate
    // until the sheet loop below. The selection is cleared from every frame written here.
    for (TLOAlbumPhoto* n = nextIn(order, p, false); n; n = nextIn(order, n, false)) {
        CopyPhotoContent(*p, *n);
        if (p->Selected()) p->SetSelected(false);
        p = n;
    }
    TSheetKeeper keeper(context);
    const auto back = qScopeGuard([&] { keeper.Return(); });
    const int c = keeper.Start();
    const int count = context.SheetCount();
    context.SetProgressRange(1, std::max(1, count - c));
    // Sheets are walked from the last back to the start. On each later sheet, every frame from
    // last to first swaps with carry, so its photos move one frame back and carry leaves holding
    // its first photo. For example, page A [2,3,3] and page B [4,5]: B becomes [5, empty] and
    // carry holds 4; then A's last frame takes 4, giving [2,3,4].
    for (int j = count - 1; j >= c; --j) {
        // The shown face is stored before another sheet is selected and shown.
        context.StoreFace();
        context.SelectSheet(j);
        context.SetProgressPosition(count - j);
        context.ShowSheet();
        const std::vector<TLOAlbumPhoto*> frames = FramesInReadingOrder(context.SiteObjects());
        // A sheet without frames is skipped, and carry passes on unchanged.
        if (frames.empty()) continue;
        // On the starting sheet only the duplicate last frame is replaced.
        if (j == c) {
            ExchangePhotoContent(carry, *frames.back());
            context.MarkSiteChanged();
        } else {
            for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
                ExchangePhotoContent(carry, **it);
                context.MarkSiteChanged();
            }
        }
    }
    return TSequenceResult::Done;
}

TSequenceResult FillEmptyFrames(TPhotoSequenceContext& context, int imageCount) {
    if (!HasPhotoFrames(context.SiteObjects())) {
        context.ShowMessage(msg::noPhotoFramesForFill());
        return TSequenceResult::NotStarted;
    }
    context.SetProgressRange(1, std::max(1, imageCount));
    std::vector<TLOAlbumPhoto*> order = FramesInReadingOrder(context.SiteObjects());
    // j advances only when a photo is placed; otherwise a page is added and the same image is
    // tried again.
    for (int j = 0; j < imageCount;) {
        // The counter shows image 3 of 10 as "3/10".
        context.SetCounterText(platform::format(QStringLiteral("%d/%d"), j + 1, imageCount));
        TLOAlbumPhoto* f = nextIn(order, nullptr, true);
        if (f) {
            TLoadedPhoto photo;
            // A load error raises and leaves the frames filled so far.
            context.LoadPhoto(j, photo);
            context.ShowPhoto(photo.Picture);
            // Stopping here leaves the loaded photo unplaced.
            if (context.StopRequested()) return TSequenceResult::Stopped;
            f->PhotoImageObj()->SetPicture(&photo.Picture);
            f->SetImageSource(photo.Source);
            f->SetPhotoDate(photo.Date);
            context.MarkSiteChanged();
            context.StepProgress();
            ++j;
        } else {
            if (const std::optional<QString> refused = context.PageLimitMessage()) {
                context.ShowMessage(*refused);
                return TSequenceResult::PageLimit;
            }
            // The added page is laid out from the current one and shown, so its frames are
            // re-ordered.
            context.AddPage();
            order = FramesInReadingOrder(context.SiteObjects());
            // A page added without an empty frame would be added again and again.
            if (!nextIn(order, nullptr, true)) {
                context.ShowMessage(msg::noPhotoFramesForFill());
                return TSequenceResult::NotStarted;
            }
        }
        if (context.StopRequested()) return TSequenceResult::Stopped;
    }
    return TSequenceResult::Done;
}

void FlipFollowingPages(TPhotoSequenceContext& context, int from) {
    const int current = context.CurrentSheet();
    // The guard restores the original sheet's selection on every exit.
    const auto back = qScopeGuard([&] { context.SelectSheet(current); });
    for (int k = from; k < context.SheetCount(); ++k) {
        context.SelectSheet(k);
        const TSequencePaper paper = context.LayoutPaper();
        // The loaded objects are owned here; SaveFace gets plain pointers that stay valid until
        // this iteration ends.
        std::vector<std::unique_ptr<TDrawObject>> objects = context.LoadFace(k);
        std::vector<TDrawObject*> raw;
        for (const auto& o : objects) {
            raw.push_back(o.get());
            auto* e = QueryFacet<IDOEncloseBounds>(o.get());
            // Objects without bounds are saved unmoved.
            if (!e) continue;
            const TRect b = e->GetBounds();
            // Mirrors each object across the paper, vertically when landscape and horizontally
            // otherwise. With Height 1000, Top 100 and Bottom 300, the offset 600 moves the object
            // to 700–900. Sums are taken in 64 bits.
            if (paper.Landscape)
                e->OffsetBy(0, int(std::int64_t(paper.Height) - b.Bottom - b.Top));
            else
                e->OffsetBy(int(std::int64_t(paper.Width) - b.Right - b.Left), 0);
        }
        context.SaveFace(k, raw);
    }
}
