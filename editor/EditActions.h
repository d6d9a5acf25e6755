#pragma once
// The edit commands as QActions. At every idle moment each command is offered the widget
// with the keyboard focus (a draw site widget, or a line edit, text edit or editable combo
// box for the clipboard and undo commands) and its action takes the command's enabled
// state, caption and checked state; only what changed is written to the action.

#include "drawing/EditCommandSet.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QWidget;
class TDrawSite;

// A focused text control as a command target; null for other widgets.
std::unique_ptr<TTextCommandTarget> TextTargetFor(QWidget* widget);
// The draw site a focused widget shows; null for other widgets.
TDrawSite* DrawSiteFor(QWidget* widget);

class TEditActions : public QObject {
public:
    explicit TEditActions(QObject* parent = nullptr);
    ~TEditActions() override;

    TEditCommandSet& Commands() { return commands_; }
    // The action of a named command (see TEditCommandSet), or null.
    QAction* Action(const QString& name) const;
    const std::vector<QAction*>& Actions() const { return actions_; }

    // Refreshes every action from `focus` (the application's focus widget at idle).
    void Refresh(QWidget* focus);
    // Makes actions for commands added to the set after construction.
    void SyncActions();

private:
    void trigger(size_t index);

    TEditCommandSet commands_;
    std::vector<QAction*> actions_;
    int idleId_ = 0;
};
