/*
 * Keeps the undo history: items_ holds at most kLimit steps and current_ indexes the newest one in
 * effect, while groups_ is a stack of open groups that catch every record added until EndGroup
 * closes them. Undo runs the current step and moves current_ back; Redo moves it forward, or, when
 * current_ is already the last step, performs that step again through DoAgain. The record types
 * capture state at construction and at Commit, and reach draw objects through weak references so
 * that a vanished object is skipped.
 */
#include "drawing/ActionList.h"

#include "document/stream/StreamErrors.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Messages.h"
#include "platform/Exception.h"

// --- groups ---

void TActionGroup::Add(std::unique_ptr<TActionBase> member) {
    if (!member) return;
    // The first member's flags are copied and then ANDed with themselves below; each later member
    // can only turn capabilities off. Example: members (undo, redo, repeat) and (undo, redo, no
    // repeat) leave the group undoable and redoable but not repeatable.
    if (members_.empty()) {
        SetCapabilities(member->undoable_, member->redoable_, member->repeatable_);
        if (Caption().isEmpty()) SetCaption(member->Caption());
    }
    SetCapabilities(Undoable() && member->undoable_, Redoable() && member->redoable_,
                    Repeatable() && member->repeatable_);
    members_.push_back(std::move(member));
}

void TActionGroup::DoAgain() {
    for (auto& m : members_) m->DoAgain();
}

void TActionGroup::Redo() {
    for (auto& m : members_) m->Redo();
}

void TActionGroup::Undo() {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) (*it)->Undo();
}

// --- the history ---

TActionList& TActionList::Instance() {
    // Made on first use and kept until the process ends.
    static TActionList list;
    return list;
}

void TActionList::Add(std::unique_ptr<TActionBase> record) {
    // A disabled history just lets the record be freed when the parameter goes out of scope.
    if (!record || !enabled_) return;
    if (!groups_.empty()) {
        groups_.back()->Add(std::move(record));
        return;
    }
    // The steps after current can no longer be redone; the newest goes first.
    while (Count() > current_ + 1) items_.pop_back();
    items_.push_back(std::move(record));
    current_ = Count() - 1;
    // Example: 3 steps with current_ 0 drop two, append one and leave current_ at 1. An eleventh
    // step erases the oldest and moves current_ from 10 to 9.
    while (Count() > kLimit) {
        items_.erase(items_.begin());
        --current_;
    }
}

void TActionList::BeginGroup(const QString& caption) {
    groups_.push_back(std::make_unique<TActionGroup>(caption));
}

void TActionList::EndGroup() {
    if (groups_.empty()) throw Exception(msg::groupLevelInvalid());
    // The group leaves groups_ before Add runs, so Add files it into the next outer group or the
    // history, never into itself.
    std::unique_ptr<TActionGroup> group = std::move(groups_.back());
    groups_.pop_back();
    if (group->Count() > 0) Add(std::move(group));
}

bool TActionList::CanUndo() const {
    // An empty history also has current_ 0, so the range check is what makes this false there.
    return inItems(current_) && items_[size_t(current_)]->Undoable();
}

void TActionList::Undo() {
    if (!CanUndo()) return;
    // Current moves first, so that a record that fails leaves the history consistent.
    TActionBase* item = items_[size_t(current_)].get();
    --current_;
    item->Undo();
}

bool TActionList::CanRepeat() const {
    // Repeat is offered only at the newest step, where nothing is left to redo.
    return repeatEnabled_ && !items_.empty() && current_ == Count() - 1;
}

bool TActionList::CanRedo() const {
    if (inItems(current_ + 1)) return items_[size_t(current_ + 1)]->Redoable();
    // Past the last step, redo means doing the current step again, if it is repeatable.
    return CanRepeat() && items_[size_t(current_)]->Repeatable();
}

void TActionList::Redo() {
    if (!CanRedo()) return;
    // A repeat runs DoAgain on the current step and leaves current_ where it is.
    if (CanRepeat()) {
        items_[size_t(current_)]->DoAgain();
        return;
    }
    ++current_;
    items_[size_t(current_)]->Redo();
}

QString TActionList::UndoCaption() const {
    return inItems(current_) ? items_[size_t(current_)]->Caption() : QString();
}

QString TActionList::RedoCaption() const {
    if (inItems(current_ + 1)) return items_[size_t(current_ + 1)]->Caption();
    return CanRepeat() ? items_[size_t(current_)]->Caption() : QString();
}

void TActionList::Clear() {
    // The newest first: an undone add record may own an object an older record names.
    while (!items_.empty()) items_.pop_back();
    // 0 is the value an empty history uses.
    current_ = 0;
}

THistoryGroup::THistoryGroup(const QString& caption, TActionList& list) {
    if (caption.isEmpty()) return;
    list.BeginGroup(caption);
    // list_ is set only once the group is open, so the destructor closes a group only when this
    // object opened one.
    list_ = &list;
}

THistoryGroup::~THistoryGroup() {
    if (!list_) return;
    try {
        list_->EndGroup();
    } catch (...) {
        // Cannot fail: the group opened here is still open.
    }
}

// --- records ---

std::unique_ptr<TDrawObject> CloneDrawObject(const TDrawObject& object, TComponent* owner) {
    std::unique_ptr<TPersistent> made(object.ClassType().create());
    // made still owns the object here, so a class that is not a draw object is freed on return.
    auto* clone = dynamic_cast<TDrawObject*>(made.get());
    if (!clone) return nullptr;
    made.release();
    std::unique_ptr<TDrawObject> result(clone);
    // The clone joins its owner before Assign copies the state into it.
    if (owner) owner->InsertComponent(clone);
    result->Assign(object);
    return result;
}

namespace {

std::vector<TDrawObjectRef<>> siteOrder(const TDrawSite& site, bool selectedOnly) {
    TDOList list;
    // selectedOnly limits the list to selected objects; the refs keep the order CollectObjects
    // gives.
    site.CollectObjects(list, selectedOnly);
    std::vector<TDrawObjectRef<>> order;
    order.reserve(size_t(list.Count()));
    for (TDrawObject* o : list) order.emplace_back(o);
    return order;
}

void selectEach(const std::vector<TDrawObjectRef<>>& objects) {
    for (const auto& ref : objects)
        if (TDrawObject* o = ref.Get(); o && o->IsOnSite()) o->SetSelected(true);
}

}  // namespace

void RestoreObjectOrder(const std::vector<TDrawObjectRef<>>& order) {
    for (const auto& ref : order)
        if (TDrawObject* o = ref.Get(); o && o->IsOnSite()) o->SendToBackInGroup();
}

TDOLayerAction::TDOLayerAction(TDrawSite& site) : site_(&site) {
    SetCapabilities(true, true, false);
    // The order before the step is taken when the record is made; after_ and selected_ wait for
    // Commit.
    before_ = siteOrder(site, false);
}

void TDOLayerAction::Commit(std::unique_ptr<TDOLayerAction> record, TActionList& list) {
    record->after_ = siteOrder(*record->site_, false);
    record->selected_ = siteOrder(*record->site_, true);
    list.Add(std::move(record));
}

void TDOLayerAction::restore(const std::vector<TDrawObjectRef<>>& order) {
    RestoreObjectOrder(order);
    // Both directions select the objects that were selected after the step.
    selectEach(selected_);
}

void TDOLayerAction::Redo() {
    restore(after_);
}

void TDOLayerAction::Undo() {
    restore(before_);
}

TDOChangeAction::TDOChangeAction(TDrawObject& object) : object_(&object) {
    SetCapabilities(true, true, false);
    // Both copies start as the present state; Commit overwrites after_ with the changed state.
    before_ = CloneDrawObject(object);
    after_ = CloneDrawObject(object);
    listener_ = std::make_unique<TListener>([this](TPersistent* sender, const QUuid& aspect) {
        // Only asChanged from this very object sets the flag.
        if (aspect == asChanged && sender == object_.Get()) changed_ = true;
    });
    object.Notifier().AddListener(listener_.get());
}

TDOChangeAction::~TDOChangeAction() = default;  // the listener detaches itself

void TDOChangeAction::Commit(std::unique_ptr<TDOChangeAction> record, TActionList& list) {
    TDrawObject* object = record->object_.Get();
    // A record whose object vanished, left its site, never reported a change or could not be
    // cloned is freed here instead of being added.
    if (!object || !object->IsOnSite() || !record->changed_ || !record->after_) return;
    record->after_->Assign(*object);
    record->listener_.reset();  // later changes belong to later records
    list.Add(std::move(record));
}

void TDOChangeAction::apply(const TDrawObject* copy) {
    TDrawObject* object = object_.Get();
    if (!object || !copy) return;
    object->Assign(*copy);
    // The object is selected after either direction.
    object->SetSelected(true);
}

void TDOChangeAction::Redo() {
    apply(after_.get());
}

void TDOChangeAction::Undo() {
    apply(before_.get());
}

TDOAddDelAction::TDOAddDelAction(TDrawObject& object, bool owns)
    : object_(&object), site_(dynamic_cast<TDrawSite*>(object.Parent())), owns_(owns) {
    // The record needs the object's parent draw site; any other parent raises an invalid-cast
    // error.
    if (!site_) throw EInvalidCast(msg::invalidCast());
    SetCapabilities(true, true, false);
    // The order is taken now: for a deletion it still includes the object, for an addition the
    // object is already on the site.
    order_ = siteOrder(*site_, false);
}

TDOAddDelAction::~TDOAddDelAction() {
    // An object still on a site belongs to the site, whatever the record thinks.
    if (TDrawObject* o = object_.Get(); owns_ && o && !o->IsOnSite()) delete o;
}

void TDOAddDelAction::putBack() {
    TDrawObject* o = object_.Get();
    if (!o) return;
    // Ownership passes back to the site, then the recorded order puts the object back where it
    // stood.
    site_->AddObject(*o);
    o->SetSelected(true);
    owns_ = false;
    RestoreObjectOrder(order_);
}

void TDOAddDelAction::takeOff() {
    TDrawObject* o = object_.Get();
    if (!o) return;
    // Changed is called while the object still has its parent; only then is it detached and owned
    // by the record.
    o->Changed();
    o->SetParent(nullptr);
    owns_ = true;
}
