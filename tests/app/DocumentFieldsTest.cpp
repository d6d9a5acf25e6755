// Document fields: texts showing items of the album's product and creator records, the
// dialog that edits the records, the window command that refreshes every face, the help
// menu's extra items and the single view menu.
#include "WindowFixture.h"
#include "album/DocumentFields.h"
#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "app/DocumentInfo.h"
#include "app/MainWindow.h"
#include "app/SpecialMenu.h"
#include "app/frame/Messages.h"
#include "document/ProductInfo.h"
#include "drawing/ActionList.h"
#include "drawing/DOGroup.h"
#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "editor/LayoutMessages.h"
#include "editor/LayoutPanel.h"
#include "editor/PaperSelectLogic.h"
#include "editor/PaperSelectPanel.h"
#include "objects/LOText.h"
#include "paper/PPRDownload.h"
#include "platform/Exception.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Builds a text object with a fixed logical rectangle, one line and a field number and type. The
// type chooses the record and the number chooses the item within it, as the tests below show.
std::unique_ptr<TLOText> fieldText(int fieldNo, TFieldType type, const QString& text) {
    auto t = std::make_unique<TLOText>();
    t->SetLogBounds({100, 100, 900, 300});
    t->SetLines({text});
    t->SetFieldNo(fieldNo);
    t->SetFieldType(type);
    return t;
}

// Casts the record statically to TProductInfo and replaces the lines of one item. Every record
// passed in these tests (ProductInfo, CreatorInfoJ, CreatorInfoE) is used this way.
void setItem(TComponent& record, int item, const QStringList& lines) {
    static_cast<TProductInfo&>(record).Items().Items(item)->Info().Assign(lines);
}

// Reads back the current lines of a text object, so the checks compare whole line lists.
QStringList linesOf(const TLOText* t) {
    return t->Text()->ToStringList();
}

// Clears the shared undo list before and after the test. The count checks below then see only this
// test's actions, and nothing is left for later tests.
struct HistoryReset {
    HistoryReset() { TActionList::Instance().Clear(); }
    ~HistoryReset() { TActionList::Instance().Clear(); }
};

// Text fields are numbered from 1 against items numbered from 0. The title (field 1) takes item 0,
// giving two lines, and the grouped child (field 3) takes item 2. Field number 0 and item 99 have
// nothing to fill. The creator text's type is not in the Product set. So the returned count of 2
// is the title plus the grouped child.
TEST(DocumentFields, ProductFieldsOnASiteChangeAsOneUndoableStep) {
    HistoryReset reset;
    TLabelData d;
    setItem(d.ProductInfo(), 0, {"夏の旅", "2026"});
    setItem(d.ProductInfo(), 2, {"山田"});
    setItem(d.CreatorInfoJ(), 0, {"株式会社"});
    TDrawSite site;
    // InsertObject returns the inserted object as a base pointer. It is cast back to check the
    // text after filling, undo and redo.
    auto* title = static_cast<TLOText*>(site.InsertObject(fieldText(1, ftProduct, "old")));
    auto* creator = static_cast<TLOText*>(site.InsertObject(fieldText(1, ftCreatorJapanese, "c")));
    auto* plain = static_cast<TLOText*>(site.InsertObject(fieldText(0, ftProduct, "plain")));
    auto* missing = static_cast<TLOText*>(site.InsertObject(fieldText(99, ftProduct, "keep")));
    // A field text inside a group changes with the group.
    TDOList inner;
    auto grouped = fieldText(3, ftProduct, "g");
    inner.Add(grouped.get());
    auto groupObject = std::make_unique<TDOGroup>();
    groupObject->AddChildren(inner);
    // The group is put on the site like any other object. Filling reaches its child only by
    // descending into the group.
    auto* group = static_cast<TDOGroup*>(site.InsertObject(std::move(groupObject)));

    // Only the objects in this list are visited. The group counts as one entry even though the
    // field text it holds is changed.
    const std::vector<TDrawObject*> objects{title, creator, plain, missing, group};
    EXPECT_EQ(FillDocumentFields(d, objects, TFieldTypes::Product()), 2);
    EXPECT_EQ(linesOf(title), (QStringList{"夏の旅", "2026"}));
    EXPECT_EQ(linesOf(creator), QStringList{"c"});  // not in the set
    EXPECT_EQ(linesOf(plain), QStringList{"plain"});
    EXPECT_EQ(linesOf(missing), QStringList{"keep"});  // no item 99
    // The child is fetched again after each undo and redo, not cached, so every check reads the
    // group's current child.
    const auto child = [&] { return static_cast<TLOText*>(group->Children().at(0)); };
    EXPECT_EQ(linesOf(child()), QStringList{"山田"});

    TActionList& history = TActionList::Instance();
    // Both changed texts are recorded as one action, so a single Undo below restores the title and
    // the grouped child together.
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.UndoCaption(), "製品・作成者情報の反映");
    history.Undo();
    EXPECT_EQ(linesOf(title), QStringList{"old"});
    EXPECT_EQ(linesOf(child()), QStringList{"g"});
    history.Redo();
    EXPECT_EQ(linesOf(title), (QStringList{"夏の旅", "2026"}));
    // Filling again changes nothing and records nothing.
    EXPECT_EQ(FillDocumentFields(d, objects, TFieldTypes::Product()), 0);
    // A fill that changes no text returns 0 and adds no action, so the history still holds only
    // the first step.
    EXPECT_EQ(history.Count(), 1);
    // The Creators set includes the Japanese creator type, so only the creator text changes now.
    // It takes item 0 of CreatorInfoJ.
    EXPECT_EQ(FillDocumentFields(d, objects, TFieldTypes::Creators()), 1);
    EXPECT_EQ(linesOf(creator), QStringList{"株式会社"});
}

// TDocumentInfoEdit works on its own copy of the records. Apply writes back only the records whose
// lines differ and returns the field types to refresh. It sets the document's modified flag only
// when something was written.
TEST(DocumentFields, TheEditReportsWhatToRefreshAndWritesOnlyChangedRecords) {
    TLabelData d;
    setItem(d.CreatorInfoE(), 1, {"Sales"});
    // Clears the flag set by setItem, so Modified() after Apply reflects the edit alone.
    d.SetModified(false);
    {
        TDocumentInfoEdit edit(d);
        EXPECT_EQ(edit.Lines(ftCreatorEnglish, 1), QStringList{"Sales"});
        edit.SetLines(ftCreatorEnglish, 1, {"Sales"});  // the same lines: no change
        EXPECT_TRUE(edit.Apply(d).IsEmpty());
        EXPECT_FALSE(d.Modified());
        // ItemCount is one past the last valid item index, so writing there throws instead of
        // growing the record.
        EXPECT_THROW(edit.SetLines(ftProduct, edit.ItemCount(ftProduct), {"x"}), Exception);
    }
    {
        TDocumentInfoEdit edit(d);
        edit.SetLines(ftCreatorJapanese, 0, {"営業部"});
        // Nothing reaches the document before Apply.
        EXPECT_TRUE(static_cast<TProductInfo&>(d.CreatorInfoJ())
                        .Items()
                        .Items(0)
                        ->Info()
                        .ToStringList()
                        .isEmpty());
        // Only a Japanese creator item changed, but Apply reports the whole Creators set, which is
        // the set FillDocumentFields takes.
        const TFieldTypes refresh = edit.Apply(d);
        EXPECT_EQ(refresh, TFieldTypes::Creators());
        EXPECT_FALSE(refresh.Contains(ftProduct));
        EXPECT_TRUE(d.Modified());
        // A fresh edit built from the document reads the applied lines, showing that Apply stored
        // them in the record itself.
        EXPECT_EQ(TDocumentInfoEdit(d).Lines(ftCreatorJapanese, 0), QStringList{"営業部"});
    }
}

using DocumentInfoWindow = WindowTest;

// New, the first album paper, the layout: a window on page 1.
void toLayout(TfrmMain& w) {
    // New enters the paper selection. Choosing the one-photo A4 album paper and pressing Next
    // creates the document and enters the layout mode.
    w.NewCommand();
    ASSERT_EQ(w.CurrentMode(), TMainMode::PaperSelect);
    ASSERT_TRUE(w.PaperSelectPanel()->SelectPaper(QStringLiteral("フォトアルバム用紙 A4 写真1枚")));
    ASSERT_TRUE(w.PaperSelectPanel()->Next());
    ASSERT_EQ(w.CurrentMode(), TMainMode::Layout);
}

// Selects the sheet as a side effect, loads face 0 into a temporary list and joins each text's
// lines with '|'. A two-line text such as 海辺 / 八月 becomes one entry, "海辺|八月". The loaded objects
// are freed before returning.
QStringList faceTexts(TLabelData& d, int sheet) {
    d.SelectSheet(sheet);
    TDOList list;
    d.LoadFaceObjects(0, list);
    QStringList texts;
    for (TDrawObject* o : list)
        if (auto* t = dynamic_cast<TLOText*>(o)) texts << t->Text()->ToStringList().join(u'|');
    list.FreeAll();
    return texts;
}

// Field number 2 on both sheets maps to item 1 of the product record, the item the dialog hook
// edits. Both sheets must then show the new two lines, not only the page the layout displays.
TEST_F(DocumentInfoWindow, TheDialogRefreshesTheFieldsOfEveryPage) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    toLayout(w);
    TLabelData& d = w.Document().Document();
    // A product field on the front cover and on page 1; the layout shows page 1.
    for (int sheet : {kFrontCoverSheet, kFirstPageSheet}) {
        d.SelectSheet(sheet);
        TDOList list;
        // The list owns the new text until FreeAll releases it after the face has been saved into
        // the sheet.
        list.AddOwned(fieldText(2, ftProduct, "?"));
        d.SaveFaceObjects(0, list);
        list.FreeAll();
    }
    d.SelectSheet(kFirstPageSheet);
    w.LayoutPanel()->ShowDocument(d);

    bool shown = false;
    // The hook is global. It is given the dialog, fills the box of product item 1 and returns
    // true. It is reset right after the command so other tests see no hook.
    DocumentInfoDialogHook() = [&](TDocumentInfoDialog& dialog) {
        shown = true;
        QPlainTextEdit* box = dialog.ItemBox(ftProduct, 1);
        EXPECT_NE(box, nullptr);
        if (box) box->setPlainText(QStringLiteral("海辺\n八月"));
        return true;
    };
    // The command is looked up by its menu caption, the same text the user sees.
    w.Command("製品・作成者情報(&B)...")->trigger();
    DocumentInfoDialogHook() = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(d.Modified());
    EXPECT_EQ(faceTexts(d, kFrontCoverSheet), QStringList{"海辺|八月"});
    EXPECT_EQ(faceTexts(d, kFirstPageSheet), QStringList{"海辺|八月"});
    EXPECT_EQ(d.CurrentSheet(), kFirstPageSheet);
    EXPECT_EQ(w.CurrentMode(), TMainMode::Layout);
}

// Counts top-level menus titled as the view menu. Whatever the mode, exactly one must exist, while
// the zoom submenu appears only in the layout mode.
TEST_F(DocumentInfoWindow, OneViewMenuInEveryMode) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    const auto viewMenus = [&] {
        int n = 0;
        for (QAction* a : w.menuBar()->actions())
            if (a->menu() && a->text() == msg::menuView()) ++n;
        return n;
    };
    const auto hasZoom = [&] {
        for (QAction* a : w.ViewMenu()->actions())
            if (a->menu() && a->text() == msg::menuZoom()) return true;
        return false;
    };
    // The start menu mode has the view menu but no zoom submenu.
    w.ShowStartMenu();
    EXPECT_EQ(viewMenus(), 1);
    EXPECT_FALSE(hasZoom());
    toLayout(w);
    EXPECT_EQ(viewMenus(), 1);
    EXPECT_TRUE(hasZoom());
    // The mode entries stay first.
    EXPECT_EQ(w.ViewMenu()->actions().value(0)->text(), "スタートメニュー(&W)...");
    // The edit menu comes before the view menu, the help menu last.
    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        if (a->menu()) titles << a->text();
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles.indexOf(msg::menuEdit()), 1) << titles.join(' ').toStdString();
    EXPECT_EQ(titles.indexOf(msg::menuView()), 2);
    EXPECT_EQ(titles.last(), msg::helpCaption());
    // Remembers the layout's entry count. Coming back from the print panel, which leaves 3
    // entries, must give the same count, showing that the mode entries are replaced on each mode
    // change and not appended.
    const int entries = int(w.ViewMenu()->actions().size());
    w.EnterMode(TMainMode::PrintPanel);
    EXPECT_EQ(viewMenus(), 1);
    EXPECT_FALSE(hasZoom());
    EXPECT_EQ(w.ViewMenu()->actions().size(), 3);
    w.EnterMode(TMainMode::Layout);
    EXPECT_EQ(w.ViewMenu()->actions().size(), entries);  // nothing left over from before
}

// The special menu is read when a window is built. The first window, built before
// EnableSpecialMenu is written, has neither the viewer action nor catalogue maintenance.
TEST_F(DocumentInfoWindow, TheSpecialMenuFollowsItsSetting) {
    ASSERT_TRUE(opened);
    {
        TfrmMain w(*data);
        EXPECT_EQ(w.findChild<QAction*>("Component Viewer"), nullptr);
        EXPECT_FALSE(w.CatalogueMaintenance());
    }
    data->Frame().WriteBool("EnableSpecialMenu", true);
    TfrmMain w(*data);
    // The maintenance action is checkable. Each trigger toggles the window flag and the paper
    // selection logic's Maintenance together.
    QAction* maintenance = w.findChild<QAction*>("用紙選択機能の拡張");
    ASSERT_NE(maintenance, nullptr);
    EXPECT_TRUE(maintenance->isCheckable());
    maintenance->trigger();
    EXPECT_TRUE(w.CatalogueMaintenance());
    EXPECT_TRUE(w.PaperSelectPanel()->Logic().Maintenance);
    maintenance->trigger();
    EXPECT_FALSE(w.CatalogueMaintenance());
    EXPECT_FALSE(w.PaperSelectPanel()->Logic().Maintenance);

    // The address: shown as it is in use, stored trimmed; empty brings the default back.
    QString offered;
    // The hook gets the address now in use and returns the user's answer. A value with spaces is
    // stored trimmed, an empty string restores the default, and std::nullopt means cancelled and
    // changes nothing.
    UpdaterUrlDialogHook() = [&](const QString& current) -> std::optional<QString> {
        offered = current;
        return QStringLiteral("  http://example.test/ppr/own.vup ");
    };
    w.findChild<QAction*>("用紙更新情報のURL変更...")->trigger();
    // Nothing has been stored yet, so the dialog is offered the default address.
    EXPECT_EQ(offered, DefaultUpdaterURL());
    EXPECT_EQ(UpdaterURLSetting(), "http://example.test/ppr/own.vup");
    UpdaterUrlDialogHook() = [](const QString&) -> std::optional<QString> { return QString(); };
    w.findChild<QAction*>("用紙更新情報のURL変更...")->trigger();
    EXPECT_EQ(UpdaterURLSetting(), DefaultUpdaterURL());
    UpdaterUrlDialogHook() = [](const QString&) -> std::optional<QString> { return {}; };
    w.findChild<QAction*>("用紙更新情報のURL変更...")->trigger();  // cancelled: kept
    EXPECT_EQ(UpdaterURLSetting(), DefaultUpdaterURL());
    UpdaterUrlDialogHook() = nullptr;

    // The viewer shows the current face's objects and the records in their text form.
    toLayout(w);
    TLabelData& d = w.Document().Document();
    TDOList list;
    list.AddOwned(fieldText(1, ftCreatorEnglish, "Viewer text"));
    // The text is saved on the face the layout currently shows, so the viewer, which reads the
    // current face, lists it.
    d.SaveFaceObjects(d.CurrentLabelNo, list);
    list.FreeAll();
    w.LayoutPanel()->ShowDocument(d);
    w.findChild<QAction*>("Component Viewer")->trigger();
    auto* viewer = dynamic_cast<TComponentViewer*>(w.findChild<QDialog*>("ComponentViewer"));
    ASSERT_NE(viewer, nullptr);
    const QString text = viewer->Text();
    // The viewer output starts with a header naming the current sheet and face, then the object
    // list. It also contains each object's properties in text form and a section for every record,
    // such as CreatorInfoE.
    EXPECT_TRUE(text.startsWith("# sheet 2, face 0\nlist 1\nobject ")) << text.toStdString();
    EXPECT_TRUE(text.contains("'Viewer text'")) << text.toStdString();
    EXPECT_TRUE(text.contains("FieldType = ftCreatorEnglish")) << text.toStdString();
    EXPECT_TRUE(text.contains("# CreatorInfoE")) << text.toStdString();
    viewer->close();
}

}  // namespace
