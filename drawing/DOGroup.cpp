/*
 * Implements the group draw object, whose children are its owned components. Painting, hit
 * testing, bounds, moving and resizing all walk Children() in ownership order and forward to each
 * child. Adding or reassigning children copies the source objects through CloneDrawObject with the
 * group as owner. Moves, resizes and added children end in childrenChanged, which reports the
 * change, repaints and has the site recompute the group's control rectangle. Ungroup copies the
 * children back onto the site, and the streaming overrides make the children the stream children
 * while SetParentComponent limits how deeply groups read from a stream may nest.
 */
#include "drawing/DOGroup.h"

#include "document/stream/ClassRegistry.h"
#include "document/stream/StreamErrors.h"
#include "drawing/ActionList.h"
#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "drawing/ObjectSetUtils.h"

#include <algorithm>

VELLUMO_DEFINE_PERSISTENT(TDOGroup)

namespace {

// GetBounds folds the child bounds through this; the empty group is handled there before any
// union.
TRect unite(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// False when no class of that name is registered, so an unregistered name never excludes an
// object.
bool isOfClass(const TDrawObject& object, const char* name) {
    const PersistentClass* cls = LookupClass(QString::fromLatin1(name));
    return cls && object.ClassType().inheritsFrom(*cls);
}

}  // namespace

// Rejected when the layer group is the design group or the class is, or derives from, either named
// class.
bool CanBeGrouped(const TDrawObject& object) {
    return object.LayerGroup() != kDesignLayerGroup && !isOfClass(object, "TLOAlbumPhoto") &&
           !isOfClass(object, "TLOBackImage");
}

TDOGroup::TDOGroup(TComponent* owner) : TLabelObject(owner) {}

// Components that are not draw objects are skipped. A fresh vector is built on each call, so a
// caller that deletes children walks a snapshot, not the shrinking component list.
std::vector<TDrawObject*> TDOGroup::Children() const {
    std::vector<TDrawObject*> children;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(Components(i))) children.push_back(o);
    return children;
}

// The group's control rectangle derives from the union of its children's bounds, so the site must
// recompute it after any child moves, scales or is added.
void TDOGroup::childrenChanged() {
    Changed();
    Invalidate();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

void TDOGroup::AddChildren(const TDOList& list) {
    // Walked from the last entry to the first; AssignProperties reverses its list before calling
    // here, cancelling this reversal.
    for (int i = list.Count() - 1; i >= 0; --i) {
        std::unique_ptr<TDrawObject> clone = CloneDrawObject(*list[i], this);
        // A failed copy is skipped and the remaining entries are still added.
        if (!clone) continue;
        // Copies join the group unselected, whatever the source's state.
        clone->SetSelected(false);
        clone.release();  // owned by the group as its component
    }
    childrenChanged();
}

void TDOGroup::freeChildren() {
    for (TDrawObject* child : Children()) delete child;  // each leaves the group
}

void TDOGroup::Ungroup() {
    auto* site = dynamic_cast<TDrawSite*>(Parent());
    if (!site) return;
    for (TDrawObject* child : Children()) {
        std::unique_ptr<TDrawObject> clone = CloneDrawObject(*child, site);
        if (!clone) continue;
        TDrawObject* o = clone.release();  // owned by the site as its component
        o->SetSelected(true);
        site->AddObject(*o);
        TActionList::Instance().Add(std::make_unique<TDOAddAction>(*o));
    }
}

void TDOGroup::Paint() {
    TCanvas& canvas = Canvas();
    for (TDrawObject* child : Children()) child->PaintTo(canvas);
}

// Children are tested bottom first and the first nonzero code wins, so where children overlap the
// lowest one answers.
int TDOGroup::HitTest(QPoint logical) {
    for (TDrawObject* child : Children())
        if (const int hit = child->HitTest(logical); hit != 0) return hit;
    return 0;
}

TRect TDOGroup::GetBounds() const {
    const std::vector<TDrawObject*> children = Children();
    // An empty group reports a default rectangle.
    if (children.empty()) return {};
    TRect bounds = children.front()->GetBounds();
    for (size_t i = 1; i < children.size(); ++i) bounds = unite(bounds, children[i]->GetBounds());
    return bounds;
}

void* TDOGroup::QueryFacet(const QUuid& id) {
    if (id == IDOEncloseBounds::FacetId()) return static_cast<IDOEncloseBounds*>(this);
    if (id == IDOLogicalRect::FacetId()) return static_cast<IDOLogicalRect*>(this);
    if (id == IDOPaint::FacetId()) return static_cast<IDOPaint*>(this);
    return TLabelObject::QueryFacet(id);
}

void TDOGroup::OffsetBy(int dx, int dy) {
    for (TDrawObject* child : Children())
        if (auto* e = ::QueryFacet<IDOEncloseBounds>(child)) e->OffsetBy(dx, dy);
    childrenChanged();
}

void TDOGroup::SetEnclosingSize(int width, int height) {
    const TRect old = GetBounds();
    // The top-left corner stays; e.g. old bounds (10,10)-(110,60) with width 200 and height 50
    // give (10,10)-(210,60), and every child is scaled from the old to the new rectangle.
    const TRect now{old.Left, old.Top, old.Left + width, old.Top + height};
    TDOList list;
    for (TDrawObject* child : Children()) list.Add(child);
    ScaleObjects(list, old, now);
    childrenChanged();
}

void TDOGroup::DrawOutline(TCanvas& canvas) {
    for (TDrawObject* child : Children())
        if (auto* p = ::QueryFacet<IDOPaint>(child)) p->DrawOutline(canvas);
}

void TDOGroup::EnumStreamChildren(const std::function<void(TComponent&)>& proc) {
    for (TDrawObject* child : Children()) proc(*child);
}

void TDOGroup::SetParentComponent(TComponent* parent) {
    if (const auto* outer = dynamic_cast<const TDOGroup*>(parent)) {
        // Only a group parent counts: its nesting plus one. Reading a 33rd level gives 33 > 32,
        // and the read fails as an invalid format.
        nesting_ = outer->nesting_ + 1;
        if (nesting_ > kMaxNesting) throwInvalidFormat(0);
        return;  // a child of a group has no parent control
    }
    TLabelObject::SetParentComponent(parent);
}

void TDOGroup::AssignProperties(const TDrawObject& source) {
    TLabelObject::AssignProperties(source);
    const auto* other = dynamic_cast<const TDOGroup*>(&source);
    // A source that is not a group, or the group itself, only copies the inherited properties and
    // leaves the children alone.
    if (!other || other == this) return;
    // The old children go first, so afterwards the group holds exactly the copies of the source's
    // children.
    freeChildren();
    TDOList list;
    for (TDrawObject* child : other->Children()) list.Add(child);
    list.Reverse();
    AddChildren(list);
}
