// The edit commands as actions: refreshed from the focused widget, the text controls'
// own clipboard and undo, the draw site's captions, and the cost of a refresh.

#include "drawing/ActionList.h"
#include "drawing/DrawSiteWidget.h"
#include "editor/EditActions.h"
#include "objects/LOText.h"
#include "objects/LOWizardText.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TEST(EditActions, TextControlsGetTheirOwnClipboardAndUndo) {
    TEditActions actions;
    QLineEdit line;
    line.setText("abc");
    // With an empty selection at position 0, copy stays disabled after the refresh, and "front", a
    // draw-site command, is disabled for a text control.
    line.setSelection(0, 0);
    actions.Refresh(&line);
    EXPECT_FALSE(actions.Action("copy")->isEnabled());
    EXPECT_FALSE(actions.Action("front")->isEnabled());  // not a text command
    // Selecting "ab" (start 0, length 2) enables cut, while undo stays off because the control has
    // no edit to undo yet.
    line.setSelection(0, 2);
    actions.Refresh(&line);
    EXPECT_TRUE(actions.Action("cut")->isEnabled());
    EXPECT_FALSE(actions.Action("undo")->isEnabled());
    EXPECT_EQ(actions.Action("undo")->text(), "取り消し(&U)");
    EXPECT_EQ(actions.Action("redo")->text(), "やり直し(&R)");

    // Cut through the command works on the control itself.
    TEditCommandSet& set = actions.Commands();
    // TextTargetFor wraps the control so the command set can act on it; Execute then gets no site
    // (nullptr) and this target.
    auto target = TextTargetFor(&line);
    ASSERT_TRUE(target);
    EXPECT_TRUE(set.Execute(*set.Find("cut"), nullptr, target.get()));
    // Cutting "ab" from "abc" leaves "c" in the control and "ab" on the application clipboard.
    EXPECT_EQ(line.text(), "c");
    EXPECT_EQ(QApplication::clipboard()->text(), "ab");
    // This refresh reads the control's own undo state and the clipboard: undo and paste come on,
    // and redo stays off since nothing has been undone.
    actions.Refresh(&line);
    EXPECT_TRUE(actions.Action("undo")->isEnabled());
    EXPECT_TRUE(actions.Action("paste")->isEnabled());
    EXPECT_FALSE(actions.Action("redo")->isEnabled());
    EXPECT_TRUE(set.Execute(*set.Find("undo"), nullptr, target.get()));
    EXPECT_EQ(line.text(), "abc");

    // An editable combo box is its line edit; a plain one is no target.
    QComboBox combo;
    // A combo box that is not editable yields no text target.
    EXPECT_EQ(TextTargetFor(&combo), nullptr);
    combo.setEditable(true);
    EXPECT_NE(TextTargetFor(&combo), nullptr);
    QPlainTextEdit plain;
    plain.setPlainText("xyz");
    plain.selectAll();
    auto plainTarget = TextTargetFor(&plain);
    ASSERT_TRUE(plainTarget);
    EXPECT_TRUE(set.Execute(*set.Find("clear"), nullptr, plainTarget.get()));
    EXPECT_TRUE(plain.toPlainText().isEmpty());

    // With no focused widget every action must be disabled; the object name in the failure message
    // tells which one stayed on.
    actions.Refresh(nullptr);
    for (QAction* a : actions.Actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST(EditActions, DrawSiteCommandsShowTheHistory) {
    // The action list is a shared singleton, so it is cleared first to keep other tests' steps out
    // of the undo caption, and cleared again at the end.
    TActionList::Instance().Clear();
    TEditActions actions;
    TDrawSiteWidget widget;
    TDrawSite& site = widget.Site();
    site.SetLogSize(1000, 800);
    auto text = std::make_unique<TLOWizardText>();
    text->SetLines({"一", "二", "三"});
    text->SetLogBounds({100, 100, 400, 400});
    TDrawObject* t = site.InsertObject(std::move(text));
    t->SetSelected(true);
    actions.Refresh(&widget);
    EXPECT_TRUE(actions.Action("front")->isEnabled());
    EXPECT_EQ(actions.Action("front")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(actions.Action("front")->statusTip(),
              "選択されているオブジェクトを最前面に移動します");
    EXPECT_FALSE(actions.Action("group")->isEnabled());  // one object
    EXPECT_TRUE(actions.Action("vert")->isEnabled());
    EXPECT_FALSE(actions.Action("horz")->isEnabled());

    TEditCommandSet& set = actions.Commands();
    // For draw-site commands Execute gets the site and no text target, the reverse of the
    // text-control case.
    EXPECT_TRUE(set.Execute(*set.Find("vert"), &site, nullptr));
    actions.Refresh(&widget);
    // Executing vert records a step, so the undo caption names it, and vert and horz swap their
    // enabled states.
    EXPECT_EQ(actions.Action("undo")->text(), "設定変更の取り消し(&U)");
    EXPECT_FALSE(actions.Action("vert")->isEnabled());
    EXPECT_TRUE(actions.Action("horz")->isEnabled());
    TActionList::Instance().Clear();
}
