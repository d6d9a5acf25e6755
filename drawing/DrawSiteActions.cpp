/*
 * Implements the drawing editor's commands and the clipboard state they read. TClipboardState
 * caches the clipboard's formats and re-reads them only after the clipboard has changed. The
 * TDrawSiteActionBase commands follow one path: UpdateTarget or ExecuteTarget calls MakeList to
 * gather the site's objects into list_ and check how many there are. ExecuteTarget then opens a
 * history group, calls ExecuteFirst once, and lets runOver call EachObject on each listed object,
 * wrapped in the undo record for ActionType. TDSOperation repeats this with handler callbacks, and
 * the grouping functions run it through two shared static operations.
 */
#include "drawing/DrawSiteActions.h"

#include "app/frame/AppFrame.h"
#include "document/stream/ClassRegistry.h"
#include "drawing/ActionList.h"
#include "drawing/DODesigner.h"
#include "drawing/DOGroup.h"
#include "drawing/DrawSite.h"
#include "drawing/Ghost.h"
#include "drawing/LabelObject.h"
#include "drawing/Messages.h"
#include "drawing/ObjectSetUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

// --- the clipboard's state ---

TClipboardState& TClipboardState::Instance() {
    // A single instance is created on the first call and shared by every command.
    static TClipboardState state;
    return state;
}

TClipboardState::TClipboardState() {
    // Only a QGuiApplication has a clipboard to watch. Each dataChanged signal only sets stale_;
    // the next query does the reading.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(app->clipboard(), &QClipboard::dataChanged, app,
                         [this] { stale_ = true; });
}

void TClipboardState::refresh() {
    // The clipboard is read lazily: repeated queries between clipboard changes reuse the cached
    // results, and reads_ counts the real reads.
    if (!stale_) return;
    stale_ = false;
    ++reads_;
    formats_.clear();
    // Everything is reset before reading, so a clipboard with no mime data reports no formats, no
    // text and no picture.
    text_ = picture_ = false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    formats_ = data->formats();
    text_ = data->hasText();
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    // A picture is either an image Qt already recognises or any format whose MIME type
    // QImageReader can decode.
    picture_ = data->hasImage() ||
               std::any_of(formats_.begin(), formats_.end(),
                           [&](const QString& f) { return readable.contains(f.toLatin1()); });
}

bool TClipboardState::HasFormat(const QString& format) {
    refresh();
    // formats_ holds MIME type strings, so the command's format name is first turned into its
    // clipboard MIME type.
    return formats_.contains(TDOList::ClipboardMimeType(format));
}

bool TClipboardState::HasText() {
    refresh();
    return text_;
}

bool TClipboardState::HasPicture() {
    refresh();
    return picture_;
}

bool DragInProgress(const TDrawSite& site) {
    // An interactive operation is running while the site holds the mouse or the ghost list is
    // active. Every command is disabled then.
    return site.Captured() || TGhostList::Instance().Active();
}

namespace {

bool deleteAllowed(TDSAUndoType type) {
    // A delete record handed to a disabled history is freed at once, object and all.
    return type != atDelete || TActionList::Instance().Enabled();
}

const PersistentClass* registeredClass(const QString& name) {
    // An empty name means there is no class filter. Otherwise the lookup can also return null for
    // an unregistered name, which also turns the filter off.
    return name.isEmpty() ? nullptr : LookupClass(name);
}

// Walks `list` bottom-most first, or topmost first with `fromFront`, making the records
// of `type` around `step`.
void runOver(const TDOList& list, bool fromFront, TDSAUndoType type, TDrawSite& site,
             const std::function<void(TDrawObject&)>& step) {
    const std::vector<TDrawObject*> items = list.Items();
    const int n = int(items.size());
    TActionList& history = TActionList::Instance();
    for (int k = 0; k < n; ++k) {
        // CollectObjects appends objects from the topmost down, so the last index is the
        // bottom-most. For example, with n = 3 and fromFront false, the items are visited at 2, 1,
        // 0.
        TDrawObject& o = *items[size_t(fromFront ? k : n - 1 - k)];
        switch (type) {
            // The delete record is made before the step, so it sees the object while it is still
            // in the site.
            case atDelete:
                history.Add(std::make_unique<TDODelAction>(o));
                step(o);
                break;
            case atAdd:
                // The add record is made after the step, once the object has been placed.
                step(o);
                history.Add(std::make_unique<TDOAddAction>(o));
                break;
            case atChange: {
                // The record takes its snapshot before the step and is committed to the history
                // afterwards.
                auto record = std::make_unique<TDOChangeAction>(o);
                step(o);
                TDOChangeAction::Commit(std::move(record), history);
                break;
            }
            case atLayer: {
                // A layer record captures the whole site, not just one object, because a layer
                // step moves the object's neighbours as well.
                auto record = std::make_unique<TDOLayerAction>(site);
                step(o);
                TDOLayerAction::Commit(std::move(record), history);
                break;
            }
            case atNone:
                step(o);
                break;
        }
    }
}

// Changed is called while the object is still parented to the site. Clearing the parent then takes
// it out of the site.
void removeFromSite(TDrawObject& object) {
    object.Changed();
    object.SetParent(nullptr);
}

}  // namespace

// --- the base ---

void TDrawSiteActionBase::collect(TDrawSite& target) {
    // The list is rebuilt from scratch on each call: either only the selected objects or all of
    // them, depending on SelectedOnly.
    list_.Clear();
    target.CollectObjects(list_, SelectedOnly);
    const PersistentClass* cls = registeredClass(TargetClassName);
    if (!cls) return;
    // Walks backwards, so Delete(i) never shifts an index that has not been visited yet.
    for (int i = list_.Count() - 1; i >= 0; --i) {
        if (list_[i]->ClassType().inheritsFrom(*cls)) continue;
        // With TargetClassOnly, a single object of another class empties the whole list, which
        // disables the command.
        if (TargetClassOnly) {
            list_.Clear();
            return;
        }
        list_.Delete(i);
    }
}

void TDrawSiteActionBase::filter(const std::function<bool(TDrawObject&)>& keep) {
    for (int i = list_.Count() - 1; i >= 0; --i)
        if (!keep(*list_[i])) list_.Delete(i);
}

bool TDrawSiteActionBase::countRule() const {
    // When only selected objects count and MultiSelect is off, exactly one is needed. For example,
    // two selected objects give false. In every other case, one or more objects will do.
    return SelectedOnly && !MultiSelect ? list_.Count() == 1 : list_.Count() >= 1;
}

void TDrawSiteActionBase::MakeList(TDrawSite& target) {
    collect(target);
}

bool TDrawSiteActionBase::CanApply(TDrawSite& target) {
    MakeList(target);
    return countRule();
}

void TDrawSiteActionBase::UpdateTarget(TDrawSite& target) {
    // The checks short-circuit, so the list is built only when no drag is running and the delete
    // rule passes. Every update rebuilds list_.
    Enabled = !DragInProgress(target) && deleteAllowed(ActionType) && CanApply(target);
}

void TDrawSiteActionBase::ExecuteTarget(TDrawSite& target) {
    // Everything is checked again and the list rebuilt, because the selection or the history may
    // have changed since the last update.
    if (DragInProgress(target) || !deleteAllowed(ActionType) || !CanApply(target)) return;
    // The group collects every record made below under ActionString until the function returns.
    THistoryGroup group(ActionString);
    ExecuteFirst(target);
    runOver(list_, FromFront, ActionType, target, [&](TDrawObject& o) { EachObject(target, o); });
}

// --- handler commands ---

void TDrawSiteAction::MakeList(TDrawSite& target) {
    // site_ is set before the list is built, so OnMakeList and the later handlers can reach the
    // site.
    site_ = &target;
    TDrawSiteActionBase::MakeList(target);
    if (OnMakeList) OnMakeList(this);
}

void TDrawSiteAction::ExecuteFirst(TDrawSite&) {
    if (OnExecuteFirst) OnExecuteFirst(this);
}

void TDrawSiteAction::EachObject(TDrawSite&, TDrawObject& object) {
    if (OnEachObject) OnEachObject(this, object);
}

void TDrawSiteAction::ExecuteTarget(TDrawSite& target) {
    // With neither handler set, the command does nothing at all, not even opening a history group.
    if (!OnExecuteFirst && !OnEachObject) return;
    site_ = &target;
    TDrawSiteActionBase::ExecuteTarget(target);
}

// --- the standard commands ---

TStandardEditDSA::TStandardEditDSA() {
    // The format name is written as a macro that ExpandText turns into the registered clipboard
    // format.
    SetClipboardFormat(QStringLiteral("$(AppName)"));
}

void TStandardEditDSA::SetClipboardFormat(const QString& format) {
    format_ = format;
    try {
        registered_ = ExpandText(format);
    } catch (const std::exception&) {
        registered_ = format;  // an unknown macro stays as written
    }
}

TDSABringToFront::TDSABringToFront() {
    // FromFront stays false, so objects are raised bottom-most first. The original topmost object
    // is raised last and ends on top, which keeps their relative order.
    ActionType = atLayer;
}
void TDSABringToFront::EachObject(TDrawSite&, TDrawObject& object) {
    object.BringToFrontInGroup();
}

TDSASendToBack::TDSASendToBack() {
    ActionType = atLayer;
    // Topmost first: each object is sent below the one before it, so the original bottom-most ends
    // lowest and their relative order is kept.
    FromFront = true;
}
void TDSASendToBack::EachObject(TDrawSite&, TDrawObject& object) {
    object.SendToBackInGroup();
}

TDSASelectAll::TDSASelectAll() {
    // Works on every object, not just the selection; the filter then keeps only the selectable
    // ones.
    SelectedOnly = false;
}
void TDSASelectAll::MakeList(TDrawSite& target) {
    collect(target);
    filter([](TDrawObject& o) { return o.Selectable(); });
}
void TDSASelectAll::EachObject(TDrawSite&, TDrawObject& object) {
    object.SetSelected(true);
}

TDSALock::TDSALock() {
    ActionType = atChange;
}
void TDSALock::MakeList(TDrawSite& target) {
    collect(target);
    // Keeps only objects whose Movable differs from lockTo_, so the command is disabled when there
    // is nothing to change. TDSAUnlock reuses this with lockTo_ true.
    filter([this](TDrawObject& o) { return o.Movable() != lockTo_; });
}
void TDSALock::EachObject(TDrawSite&, TDrawObject& object) {
    object.SetMovable(lockTo_);
}
TDSAUnlock::TDSAUnlock() {
    lockTo_ = true;
}

TDSADontPrint::TDSADontPrint() {
    ActionType = atChange;
    TargetClassName = QStringLiteral("TLabelObject");
}
void TDSADontPrint::MakeList(TDrawSite& target) {
    collect(target);
    filter([this](TDrawObject& o) {
        const auto* label = dynamic_cast<const TLabelObject*>(&o);
        // The class filter already keeps labels, but the cast also guards the call. Labels already
        // in the wanted state are dropped.
        return label && label->DontPrint() != dontPrint_;
    });
}
void TDSADontPrint::EachObject(TDrawSite&, TDrawObject& object) {
    if (auto* label = dynamic_cast<TLabelObject*>(&object)) label->SetDontPrint(dontPrint_);
}
TDSADoPrint::TDSADoPrint() {
    dontPrint_ = false;
}

TDSAVertText::TDSAVertText() {
    ActionType = atChange;
}
void TDSAVertText::MakeList(TDrawSite& target) {
    collect(target);
    filter([this](TDrawObject& o) {
        const IDOVertical* v = QueryFacet<IDOVertical>(&o);
        // Only objects that offer the IDOVertical facet and are not already in the wanted
        // direction stay in the list.
        return v && v->Vertical() != vertical_;
    });
}
void TDSAVertText::EachObject(TDrawSite&, TDrawObject& object) {
    if (auto* v = QueryFacet<IDOVertical>(&object)) v->SetVertical(vertical_);
}
TDSAHorzText::TDSAHorzText() {
    vertical_ = false;
}

TDSAEditProperty::TDSAEditProperty() {
    ActionType = atChange;
    TargetClassName = QStringLiteral("TLabelObject");
    // With MultiSelect off, countRule requires a single selected object when SelectedOnly is set,
    // so only one designer is opened.
    MultiSelect = false;
}
void TDSAEditProperty::EachObject(TDrawSite&, TDrawObject& object) {
    TDODesignerList::Instance().EditObject(&object);
}

TDSAOffsetAngle::TDSAOffsetAngle(int offset) : OffsetAngle(offset) {
    ActionType = atChange;
}
void TDSAOffsetAngle::MakeList(TDrawSite& target) {
    collect(target);
    filter([](TDrawObject& o) { return QueryFacet<IDORotate>(&o) != nullptr; });
}
void TDSAOffsetAngle::EachObject(TDrawSite&, TDrawObject& object) {
    // The angle wraps at 360. For example, 350 with an offset of 20 gives 370 % 360 = 10.
    if (auto* r = QueryFacet<IDORotate>(&object)) r->SetAngle((r->Angle() + OffsetAngle) % 360);
}

TDSAPhotoRotate::TDSAPhotoRotate(int angle) : PhotoAngle(angle) {
    ActionType = atChange;
    TargetClassName = QStringLiteral("TLOAlbumPhoto");
    // Any selected object that is not an album photo empties the list and disables the command.
    TargetClassOnly = true;
}
void TDSAPhotoRotate::MakeList(TDrawSite& target) {
    collect(target);
    // Checked shows the current rotation only for a single photo. Several photos uncheck it, and
    // an empty list leaves Checked as it was.
    if (list_.Count() > 1) {
        Checked = false;
    } else if (list_.Count() == 1) {
        if (const IDOPhotoAngle* p = QueryFacet<IDOPhotoAngle>(list_[0]))
            Checked = p->PhotoAngle() == PhotoAngle;
    }
}
void TDSAPhotoRotate::EachObject(TDrawSite&, TDrawObject& object) {
    if (auto* p = QueryFacet<IDOPhotoAngle>(&object)) p->SetPhotoAngle(PhotoAngle);
}

// --- undo and redo ---

TDSAUndo::TDSAUndo() = default;
void TDSAUndo::UpdateTarget(TDrawSite& target) {
    const TActionList& history = TActionList::Instance();
    Enabled = !DragInProgress(target) && history.CanUndo();
    Caption = history.CanUndo() ? msg::undoCaptionOf(history.UndoCaption()) : msg::undoCaption();
}
void TDSAUndo::ExecuteTarget(TDrawSite& target) {
    if (DragInProgress(target) || !TActionList::Instance().CanUndo()) return;
    // Every object is deselected before the history steps back.
    target.SelectAll(false);
    TActionList::Instance().Undo();
}
void TDSAUndo::UpdateText(TTextCommandTarget& target) {
    Enabled = target.CanUndo();
    Caption = msg::undoCaption();
}
void TDSAUndo::ExecuteText(TTextCommandTarget& target) {
    if (target.CanUndo()) target.Undo();
}

TDSARedo::TDSARedo() = default;
void TDSARedo::UpdateTarget(TDrawSite& target) {
    const TActionList& history = TActionList::Instance();
    Enabled = !DragInProgress(target) && history.CanRedo();
    Caption = history.CanRedo() ? msg::redoCaptionOf(history.RedoCaption()) : msg::redoCaption();
}
void TDSARedo::ExecuteTarget(TDrawSite& target) {
    if (DragInProgress(target) || !TActionList::Instance().CanRedo()) return;
    target.SelectAll(false);
    TActionList::Instance().Redo();
}
void TDSARedo::UpdateText(TTextCommandTarget&) {
    // A text target never offers redo.
    Enabled = false;
    Caption = msg::redoCaption();
}

// --- clipboard commands ---

TDSACopy::TDSACopy() = default;
void TDSACopy::ExecuteFirst(TDrawSite&) {
    // The whole list goes to the clipboard in one write under the registered format, before any
    // per-object step.
    list_.CopyToClipboard(RegisteredFormat());
}
void TDSACopy::UpdateText(TTextCommandTarget& target) {
    Enabled = target.HasSelectedText();
}
void TDSACopy::ExecuteText(TTextCommandTarget& target) {
    target.Copy();
}

TDSACut::TDSACut() {
    // Each object gets a delete record and is then removed. When the history is disabled,
    // deleteAllowed turns the command off.
    ActionType = atDelete;
}
void TDSACut::ExecuteFirst(TDrawSite&) {
    list_.CopyToClipboard(RegisteredFormat());
}
void TDSACut::EachObject(TDrawSite&, TDrawObject& object) {
    removeFromSite(object);
}
void TDSACut::UpdateText(TTextCommandTarget& target) {
    Enabled = target.HasSelectedText();
}
void TDSACut::ExecuteText(TTextCommandTarget& target) {
    target.Cut();
}

void TDSAQueryCut::ExecuteTarget(TDrawSite& target) {
    // OnQuery can veto the command: it receives the site here, and returning false cancels.
    if (OnQuery && !OnQuery(&target)) return;
    TDSACut::ExecuteTarget(target);
}
void TDSAQueryCut::ExecuteText(TTextCommandTarget& target) {
    // A text target has no site, so the query receives null.
    if (OnQuery && !OnQuery(nullptr)) return;
    TDSACut::ExecuteText(target);
}

TDSAClear::TDSAClear() {
    ActionType = atDelete;
}
void TDSAClear::EachObject(TDrawSite&, TDrawObject& object) {
    removeFromSite(object);
}
void TDSAClear::UpdateText(TTextCommandTarget& target) {
    Enabled = target.HasSelectedText();
}
void TDSAClear::ExecuteText(TTextCommandTarget& target) {
    target.Clear();
}

void TDSAQueryClear::ExecuteTarget(TDrawSite& target) {
    if (OnQuery && !OnQuery(&target)) return;
    TDSAClear::ExecuteTarget(target);
}
void TDSAQueryClear::ExecuteText(TTextCommandTarget& target) {
    if (OnQuery && !OnQuery(nullptr)) return;
    TDSAClear::ExecuteText(target);
}

TDSAPaste::TDSAPaste() {
    ActionType = atAdd;
}
void TDSAPaste::MakeList(TDrawSite& target) {
    // The pasted objects are owned by list_, and KeepInside moves them into the site's logical
    // area.
    list_.PasteFromClipboard(RegisteredFormat(), &target);
    KeepInside(list_, {0, 0, target.LogWidth(), target.LogHeight()});
    // This fallback runs from CanApply, before ExecuteTarget opens its history group. It leaves
    // the list empty, so ExecuteTarget then returns without running any step.
    if (!list_.IsEmpty()) return;
    // Not our own objects: text or a picture of another program becomes a new object.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    TClipboardState& state = TClipboardState::Instance();
    // The first matching format in the clipboard's own order decides. An image format listed
    // before text gives a picture object.
    for (const QString& format : data->formats()) {
        if (format.startsWith(QLatin1String("text/plain"))) {
            TDODesignerList::Instance().CreateObject(&target, QStringLiteral("TLOTextPaste"));
            return;
        }
        if (format.startsWith(QLatin1String("image/")) ||
            format == QLatin1String("application/x-qt-image")) {
            // An image format whose data cannot be read creates nothing, but still ends the
            // search.
            if (state.HasPicture())
                TDODesignerList::Instance().CreateObject(&target, QStringLiteral("TLOImagePaste"));
            return;
        }
    }
}
void TDSAPaste::UpdateTarget(TDrawSite& target) {
    TClipboardState& state = TClipboardState::Instance();
    // UpdateTarget does not call MakeList, so updating the command never pastes anything. Nothing
    // is pasted until the command runs.
    Enabled = !DragInProgress(target) &&
              (state.HasFormat(RegisteredFormat()) || state.HasPicture() || state.HasText());
}
void TDSAPaste::ExecuteFirst(TDrawSite& target) {
    // Deselecting first leaves only the pasted objects selected at the end.
    target.SelectAll(false);
}
void TDSAPaste::EachObject(TDrawSite& target, TDrawObject& object) {
    // The pasted objects belong to the list until the site takes them one by one.
    for (auto& owned : list_.TakeOwned())
        if (owned.get() == &object) {
            target.InsertComponent(owned.release());
        } else {
            list_.AddOwned(std::move(owned));
        }
    // atAdd makes its record after this step, so the record sees the object already parented and
    // placed in the site.
    target.AddObject(object);
    object.SetSelected(true);
}
void TDSAPaste::UpdateText(TTextCommandTarget&) {
    Enabled = TClipboardState::Instance().HasText();
}
void TDSAPaste::ExecuteText(TTextCommandTarget& target) {
    target.Paste();
}

// --- operations ---

void TDSOperation::MakeList(TDrawSite& site) {
    // Builds the list the same way as the command base's collect, then lets OnMakeList trim it
    // further.
    site_ = &site;
    list_.Clear();
    site.CollectObjects(list_, SelectedOnly);
    if (const PersistentClass* cls = registeredClass(TargetClassName)) {
        for (int i = list_.Count() - 1; i >= 0; --i) {
            if (list_[i]->ClassType().inheritsFrom(*cls)) continue;
            if (TargetClassOnly) {
                list_.Clear();
                break;
            }
            list_.Delete(i);
        }
    }
    if (OnMakeList) OnMakeList(this);
}

bool TDSOperation::CanExecute(TDrawSite& site) {
    MakeList(site);
    // The same count rule as countRule: exactly one selected object without MultiSelect, otherwise
    // at least one.
    return SelectedOnly && !MultiSelect ? list_.Count() == 1 : list_.Count() >= 1;
}

void TDSOperation::Execute(TDrawSite& site) {
    // An operation with no handlers does nothing.
    if (!OnExecute && !OnEachObject) return;
    if (DragInProgress(site) || !deleteAllowed(ActionType) || !CanExecute(site)) return;
    THistoryGroup group(ActionString);
    if (OnExecute) OnExecute(this);
    if (!OnEachObject) return;
    // The record comes before the handler for added objects here.
    const TDSAUndoType type = ActionType == atAdd ? atNone : ActionType;
    // Passing atNone for adds stops runOver from adding a second record after the handler.
    runOver(list_, FromFront, type, site, [&](TDrawObject& o) {
        if (ActionType == atAdd) TActionList::Instance().Add(std::make_unique<TDOAddAction>(o));
        OnEachObject(this, o);
    });
}

// --- the fixed-photo question ---

bool FixedPhotoQuery(TDrawSite* site) {
    // Text targets and programs without the photo class proceed without a question.
    if (!site) return true;
    const PersistentClass* photo = LookupClass(QStringLiteral("TLOAlbumPhoto"));
    if (!photo) return true;
    TDOList selected;
    site->CollectObjects(selected, true);
    // The first selected photo that is not movable triggers one Yes/No question, and its answer
    // decides for the whole selection.
    for (TDrawObject* o : selected)
        if (o->ClassType().inheritsFrom(*photo) && !o->Movable())
            return AppMessageBox(msg::fixedPhotoDelete(), {mbYes, mbNo}) == mbYes;
    return true;
}

// --- grouping ---

namespace {

TDSOperation& groupOp() {
    // The operation is built once and shared between CanGroup and GroupSelection.
    static TDSOperation op = [] {
        TDSOperation o;
        o.OnMakeList = [](TDSOperation* self) {
            TDOList& list = self->List();
            for (int i = list.Count() - 1; i >= 0; --i)
                if (!CanBeGrouped(*list[i])) list.Delete(i);
            // A single groupable object is not enough, so the list is cleared and grouping needs
            // at least two.
            if (list.Count() == 1) list.Clear();
        };
        return o;
    }();
    return op;
}

TDSOperation& ungroupOp() {
    static TDSOperation op = [] {
        TDSOperation o;
        o.TargetClassName = QStringLiteral("TDOGroup");
        return o;
    }();
    return op;
}

}  // namespace

bool CanGroup(TDrawSite& site) {
    // Grouping makes history records, so it is disabled while the history is disabled.
    return !DragInProgress(site) && TActionList::Instance().Enabled() && groupOp().CanExecute(site);
}

void GroupSelection(TDrawSite& site) {
    if (!CanGroup(site)) return;
    // The handles are freed before the objects they belong to are removed.
    site.FreeHandles();
    THistoryGroup step(msg::stepGroup());
    TDSOperation& op = groupOp();
    // The handler is put on the shared operation only for this call and removed once Execute
    // returns.
    op.OnExecute = [](TDSOperation* self) {
        TDrawSite& s = *self->Site();
        auto group = std::make_unique<TDOGroup>(&s);
        group->AddChildren(self->List());
        group->SetCursor(Qt::PointingHandCursor);
        TDOGroup* g = group.release();  // owned by the site as its component
        s.AddObject(*g);
        TActionList::Instance().Add(std::make_unique<TDOAddAction>(*g));
        // Only the grouped objects are deleted: what stays out of the group is deselected.
        TDOList selected;
        s.CollectObjects(selected, true);
        for (TDrawObject* o : selected)
            if (self->List().IndexOf(o) < 0) o->SetSelected(false);
        // The new group is deselected so the clear below skips it, and is reselected once the
        // grouped objects have been removed.
        g->SetSelected(false);
        TDSAClear clear;
        clear.ActionString = msg::stepClear();
        // The clear opens its own history group under the grouping step, making one delete record
        // per removed object.
        clear.ExecuteTarget(s);
        g->SetSelected(true);
    };
    op.Execute(site);
    op.OnExecute = nullptr;
}

bool CanUngroup(TDrawSite& site) {
    return !DragInProgress(site) && TActionList::Instance().Enabled() &&
           ungroupOp().CanExecute(site);
}

void UngroupSelection(TDrawSite& site) {
    if (!CanUngroup(site)) return;
    site.FreeHandles();
    THistoryGroup step(msg::stepUngroup());
    TDSOperation& op = ungroupOp();
    // Non-groups are already filtered out by TargetClassName; the cast also guards the call.
    op.OnEachObject = [](TDSOperation*, TDrawObject& object) {
        auto* group = dynamic_cast<TDOGroup*>(&object);
        if (!group) return;
        group->SetSelected(false);
        group->Ungroup();
        // The delete record is made after Ungroup and before the group leaves the site.
        TActionList::Instance().Add(std::make_unique<TDODelAction>(*group));
        removeFromSite(*group);
    };
    op.Execute(site);
    op.OnEachObject = nullptr;
}
