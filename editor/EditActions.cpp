/*
 * Adapts Qt text widgets to TTextCommandTarget, finds the draw site behind a focused widget, and
 * keeps one QAction for each command of a TEditCommandSet in step with the commands' state.
 * Actions and command entries are matched by index: SyncActions appends actions for the entries
 * beyond actions_.size(), and Refresh, Action and trigger rely on that order. At each idle
 * notification, Refresh builds a text target for the focus widget, lets the command set update and
 * copies any changed state to the actions. Triggering an action runs its command against the focus
 * at that moment, repaints the site and refreshes.
 */
#include "editor/EditActions.h"

#include "app/frame/IdleNotifier.h"
#include "drawing/DrawSiteWidget.h"
#include "objects/TextSplit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class TLineEditTarget : public TTextCommandTarget {
public:
    explicit TLineEditTarget(QLineEdit* edit) : edit_(edit) {}
    bool HasSelectedText() const override { return edit_->hasSelectedText(); }
    bool CanUndo() const override { return edit_->isUndoAvailable(); }
    void Cut() override { edit_->cut(); }
    void Copy() override { edit_->copy(); }
    void Paste() override { edit_->paste(); }
    // del() removes the selection, or the character to the right of the cursor when nothing is
    // selected.
    void Clear() override { edit_->del(); }
    void Undo() override { edit_->undo(); }

private:
    QLineEdit* edit_;
};

// QTextEdit and QPlainTextEdit offer the same operations.
template <class Edit>
class TTextEditTarget : public TTextCommandTarget {
public:
    explicit TTextEditTarget(Edit* edit) : edit_(edit) {}
    bool HasSelectedText() const override { return edit_->textCursor().hasSelection(); }
    bool CanUndo() const override { return edit_->document()->isUndoAvailable(); }
    void Cut() override { edit_->cut(); }
    void Copy() override { edit_->copy(); }
    void Paste() override { edit_->paste(); }
    // Only the selection is removed. With no selection this does nothing, unlike the line edit's
    // Clear.
    void Clear() override { edit_->textCursor().removeSelectedText(); }
    void Undo() override { edit_->undo(); }

private:
    Edit* edit_;
};

}  // namespace

std::unique_ptr<TTextCommandTarget> TextTargetFor(QWidget* widget) {
    // An editable combo box is served through its inner line edit. A combo box that is not
    // editable falls through and gets null.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        widget = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return std::make_unique<TLineEditTarget>(line);
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return std::make_unique<TTextEditTarget<QTextEdit>>(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return std::make_unique<TTextEditTarget<QPlainTextEdit>>(plain);
    return nullptr;
}

TDrawSite* DrawSiteFor(QWidget* widget) {
    // Walks up the parents, so a child widget of a draw site widget also finds that widget's site.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* site = dynamic_cast<TDrawSiteWidget*>(w)) return &site->Site();
    return nullptr;
}

TEditActions::TEditActions(QObject* parent) : QObject(parent) {
    // The split command is added before SyncActions so that it gets its action; commands added
    // later need another SyncActions call.
    commands_.Add(QStringLiteral("split"), MakeSplitTextCommand());
    SyncActions();
    // Without an application instance there is no idle subscription, and idleId_ stays 0, so the
    // destructor skips unsubscribing.
    if (QCoreApplication::instance())
        idleId_ =
            TIdleNotifier::Instance().Subscribe([this] { Refresh(QApplication::focusWidget()); });
}

TEditActions::~TEditActions() {
    if (idleId_) TIdleNotifier::Instance().Unsubscribe(idleId_);
}

void TEditActions::SyncActions() {
    const auto& entries = commands_.Entries();
    // Starting at the count of existing actions means a repeated call adds only the new entries.
    // The index i is captured so that each action triggers its own entry.
    for (size_t i = actions_.size(); i < entries.size(); ++i) {
        const TDrawSiteActionBase& c = *entries[i].command;
        auto* action = new QAction(c.Caption, this);
        action->setObjectName(entries[i].name);
        action->setShortcut(c.ShortCut);
        action->setStatusTip(c.Hint);
        // When the hint is empty, the tool tip falls back to the caption.
        action->setToolTip(c.Hint.isEmpty() ? c.Caption : c.Hint);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, i] { trigger(i); });
        actions_.push_back(action);
    }
}

QAction* TEditActions::Action(const QString& name) const {
    const auto& entries = commands_.Entries();
    // Bounded by both sizes, so an entry that has no action yet gives null.
    for (size_t i = 0; i < entries.size() && i < actions_.size(); ++i)
        if (entries[i].name == name) return actions_[i];
    return nullptr;
}

void TEditActions::Refresh(QWidget* focus) {
    // The target is rebuilt on every refresh because the focus may have moved since the last one.
    const std::unique_ptr<TTextCommandTarget> text = TextTargetFor(focus);
    commands_.Update(DrawSiteFor(focus), text.get());
    const auto& entries = commands_.Entries();
    for (size_t i = 0; i < entries.size() && i < actions_.size(); ++i) {
        const TDrawSiteActionBase& c = *entries[i].command;
        QAction* a = actions_[i];
        if (a->isEnabled() != c.Enabled) a->setEnabled(c.Enabled);
        if (a->text() != c.Caption) a->setText(c.Caption);
        // An action becomes checkable only the first time its command reports a checked state that
        // differs from the action's. An action whose command never reports checked stays not
        // checkable.
        if (c.Checked != a->isChecked()) {
            a->setCheckable(true);
            a->setChecked(c.Checked);
        }
    }
}

void TEditActions::trigger(size_t index) {
    // The focus is read again when the action triggers, not taken from the last refresh.
    QWidget* focus = QApplication::focusWidget();
    const std::unique_ptr<TTextCommandTarget> text = TextTargetFor(focus);
    TDrawSite* site = DrawSiteFor(focus);
    commands_.Execute(*commands_.Entries()[index].command, site, text.get());
    // The whole site is repainted after any command that ran with a site, whether or not it
    // changed anything.
    if (site) site->InvalidateRect({0, 0, site->Width(), site->Height()});
    // Refreshing at once makes the actions show the command's effect before the next idle moment.
    Refresh(focus);
}
