/*
 * Shared mechanics of edit ghosts: a ghost clones its object, subclasses change the clone while
 * the mouse moves, and ApplyCopy writes the clone back, recording an undo step when a caption is
 * set. Snapping goes through the process-wide hook. A file-level pointer marks the object
 * receiving a ghost's result; TGhostResultMark sets and restores it in stack order.
 */
#include "drawing/UniversalGhost.h"

#include "drawing/ActionList.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Grid.h"
#include "drawing/Transformer.h"

#include <cstdlib>

namespace {

const TDrawObject* receiving = nullptr;

// Picks the offset of smaller magnitude, treating kNoSnap as none; a tie keeps the first argument.
int smaller(int a, int b) {
    if (a == kNoSnap) return b;
    if (b == kNoSnap) return a;
    return std::llabs(b) < std::llabs(a) ? b : a;
}

}  // namespace

TSnapHook& GhostSnapHook() {
    static TSnapHook hook;
    return hook;
}

bool MovesFreely(Qt::KeyboardModifiers shift) {
    return shift & (Qt::AltModifier | Qt::MetaModifier);
}

bool ReceivingGhostResult(const TDrawObject* object) {
    return object && object == receiving;
}

// Saving the previous mark lets marks nest: each destructor restores the outer object.
TGhostResultMark::TGhostResultMark(const TDrawObject* object) : previous_(receiving) {
    receiving = object;
}

TGhostResultMark::~TGhostResultMark() {
    receiving = previous_;
}

QPoint TurnPoint(QPoint p, QPoint centre, int degrees) {
    if (degrees % 360 == 0) return p;
    TRotator r;
    r.SetCenter(centre);
    r.SetAngle(degrees);
    r.TransformPoint(p);
    return p;
}

int NormalAngle(int degrees) {
    // Example: in C++ -30 % 360 is -30, so -30 becomes 330; 725 becomes 5.
    const int m = degrees % 360;
    return m < 0 ? m + 360 : m;
}

TUniversalGhost::TUniversalGhost(TDrawObject& object, int hitCode, QString caption)
    : object_(&object),
      copy_(CloneDrawObject(object)),
      hitCode_(hitCode),
      caption_(std::move(caption)) {}

TUniversalGhost::~TUniversalGhost() = default;

void TUniversalGhost::Start(QPoint logical) {
    start_ = logical;
}

void TUniversalGhost::Draw(TCanvas& canvas) {
    if (auto* p = QueryFacet<IDOPaint>(copy_.get())) p->DrawOutline(canvas);
}

QPoint TUniversalGhost::SnapPoint(QPoint p, Qt::KeyboardModifiers shift) const {
    const QPoint off = SnapOffset({p}, shift);
    return {off.x() == kNoSnap ? p.x() : p.x() + off.x(),
            off.y() == kNoSnap ? p.y() : p.y() + off.y()};
}

QPoint TUniversalGhost::SnapOffset(const std::vector<QPoint>& points,
                                   Qt::KeyboardModifiers shift) const {
    QPoint best{kNoSnap, kNoSnap};
    const TSnapHook& hook = GhostSnapHook();
    // With no hook, no site or Alt/Meta held, both axes report kNoSnap and points stay put.
    if (!hook || !Site || MovesFreely(shift)) return best;
    for (const QPoint& p : points) {
        const QPoint o = hook(*Site, p, shift);
        // Each axis is chosen separately, so x and y may come from different points.
        best = {smaller(best.x(), o.x()), smaller(best.y(), o.y())};
    }
    return best;
}

void TUniversalGhost::ResetCopy() {
    if (TDrawObject* o = object_.Get(); o && copy_) copy_->Assign(*o);
}

void TUniversalGhost::KeepCopyInside() {
    auto* e = QueryFacet<IDOEncloseBounds>(copy_.get());
    if (!e) return;
    const TRect b = e->GetBounds();
    // Example: a limit of 0,0..100,100 gives 10,10..90,90; a copy centred at 95,50 moves by -5 in
    // x.
    const TRect in{LimitRect.Left + 10, LimitRect.Top + 10, LimitRect.Right - 10,
                   LimitRect.Bottom - 10};
    // A limit narrower than 20 units leaves the copy where it is.
    if (in.Left > in.Right || in.Top > in.Bottom) return;
    const int cx = b.Left + b.Width() / 2, cy = b.Top + b.Height() / 2;
    const int dx = cx < in.Left ? in.Left - cx : cx > in.Right ? in.Right - cx : 0;
    const int dy = cy < in.Top ? in.Top - cy : cy > in.Bottom ? in.Bottom - cy : 0;
    if (dx || dy) e->OffsetBy(dx, dy);
}

void TUniversalGhost::ApplyCopy() {
    TDrawObject* o = object_.Get();
    if (!o || !copy_) return;
    if (caption_.isEmpty()) {
        o->Assign(*copy_);
        return;
    }
    // Built before the assignment so it holds the state before the change; the mark covers only
    // the Assign.
    auto record = std::make_unique<TDOChangeAction>(*o);
    record->SetCaption(caption_);
    {
        const TGhostResultMark mark(o);
        o->Assign(*copy_);
    }
    TDOChangeAction::Commit(std::move(record));
}

void TUniversalGhost::Apply(Qt::KeyboardModifiers) {
    ApplyCopy();
}
