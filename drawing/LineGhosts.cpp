/*
 * Ghosts that drag one end of a line. Each move rebuilds the copy from the end points recorded at
 * Start, so only the dragged end follows the pointer. The create ghost owns a fresh line,
 * collapses it onto the press point and hands it to the site on Apply.
 */
#include "drawing/LineGhosts.h"

#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Messages.h"
#include "drawing/RectGhost.h"

#include <cstdlib>

TLineGhost::TLineGhost(TDrawObject& object, int hitCode)
    : TLineGhost(object, hitCode, msg::stepMoveResize()) {}

TLineGhost::TLineGhost(TDrawObject& object, int hitCode, QString caption)
    : TUniversalGhost(object, hitCode, std::move(caption)) {}

void TLineGhost::Start(QPoint logical) {
    TUniversalGhost::Start(logical);
    if (auto* l = QueryFacet<IDOLine>(Object())) {
        start0_ = l->StartPoint();
        end0_ = l->EndPoint();
    }
}

void TLineGhost::Move(Qt::KeyboardModifiers shift, QPoint delta) {
    auto* l = QueryFacet<IDOLine>(Copy());
    if (!l) return;
    const bool dragStart = HitCode() == 0;
    const QPoint other = dragStart ? end0_ : start0_;
    QPoint p = (dragStart ? start0_ : end0_) + delta;
    // Snapping happens only after real movement, so a plain click leaves the end where it was.
    // With Shift, start (0,0) and pointer (10,3) give (10,0), because the larger axis wins.
    if (!delta.isNull()) p = SnapPoint(p, shift);
    if (shift & Qt::ShiftModifier) {
        if (std::abs(p.x() - other.x()) >= std::abs(p.y() - other.y()))
            p.setY(other.y());
        else
            p.setX(other.x());
    }
    if (dragStart) {
        l->SetStart(p);
        l->SetEnd(end0_);
    } else {
        l->SetStart(start0_);
        l->SetEnd(p);
    }
}

TLineCreateGhost::TLineCreateGhost(std::unique_ptr<TDrawObject> object)
    : TLineGhost(*object, 1, QString()), owned_(std::move(object)) {}

TLineCreateGhost::~TLineCreateGhost() {
    copy_.reset();
}

void TLineCreateGhost::Start(QPoint logical) {
    // Both ends are set before ResetCopy and the base Start, so the copy, start0_ and end0_ all
    // begin as the zero-length line.
    if (Site) Site->SelectAll(false);
    const QPoint p = SnapPoint(logical, {});
    if (auto* l = QueryFacet<IDOLine>(owned_.get())) {
        l->SetStart(p);
        l->SetEnd(p);
    }
    ResetCopy();
    TLineGhost::Start(logical);
}

void TLineCreateGhost::Apply(Qt::KeyboardModifiers) {
    if (!owned_ || !Site) return;
    ApplyCopy();
    PlaceCreatedObject(*Site, std::move(owned_));
}
