/*
 * Registers designers that place handles on selected lines, rectangles, curves and text, and that
 * turn a drag on a handle into a ghost. The hit code picks the ghost: -2 creates a new object and
 * -1 moves it. Handle indices select the resize, end-point, rotate or bulge ghosts. CreatePivots
 * and BeginDrag must agree on these numbers: rectangle handles 0 to 7 with rotate 8, line ends 0
 * and 1, curve ends 10 and 11, and bulge 12.
 */
#include "drawing/GhostDesigners.h"

#include "drawing/CurveGhosts.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/GhostCursors.h"
#include "drawing/GhostPivots.h"
#include "drawing/LineGhosts.h"
#include "drawing/MoveGhost.h"
#include "drawing/RectGhost.h"
#include "drawing/RotateGhost.h"

#include <cstdlib>
#include <mutex>

namespace {

// This is null for a null object or for one whose site is not a TDrawSite.
TDrawSite* siteOf(TDrawObject* object) {
    return object ? dynamic_cast<TDrawSite*>(object->Site()) : nullptr;
}

void addGhost(std::unique_ptr<TGhost> ghost) {
    TGhostList::Instance().Add(std::move(ghost));
}

// A new object the creator put on the site hidden: the ghost takes it over.
std::unique_ptr<TDrawObject> takeNewObject(TDrawObject& object) {
    // Removing the object from its owner and unparenting it leave the returned unique_ptr as its
    // only owner.
    if (TComponent* owner = object.Owner()) owner->RemoveComponent(&object);
    object.SetParent(nullptr);
    return std::unique_ptr<TDrawObject>(&object);
}

// Indexed by handle number 0 to 7. The shapes mirror around the middle: index i and index 7 - i
// share a shape.
constexpr Qt::CursorShape kHandleCursors[8] = {
    Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,
    Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor};

void placeRectHandles(TDrawSite& site, TDrawObject* object) {
    // Callers check for IDOLogicalRect before calling, and l is used without a null test.
    auto* l = QueryFacet<IDOLogicalRect>(object);
    const auto* r = QueryFacet<IDORotate>(object);
    const TRect rect{l->Left(), l->Top(), l->Left() + l->Width(), l->Top() + l->Height()};
    const auto points = RectHandlePoints(rect, r ? r->Angle() : 0);
    for (int i = 0; i < 8; ++i) {
        // On rotatable objects, positions 2 and 5 carry rotate handles with hit code 8, so those
        // positions do not resize. Every other handle's hit code is its index.
        if (r && (i == 2 || i == 5))
            site.PlaceHandle(std::make_unique<TRotatePivot>(object, 8, kRotateCursor),
                             points[size_t(i)]);
        else
            site.PlaceHandle(std::make_unique<TLabelPivot>(object, i, kHandleCursors[i]),
                             points[size_t(i)]);
    }
}

}  // namespace

bool CurveIsFlat(TDrawObject* object) {
    auto* c = QueryFacet<IDOCurve>(object);
    if (!c) return false;
    const QPoint s = c->StartPoint(), e = c->EndPoint(), b = c->BulgePoint();
    const QPoint m{(s.x() + e.x()) / 2, (s.y() + e.y()) / 2};
    // The curve counts as flat when the bulge lies within one logical unit, per axis, of the
    // chord's midpoint. The midpoint is truncated by integer division. An object without IDOCurve
    // counts as not flat.
    return std::abs(b.x() - m.x()) <= 1 && std::abs(b.y() - m.y()) <= 1;
}

bool TLineGhostDesigner::CreatePivots(TDrawObject* object) {
    auto* l = QueryFacet<IDOLine>(object);
    TDrawSite* site = siteOf(object);
    if (!l || !site) return false;
    // Hit codes 0 and 1 match the range BeginDrag sends to TLineGhost.
    site->PlaceHandle(std::make_unique<TLabelPivot>(object, 0, Qt::SizeHorCursor), l->StartPoint());
    site->PlaceHandle(std::make_unique<TLabelPivot>(object, 1, Qt::SizeHorCursor), l->EndPoint());
    return true;
}

bool TLineGhostDesigner::BeginDrag(TDrawObject* object, int hitCode) {
    if (!QueryFacet<IDOLine>(object)) return false;
    switch (hitCode) {
        case -2:
            // The hidden new object leaves the site and is owned by the create ghost.
            addGhost(std::make_unique<TLineCreateGhost>(takeNewObject(*object)));
            return true;
        case -1:
            addGhost(std::make_unique<TMoveGhost>(*object));
            return true;
        case 0:
        case 1:
            addGhost(std::make_unique<TLineGhost>(*object, hitCode));
            return true;
        default:
            return false;
    }
}

bool TRectGhostDesigner::CreatePivots(TDrawObject* object) {
    TDrawSite* site = siteOf(object);
    if (!QueryFacet<IDOLogicalRect>(object) || !site) return false;
    placeRectHandles(*site, object);
    return true;
}

bool TRectGhostDesigner::BeginDrag(TDrawObject* object, int hitCode) {
    if (!QueryFacet<IDOLogicalRect>(object)) return false;
    if (hitCode == -2) {
        addGhost(std::make_unique<TRectCreateGhost>(takeNewObject(*object)));
    } else if (hitCode == -1) {
        addGhost(std::make_unique<TMoveGhost>(*object));
    } else if (hitCode >= 0 && hitCode <= 7) {
        addGhost(std::make_unique<TRectGhost>(*object, hitCode));
    } else if (hitCode == 8 && QueryFacet<IDORotate>(object)) {
        addGhost(std::make_unique<TRotateGhost>(*object));
    } else {
        return false;
    }
    return true;
}

bool TCurveGhostDesigner::CreatePivots(TDrawObject* object) {
    auto* c = QueryFacet<IDOCurve>(object);
    TDrawSite* site = siteOf(object);
    if (!c || !site) return false;
    site->PlaceHandle(std::make_unique<TLabelPivot>(object, 10, Qt::SizeHorCursor),
                      c->StartPoint());
    site->PlaceHandle(std::make_unique<TLabelPivot>(object, 11, Qt::SizeHorCursor), c->EndPoint());
    site->PlaceHandle(std::make_unique<TBulgePivot>(object, 12, Qt::SizeVerCursor),
                      c->BulgePoint());
    return true;
}

bool TCurveGhostDesigner::BeginDrag(TDrawObject* object, int hitCode) {
    if (!QueryFacet<IDOCurve>(object)) return false;
    if (hitCode == -2) {
        addGhost(std::make_unique<TCurveCreateGhost>(takeNewObject(*object)));
    } else if (hitCode == -1) {
        addGhost(std::make_unique<TMoveGhost>(*object));
    } else if (hitCode >= 10 && hitCode <= 12) {
        addGhost(std::make_unique<TCurveGhost>(*object, hitCode));
    } else {
        return false;
    }
    return true;
}

bool TTextGhostDesigner::CreatePivots(TDrawObject* object) {
    auto* l = QueryFacet<IDOLogicalRect>(object);
    TDrawSite* site = siteOf(object);
    if (!l || !site) return false;
    const bool bendable = QueryFacet<IDOCurve>(object) != nullptr;
    // A bent text gets no handles here and reports false.
    if (bendable && !CurveIsFlat(object)) return false;
    placeRectHandles(*site, object);
    if (bendable)
        site->PlaceHandle(std::make_unique<TBulgePivot>(object, 12, Qt::SizeVerCursor),
                          {l->Left() + l->Width() / 2, l->Top() + l->Height() / 2});
    return true;
}

void RegisterGhostDesigners() {
    static std::once_flag once;
    // call_once makes repeated or concurrent calls register each designer only once.
    std::call_once(once, [] {
        TDODesignerList& list = TDODesignerList::Instance();
        list.Register(std::make_shared<TLineGhostDesigner>());
        list.Register(std::make_shared<TRectGhostDesigner>());
        list.Register(std::make_shared<TCurveGhostDesigner>());
        list.Register(std::make_shared<TTextGhostDesigner>());
    });
}
