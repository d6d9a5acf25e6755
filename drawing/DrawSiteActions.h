#pragma once
// The edit commands of a draw site, without widgets: each command collects a work list
// from the site's objects, decides whether it applies, and runs over the list with one
// history record per object (one step per execution when it names its step). The editor
// wraps them in QActions, offers them the widget with the keyboard focus and refreshes
// their state at idle; a focused text control is offered as a TTextCommandTarget.

#include "drawing/DOList.h"
#include "drawing/DrawObject.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDrawObject;
class TDrawSite;

enum TDSAUndoType { atNone, atDelete, atAdd, atChange, atLayer };

// A text control as a target of the clipboard and undo commands.
class TTextCommandTarget {
public:
    virtual ~TTextCommandTarget() = default;
    virtual bool HasSelectedText() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Clear() = 0;
    virtual void Undo() = 0;
};

// What the clipboard holds, read once per change of the clipboard rather than at every
// idle refresh.
class TClipboardState {
public:
    // The state of the application's clipboard, kept up to date from its change signal.
    static TClipboardState& Instance();

    bool HasFormat(const QString& format);
    bool HasText();
    bool HasPicture();
    // Reads the clipboard again at the next question.
    void Invalidate() { stale_ = true; }
    int Reads() const { return reads_; }

private:
    TClipboardState();
    void refresh();

    bool stale_ = true;
    bool text_ = false;
    bool picture_ = false;
    QStringList formats_;
    int reads_ = 0;
};

// True while an interactive operation runs on the site (a drag, a rubber band): commands
// then stay disabled, since they could free the object being dragged.
bool DragInProgress(const TDrawSite& site);

class TDrawSiteActionBase {
public:
    TDrawSiteActionBase() = default;
    virtual ~TDrawSiteActionBase() = default;
    TDrawSiteActionBase(const TDrawSiteActionBase&) = delete;
    TDrawSiteActionBase& operator=(const TDrawSiteActionBase&) = delete;

    // --- the command's face ---
    QString Caption;
    QString Hint;
    QString Category;
    QKeySequence ShortCut;
    bool Enabled = false;
    bool Checked = false;

    // --- settings ---
    bool MultiSelect = true;
    bool SelectedOnly = true;
    bool FromFront = false;
    QString TargetClassName;
    bool TargetClassOnly = false;
    TDSAUndoType ActionType = atNone;
    QString ActionString;

    TDOList& List() { return list_; }

    virtual void MakeList(TDrawSite& target);
    virtual bool CanApply(TDrawSite& target);
    virtual void ExecuteFirst(TDrawSite&) {}
    virtual void EachObject(TDrawSite&, TDrawObject&) {}
    virtual void UpdateTarget(TDrawSite& target);
    virtual void ExecuteTarget(TDrawSite& target);

    // Text controls: only the clipboard, undo and redo commands handle them.
    virtual bool HandlesText() const { return false; }
    virtual void UpdateText(TTextCommandTarget&) { Enabled = false; }
    virtual void ExecuteText(TTextCommandTarget&) {}
    // No target at all.
    virtual void UpdateNone() { Enabled = false; }

protected:
    // The common list: the site's objects (selected only when SelectedOnly) from the
    // topmost down, filtered by the target class.
    void collect(TDrawSite& target);
    // Removes, from the last entry to the first, every object `keep` refuses.
    void filter(const std::function<bool(TDrawObject&)>& keep);
    bool countRule() const;

    TDOList list_;
};

// A command whose list and steps come from handlers.
class TDrawSiteAction : public TDrawSiteActionBase {
public:
    std::function<void(TDrawSiteAction*)> OnExecuteFirst;
    std::function<void(TDrawSiteAction*)> OnMakeList;
    std::function<void(TDrawSiteAction*, TDrawObject&)> OnEachObject;
    // The site the command runs on, for the handlers.
    TDrawSite* Site() const { return site_; }

    void MakeList(TDrawSite& target) override;
    void ExecuteFirst(TDrawSite&) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;
    void ExecuteTarget(TDrawSite& target) override;

private:
    TDrawSite* site_ = nullptr;
};

class TStandardDSA : public TDrawSiteActionBase {};

class TStandardEditDSA : public TStandardDSA {
public:
    TStandardEditDSA();
    // The private clipboard format's name; macros are expanded when it is set.
    const QString& ClipboardFormat() const { return format_; }
    void SetClipboardFormat(const QString& format);
    const QString& RegisteredFormat() const { return registered_; }
    bool HandlesText() const override { return true; }

private:
    QString format_;
    QString registered_;
};

class TDSABringToFront : public TStandardDSA {
public:
    TDSABringToFront();
    void EachObject(TDrawSite&, TDrawObject& object) override;
};

class TDSASendToBack : public TStandardDSA {
public:
    TDSASendToBack();
    void EachObject(TDrawSite&, TDrawObject& object) override;
};

class TDSASelectAll : public TStandardDSA {
public:
    TDSASelectAll();
    void MakeList(TDrawSite& target) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;
};

class TDSALock : public TStandardDSA {
public:
    TDSALock();
    void MakeList(TDrawSite& target) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;

protected:
    bool lockTo_ = false;  // the Movable the command sets
};

class TDSAUnlock : public TDSALock {
public:
    TDSAUnlock();
};

class TDSADontPrint : public TStandardDSA {
public:
    TDSADontPrint();
    void MakeList(TDrawSite& target) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;

protected:
    bool dontPrint_ = true;
};

class TDSADoPrint : public TDSADontPrint {
public:
    TDSADoPrint();
};

class TDSAVertText : public TStandardDSA {
public:
    TDSAVertText();
    void MakeList(TDrawSite& target) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;

protected:
    bool vertical_ = true;
};

class TDSAHorzText : public TDSAVertText {
public:
    TDSAHorzText();
};

class TDSAEditProperty : public TStandardDSA {
public:
    TDSAEditProperty();
    void EachObject(TDrawSite&, TDrawObject& object) override;
};

class TDSAOffsetAngle : public TStandardDSA {
public:
    explicit TDSAOffsetAngle(int offset = 0);
    int OffsetAngle = 0;
    void MakeList(TDrawSite& target) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;
};

class TDSAPhotoRotate : public TStandardDSA {
public:
    explicit TDSAPhotoRotate(int angle = 0);
    int PhotoAngle = 0;
    void MakeList(TDrawSite& target) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;
};

class TDSAUndo : public TStandardDSA {
public:
    TDSAUndo();
    bool HandlesText() const override { return true; }
    void UpdateTarget(TDrawSite& target) override;
    void ExecuteTarget(TDrawSite& target) override;
    void UpdateText(TTextCommandTarget& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

class TDSARedo : public TStandardDSA {
public:
    TDSARedo();
    bool HandlesText() const override { return true; }
    void UpdateTarget(TDrawSite& target) override;
    void ExecuteTarget(TDrawSite& target) override;
    void UpdateText(TTextCommandTarget& target) override;
};

class TDSACopy : public TStandardEditDSA {
public:
    TDSACopy();
    void ExecuteFirst(TDrawSite&) override;
    void UpdateText(TTextCommandTarget& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

// Asked before cutting or clearing on any target; false: nothing happens.
using TQueryFunc = std::function<bool(TDrawSite* site)>;

class TDSACut : public TStandardEditDSA {
public:
    TDSACut();
    void ExecuteFirst(TDrawSite&) override;
    void EachObject(TDrawSite&, TDrawObject& object) override;
    void UpdateText(TTextCommandTarget& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

class TDSAQueryCut : public TDSACut {
public:
    TQueryFunc OnQuery;
    void ExecuteTarget(TDrawSite& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

class TDSAClear : public TStandardEditDSA {
public:
    TDSAClear();
    void EachObject(TDrawSite&, TDrawObject& object) override;
    void UpdateText(TTextCommandTarget& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

class TDSAQueryClear : public TDSAClear {
public:
    TQueryFunc OnQuery;
    void ExecuteTarget(TDrawSite& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

class TDSAPaste : public TStandardEditDSA {
public:
    TDSAPaste();
    void MakeList(TDrawSite& target) override;
    void UpdateTarget(TDrawSite& target) override;
    void ExecuteFirst(TDrawSite& target) override;
    void EachObject(TDrawSite& target, TDrawObject& object) override;
    void UpdateText(TTextCommandTarget& target) override;
    void ExecuteText(TTextCommandTarget& target) override;
};

// A non-visual operation the editor runs on a site with its own handlers (grouping).
class TDSOperation {
public:
    bool MultiSelect = true;
    bool SelectedOnly = true;
    bool FromFront = false;
    QString TargetClassName;
    bool TargetClassOnly = false;
    TDSAUndoType ActionType = atNone;  // atLayer is not offered
    QString ActionString;
    std::function<void(TDSOperation*)> OnExecute;
    std::function<void(TDSOperation*)> OnMakeList;
    std::function<void(TDSOperation*, TDrawObject&)> OnEachObject;

    TDOList& List() { return list_; }
    TDrawSite* Site() const { return site_; }
    void MakeList(TDrawSite& site);
    bool CanExecute(TDrawSite& site);
    void Execute(TDrawSite& site);

private:
    TDOList list_;
    TDrawSite* site_ = nullptr;
};

// The fixed-photo question: true unless one of the site's selected objects is a fixed
// album photo and the user declines its deletion (asked through the application frame).
bool FixedPhotoQuery(TDrawSite* site);

// Grouping of the selected objects (at least two that may be grouped) and ungrouping of
// the selected groups, each one history step.
bool CanGroup(TDrawSite& site);
void GroupSelection(TDrawSite& site);
bool CanUngroup(TDrawSite& site);
void UngroupSelection(TDrawSite& site);
