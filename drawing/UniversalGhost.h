#pragma once
// The ghost of one draw object: it edits a copy of the object while the mouse moves, shows
// the copy's outline and at the release writes the copy back into the object as one
// undoable step. Also the snap hook through which ghosts snap to the editor's grid and
// guides, and the mark an object carries while a ghost writes its result into it.

#include "drawing/DrawObjectRef.h"
#include "drawing/Ghost.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDrawObject;

// The snap offset of a logical point of a site per axis, kNoSnap on an axis that does not
// snap. Set by the editor window; without it nothing snaps.
using TSnapHook =
    std::function<QPoint(const TDrawSite& site, QPoint logical, Qt::KeyboardModifiers shift)>;
TSnapHook& GhostSnapHook();
// Alt, or Meta where the window manager takes Alt-drags, moves freely.
bool MovesFreely(Qt::KeyboardModifiers shift);

// True while a ghost writes its result back into `object`; objects skip their automatic
// reactions to their parts' changes then.
bool ReceivingGhostResult(const TDrawObject* object);

// Sets the mark for the life of the scope.
class TGhostResultMark {
public:
    explicit TGhostResultMark(const TDrawObject* object);
    ~TGhostResultMark();
    TGhostResultMark(const TGhostResultMark&) = delete;
    TGhostResultMark& operator=(const TGhostResultMark&) = delete;

private:
    const TDrawObject* previous_;
};

class TUniversalGhost : public TGhost {
public:
    // `caption` names the undo step; empty for creation ghosts, which assign only.
    TUniversalGhost(TDrawObject& object, int hitCode, QString caption);
    ~TUniversalGhost() override;

    TDrawObject* Object() const { return object_.Get(); }
    TDrawObject* Copy() const { return copy_.get(); }
    int HitCode() const { return hitCode_; }
    const QString& Caption() const { return caption_; }
    QPoint StartPoint() const { return start_; }

    void Start(QPoint logical) override;
    // The copy's outline.
    void Draw(TCanvas& canvas) override;
    void Apply(Qt::KeyboardModifiers shift) override;

protected:
    // P moved by the snap offsets that apply.
    QPoint SnapPoint(QPoint p, Qt::KeyboardModifiers shift) const;
    // Per axis the offset of smallest magnitude over the points (kNoSnap when none snaps).
    QPoint SnapOffset(const std::vector<QPoint>& points, Qt::KeyboardModifiers shift) const;
    // Writes the copy into the object; with a caption as one history step that is kept
    // only when the object reported a change.
    void ApplyCopy();
    // Moves the copy so that its enclosing centre lies at least 10 units inside the limit.
    void KeepCopyInside();
    // The copy becomes the object's state again.
    void ResetCopy();

    TDrawObjectRef<> object_;
    std::unique_ptr<TDrawObject> copy_;
    QPoint start_;
    int hitCode_;
    QString caption_;
};

// Turns `p` about `centre` by whole degrees clockwise (y down), rounding half away from zero.
QPoint TurnPoint(QPoint p, QPoint centre, int degrees);
// Floor modulo into 0..359.
int NormalAngle(int degrees);
