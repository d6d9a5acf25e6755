#pragma once
// The edit history: one process-wide list of undoable steps. A step is a record made
// around a change and handed to the history once the change is done; records of one
// command or gesture are collected in a group that becomes one step. Records refer to
// draw objects weakly, so a record whose object was destroyed outside the history skips
// it; whoever destroys the objects of a site clears the history first.

#include "drawing/DrawObjectRef.h"

#include <QString>
#include <memory>
#include <vector>

class TDrawObject;
class TDrawSite;
class TActionList;

class TActionBase {
public:
    TActionBase() = default;
    virtual ~TActionBase() = default;
    TActionBase(const TActionBase&) = delete;
    TActionBase& operator=(const TActionBase&) = delete;

    bool Undoable() const { return undoable_; }
    bool Redoable() const { return redoable_; }
    bool Repeatable() const { return repeatable_; }
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }

    // Performs the step once more on the present state.
    virtual void DoAgain() {}
    virtual void Redo() {}
    virtual void Undo() {}

protected:
    void SetCapabilities(bool undoable, bool redoable, bool repeatable) {
        undoable_ = undoable;
        redoable_ = redoable;
        repeatable_ = repeatable;
    }

private:
    friend class TActionGroup;
    bool undoable_ = false;
    bool redoable_ = false;
    bool repeatable_ = false;
    QString caption_;
};

// Members run in the order they were added; undo runs them backwards.
class TActionGroup : public TActionBase {
public:
    explicit TActionGroup(const QString& caption = {}) { SetCaption(caption); }

    // The first member gives the group its capabilities (and its caption when the group
    // has none); every member narrows the capabilities to those both have.
    void Add(std::unique_ptr<TActionBase> member);
    int Count() const { return int(members_.size()); }
    TActionBase* Member(int index) const { return members_.at(size_t(index)).get(); }

    void DoAgain() override;
    void Redo() override;
    void Undo() override;

private:
    std::vector<std::unique_ptr<TActionBase>> members_;
};

class TActionList {
public:
    static constexpr int kLimit = 10;

    TActionList() = default;
    TActionList(const TActionList&) = delete;
    TActionList& operator=(const TActionList&) = delete;

    // The process-wide history (interface thread only).
    static TActionList& Instance();

    // Takes the record: frees it while disabled; adds it to the innermost open group;
    // otherwise drops every step after current, appends it and keeps the newest kLimit.
    void Add(std::unique_ptr<TActionBase> record);
    void BeginGroup(const QString& caption);
    // Raises "group level is invalid" without an open group. A group with members becomes
    // a member of the next open group or a step; an empty group is dropped.
    void EndGroup();
    int GroupLevel() const { return int(groups_.size()); }

    bool CanUndo() const;
    void Undo();
    bool CanRepeat() const;
    bool CanRedo() const;
    void Redo();
    QString UndoCaption() const;
    QString RedoCaption() const;
    // Frees every step; open groups stay open.
    void Clear();

    bool RepeatEnabled() const { return repeatEnabled_; }
    void SetRepeatEnabled(bool value) { repeatEnabled_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }

    int Count() const { return int(items_.size()); }
    // The newest step in effect; 0 for an empty history, -1 when every step is undone.
    int Current() const { return current_; }
    TActionBase* Item(int index) const { return items_.at(size_t(index)).get(); }

private:
    bool inItems(int index) const { return index >= 0 && index < Count(); }

    std::vector<std::unique_ptr<TActionBase>> items_;
    int current_ = 0;
    bool repeatEnabled_ = true;
    bool enabled_ = true;
    std::vector<std::unique_ptr<TActionGroup>> groups_;
};

// Opens a group of the process-wide history and closes it when it goes out of scope,
// also while an exception passes. An empty caption opens nothing.
class THistoryGroup {
public:
    explicit THistoryGroup(const QString& caption, TActionList& list = TActionList::Instance());
    ~THistoryGroup();
    THistoryGroup(const THistoryGroup&) = delete;
    THistoryGroup& operator=(const THistoryGroup&) = delete;

private:
    TActionList* list_ = nullptr;
};

// A copy of a draw object that belongs to nobody: same class, assigned from `object`.
// Null for an object whose class cannot be made.
std::unique_ptr<TDrawObject> CloneDrawObject(const TDrawObject& object,
                                             TComponent* owner = nullptr);

// The order of a site's objects (from the topmost down) and the selection after a step.
class TDOLayerAction : public TActionBase {
public:
    explicit TDOLayerAction(TDrawSite& site);
    // Records the order and the selection after the step and hands the record over.
    static void Commit(std::unique_ptr<TDOLayerAction> record,
                       TActionList& list = TActionList::Instance());

    void Redo() override;
    void Undo() override;

private:
    void restore(const std::vector<TDrawObjectRef<>>& order);

    TDrawSite* site_;
    std::vector<TDrawObjectRef<>> before_, after_, selected_;
};

// One object's state before and after a change, as two copies that belong to the record.
class TDOChangeAction : public TActionBase {
public:
    explicit TDOChangeAction(TDrawObject& object);
    ~TDOChangeAction() override;
    // Hands the record over when the object is still on a site and reported a change
    // since the record was made; otherwise frees it.
    static void Commit(std::unique_ptr<TDOChangeAction> record,
                       TActionList& list = TActionList::Instance());

    bool ChangedSince() const { return changed_; }
    TDrawObject* Object() const { return object_.Get(); }
    const TDrawObject* BeforeCopy() const { return before_.get(); }
    const TDrawObject* AfterCopy() const { return after_.get(); }

    void Redo() override;
    void Undo() override;

private:
    void apply(const TDrawObject* copy);

    TDrawObjectRef<> object_;
    std::unique_ptr<TDrawObject> before_, after_;
    bool changed_ = false;
    std::unique_ptr<TListener> listener_;
};

// An object put on or taken off a site. The record owns the object while it is off the
// site; an object the record owns is freed with the record.
class TDOAddDelAction : public TActionBase {
public:
    ~TDOAddDelAction() override;
    TDrawObject* Object() const { return object_.Get(); }
    bool OwnsObject() const { return owns_; }

protected:
    // Raises when the object is not on a draw site.
    explicit TDOAddDelAction(TDrawObject& object, bool owns);
    void putBack();
    void takeOff();

private:
    TDrawObjectRef<> object_;
    TDrawSite* site_;
    bool owns_;
    std::vector<TDrawObjectRef<>> order_;
};

// Made after the object was put on its site.
class TDOAddAction : public TDOAddDelAction {
public:
    explicit TDOAddAction(TDrawObject& object) : TDOAddDelAction(object, false) {}
    void Redo() override { putBack(); }
    void Undo() override { takeOff(); }
};

// Made while the object is still on its site, right before it is taken off.
class TDODelAction : public TDOAddDelAction {
public:
    explicit TDODelAction(TDrawObject& object) : TDOAddDelAction(object, true) {}
    void Redo() override { takeOff(); }
    void Undo() override { putBack(); }
};

// Brings the recorded objects back into the recorded order (topmost first) within their
// layer groups; objects that vanished are skipped.
void RestoreObjectOrder(const std::vector<TDrawObjectRef<>>& order);
