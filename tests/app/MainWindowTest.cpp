/*
 * Drives the main window against the fixture data. Message boxes are answered from the fixture's
 * answers queue and recorded in messages, and the save and open dialogs are answered through the
 * document's hooks. The tests cover the title, window placement, the save and replace questions,
 * opening albums and templates, the default paper of a new document, and leaving a mode after a
 * cancelled question. They also cover the start menu's printers, sample listing, recovery of a
 * left-over working copy, and user paper export and import. Two longer tests go through the whole
 * New, layout, save and reopen path and the paper selection panel's widgets.
 */
#include "WindowFixture.h"
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/HistoryManager.h"
#include "app/MainWindow.h"
#include "app/SampleList.h"
#include "app/StartMenu.h"
#include "app/UserPapers.h"
#include "drawing/DOList.h"
#include "editor/LayoutPanel.h"
#include "editor/PaperSelectLogic.h"
#include "editor/PaperSelectPanel.h"
#include "objects/LOText.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

using MainWindow = WindowTest;

// The catalogue's one-photo A4 album paper, used wherever a test needs a known album paper.
const QString kAlbumPaper = QStringLiteral("フォトアルバム用紙 A4 写真1枚");

// Puts one text object on face 0 of the current sheet.
void putText(TLabelData& d, const QString& text) {
    TDOList list;
    auto t = std::make_unique<TLOText>();
    t->SetLogBounds({100, 100, 900, 300});
    t->SetLines({text});
    list.AddOwned(std::move(t));
    d.SaveFaceObjects(0, list);
    list.Clear();
    // Sets the modified flag so that later mode changes, closes and New ask the save question.
    d.SetModified(true);
}

QStringList textsOn(TLabelData& d, int sheet) {
    d.SelectSheet(sheet);
    TDOList list;
    d.LoadFaceObjects(0, list);
    QStringList texts;
    for (TDrawObject* o : list)
        if (auto* t = dynamic_cast<TLOText*>(o)) texts << t->Text()->Text().trimmed();
    // Reads the face back, trims each text's whole text and collects only text objects.
    list.Clear();
    return texts;
}

// Answers the window's save dialog with `file`.
void answerSaveDialog(TfrmMain& w, const QString& file, int* asked = nullptr) {
    // An empty file name answers the dialog as cancelled. The optional counter records how often
    // the dialog was shown.
    w.Document().Hooks.askSaveFile = [file, asked](const QString&) {
        if (asked) ++*asked;
        return file;
    };
}

TEST_F(MainWindow, TitleNamesTheFileOrANewDocument) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    EXPECT_EQ(w.windowTitle(), "Vellumo - 新規作成");
    answerSaveDialog(w, dir.file("旅行.vld"));
    ASSERT_TRUE(w.Document().SaveAs());
    EXPECT_EQ(w.windowTitle(), "Vellumo - 旅行.vld");
    // %s in TitleBarFormat takes the file name, and $(AppName) is expanded from the same macros.
    data->Frame().Macro().SetValue("TitleBarFormat", "[%s] $(AppName)");
    EXPECT_EQ(w.DocumentTitle(), "[旅行.vld] Vellumo");
}

TEST_F(MainWindow, PlacementIsSavedAndRestored) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    {
        TfrmMain w(*data);
        // No placement stored: the default size clamped to the screen, centred.
        const QRect expected = RestoredPlacement(screen, 1024, 768, {}, {}, {}, {});
        EXPECT_EQ(w.geometry().size(), expected.size());
        w.setGeometry(20, 30, 900, 640);
        w.show();
        w.close();
    }
    // Closing the window stores its geometry under the frmMain keys, and the next window restores
    // exactly that rectangle.
    EXPECT_EQ(data->Frame().ReadInteger("frmMainWidth", 0), 900);
    EXPECT_EQ(data->Frame().ReadInteger("frmMainLeft", 0), 20);
    TfrmMain again(*data);
    EXPECT_EQ(again.geometry(), QRect(20, 30, 900, 640));
}

TEST_F(MainWindow, TheSaveQuestionDecidesWhetherToGoOn) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    TMainDocument& doc = w.Document();
    // An unmodified document returns true without showing the question.
    EXPECT_TRUE(doc.AskSaveChanges());  // unchanged: no question
    EXPECT_TRUE(messages.empty());
    doc.Document().SetModified(true);
    answers = {mbCancel};
    EXPECT_FALSE(doc.AskSaveChanges());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "データが修正されています\r\n保存しますか？");
    EXPECT_EQ(messages[0].buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
    // Yes is the default button (index 0) and Cancel answers Escape (index 2).
    EXPECT_EQ(messages[0].defaultIndex, 0);
    EXPECT_EQ(messages[0].escapeIndex, 2);
    // Yes with a cancelled save dialog: the document is still changed, so no.
    answers = {mbYes};
    answerSaveDialog(w, QString());
    EXPECT_FALSE(doc.AskSaveChanges());
    EXPECT_TRUE(doc.Document().Modified());
    // Yes and a name: saved, go on.
    answers = {mbYes};
    answerSaveDialog(w, dir.file("a.vld"));
    EXPECT_TRUE(doc.AskSaveChanges());
    EXPECT_FALSE(doc.Document().Modified());
    EXPECT_TRUE(QFile::exists(dir.file("a.vld")));
}

TEST_F(MainWindow, SaveAsksBeforeReplacingButSaveAsDoesNotAskTwice) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    TMainDocument& doc = w.Document();
    const QString file = dir.file("album.vld");
    answerSaveDialog(w, file);
    ASSERT_TRUE(doc.SaveAs());
    EXPECT_TRUE(messages.empty());
    // The file exists now: Save asks, Cancel keeps the file as it was.
    const QDateTime before = QFileInfo(file).lastModified();
    doc.Document().SetModified(true);
    answers = {mbCancel};
    // The file already exists, so Save asks before replacing it. Cancel returns false, keeps the
    // modified flag and leaves the file's modification time unchanged.
    EXPECT_FALSE(doc.Save());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "ファイル「album.vld」は既に存在しています。\r\n置き換えますか？");
    EXPECT_TRUE(doc.Document().Modified());
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    // OK to the replace question saves and clears the modified flag.
    answers = {mbOK};
    EXPECT_TRUE(doc.Save());
    EXPECT_FALSE(doc.Document().Modified());
    // Save As onto the existing file: its dialog asked already.
    messages.clear();
    EXPECT_TRUE(doc.SaveAs());
    EXPECT_TRUE(messages.empty());
    // The open-file history stores the name with native separators.
    EXPECT_EQ(doc.OpenFiles().Items().value(0), QDir::toNativeSeparators(file));
}

TEST_F(MainWindow, ATemplateStaysUntitledAndSaveAsksForAName) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    const QString file = dir.file("vorlage.vld");
    answerSaveDialog(w, file);
    ASSERT_TRUE(w.Document().SaveAs());
    // Opening as a template leaves the document untitled, so the following Save shows the save
    // dialog once instead of writing to the template.
    w.OpenDocument(file, true);
    EXPECT_EQ(w.CurrentMode(), TMainMode::Layout);
    EXPECT_TRUE(w.Document().FileName().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Vellumo - 新規作成");
    int asked = 0;
    answerSaveDialog(w, dir.file("mine.vld"), &asked);
    EXPECT_TRUE(w.Document().Save());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(dir.file("mine.vld")));
}

TEST_F(MainWindow, AFileThatIsNoAlbumIsRefusedAndLeavesTheHistory) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    const QString bad = dir.write("bad.vld", "not an album");
    w.Document().OpenFiles().Add(bad);
    w.Document().Document().SetModified(true);
    TLabelData* kept = &w.Document().Document();
    // No answers the save question for the modified document. The second message is the refusal.
    // The old document object stays in place, and the bad file is dropped from the history.
    answers = {mbNo};
    w.OpenDocument(bad);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text,
              "このファイルは「Vellumo」のファイルでないか、\r\nファイルが壊れています");
    EXPECT_EQ(messages[1].buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(&w.Document().Document(), kept);
    EXPECT_TRUE(w.Document().OpenFiles().Items().isEmpty());
}

TEST_F(MainWindow, NewDocumentsTakeTheDefaultPaper) {
    ASSERT_TRUE(opened);
    const TPapersV2& papers = *data->Papers();
    TfrmMain w(*data);
    TLabelData& first = w.Document().Document();
    // No setting: the catalogue's first paper, turned so that its face is wider than high.
    EXPECT_EQ(first.CurrentSheet(), kFirstPageSheet);
    EXPECT_EQ(first.SheetPaper().PaperName(), papers.Papers(0)->PaperName());
    const TRect face = first.SheetPaper().GetFaceCount() > 0
                           ? first.SheetPaper().GetFaceBounds(0)
                           : TRect{0, 0, first.SheetPaper().Width(), first.SheetPaper().Height()};
    EXPECT_GT(face.Width(), face.Height());
    EXPECT_FALSE(first.FaceInit);
    EXPECT_FALSE(first.Modified());
    // Selecting the front cover sheet sets FaceInit, which is still false on the first page of a
    // new document.
    first.SelectSheet(kFrontCoverSheet);
    EXPECT_TRUE(first.FaceInit);
    // A name the catalogue does not know gives the first paper as well.
    data->Frame().WriteString("DefaultPaperName", "どこにもない用紙");
    ASSERT_TRUE(w.Document().NewDocument());
    EXPECT_EQ(w.Document().Document().SheetPaper().PaperName(), papers.Papers(0)->PaperName());
    // A known name and a stored orientation.
    data->Frame().WriteString("DefaultPaperName", kAlbumPaper);
    data->Frame().WriteBool("DefaultLandScape", false);
    data->Frame().WriteBool("DefaultDesign", false);
    ASSERT_TRUE(w.Document().NewDocument());
    TLabelData& d = w.Document().Document();
    EXPECT_EQ(d.SheetPaper().PaperName(), kAlbumPaper);
    EXPECT_FALSE(d.SheetPaper().Landscape());
    EXPECT_TRUE(d.SeparatelyDesign);  // a free paper is always designed by sheet
    // This photo paper is not designed by sheet, unlike the album paper above.
    data->Frame().WriteString("DefaultPaperName", "写真用紙 L判 フチあり");
    ASSERT_TRUE(w.Document().NewDocument());
    EXPECT_EQ(w.Document().Document().SheetPaper().PaperName(), "写真用紙 L判 フチあり");
    EXPECT_FALSE(w.Document().Document().SeparatelyDesign);
}

TEST_F(MainWindow, CancellingNewKeepsTheWindowInItsMode) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    // An empty answer cancels opening. Nothing is loaded and the window stays in the start menu.
    w.Document().Hooks.askOpenFile = [](const QString&) { return QString(); };
    w.OpenDocument(QString());  // the dialog cancelled: nothing opened, the start menu
    EXPECT_EQ(w.CurrentMode(), TMainMode::StartMenu);
    w.EnterMode(TMainMode::Layout);
    ASSERT_EQ(w.CurrentMode(), TMainMode::Layout);
    putText(w.Document().Document(), "kept");
    TLabelData* kept = &w.Document().Document();
    // Each of the three mode changes asks the save question. Cancel every time keeps the layout
    // mode, the same document and its changes.
    answers = {mbCancel, mbCancel, mbCancel};
    w.NewCommand();
    w.EnterMode(TMainMode::PaperSelect);
    w.EnterMode(TMainMode::StartMenu);
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(w.CurrentMode(), TMainMode::Layout);
    EXPECT_EQ(&w.Document().Document(), kept);
    EXPECT_TRUE(kept->Modified());
}

TEST_F(MainWindow, NoBeforeTheStartMenuDiscardsTheChanges) {
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    w.EnterMode(TMainMode::Layout);
    putText(w.Document().Document(), "gone");
    answers = {mbNo};
    // No discards the changes, closes the layout panel and hides the mode bar in the start menu.
    w.StartMenuButton();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(w.CurrentMode(), TMainMode::StartMenu);
    EXPECT_FALSE(w.Document().Document().Modified());
    EXPECT_EQ(w.LayoutPanel(), nullptr);
    EXPECT_FALSE(w.ModeBar()->isVisibleTo(&w));
}

TEST_F(MainWindow, SettingsCommandsAndShortcuts) {
    TfrmMain w(*data);
    for (const char* name : {"環境設定(&E)...", "用紙情報の更新(&U)..."}) {
        QAction* a = w.Command(QString::fromUtf8(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(a->isEnabled());
    }
    EXPECT_EQ(w.Command("新規作成(&N)...")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(w.Command("保存(&S)")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Commands are found by their caption before expansion, and their text shows the expanded
    // caption.
    EXPECT_EQ(w.Command("$(AppName)の終了(&X)")->text(), "Vellumoの終了(&X)");
}

TEST(StartMenu, PrinterNamesWithAFolderPartShowItLast) {
    // A name with a leading server part shows its last part first, then the rest. For
    // \\host\share\queue the rest is joined without a separator, giving "queue - hostshare".
    EXPECT_EQ(PrinterDisplayName("PDF"), "PDF");
    EXPECT_EQ(PrinterDisplayName("\\\\server\\photo"), "photo - server");
    EXPECT_EQ(PrinterDisplayName("\\\\host\\share\\queue"), "queue - hostshare");
}

TEST_F(MainWindow, TheStartMenuListsThePrintersWithTheCurrentOneSelected) {
    TfrmMain w(*data);
    w.ShowStartMenu();
    TStartMenuPanel* menu = w.StartMenu();
    // The current printer's row is selected. Changing the row calls OnPrinterChosen with the raw
    // printer name, not the displayed one.
    menu->ShowPrinters({"A", "\\\\srv\\B"}, "\\\\srv\\B");
    EXPECT_EQ(menu->PrinterList()->count(), 2);
    EXPECT_EQ(menu->PrinterList()->item(1)->text(), "B - srv");
    EXPECT_EQ(menu->PrinterList()->currentRow(), 1);
    QString chosen;
    menu->OnPrinterChosen = [&](const QString& p) { chosen = p; };
    menu->PrinterList()->setCurrentRow(0);
    EXPECT_EQ(chosen, "A");
}

TEST_F(MainWindow, SamplesAreListedByFileNameWithTheirTitles) {
    ASSERT_TRUE(opened);
    const TPapersV2& papers = *data->Papers();
    const QString folder = dir.file("prog/Sample/Album");
    QDir().mkpath(folder);
    const auto album = [&](const QString& name, bool withText) {
        TLabelData d;
        const auto paper = NewDocumentPaper(papers, kAlbumPaper, false);
        SetUpNewDocument(d, papers, *paper, true);
        if (withText) putText(d, "sample");
        d.SaveToFile(folder + u'/' + name);
    };
    album("b.vld", true);
    album("A.vlt", false);
    // Album.dat maps file names to titles. The broken c.vld gives no entry, so only two entries
    // remain.
    dir.write("prog/Sample/Album/Album.dat", "[title]\nb.vld=旅の思い出\n");
    dir.write("prog/Sample/Album/c.vld", "broken");
    const auto entries = ListSamples(folder);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(QFileInfo(entries[0].file).fileName(), "A.vlt");
    EXPECT_EQ(entries[0].title, "A.vlt");  // no title: the file name
    // A sample with no face holding objects is listed once with sheet -1 and no preview face.
    EXPECT_EQ(entries[0].sheet, -1);       // no face with objects: one blank entry
    EXPECT_EQ(entries[1].title, "旅の思い出");
    EXPECT_EQ(entries[1].sheet, kFirstPageSheet);
    EXPECT_EQ(entries[1].face, 0);
    EXPECT_FALSE(entries[1].preview.isNull());
    // Papers the printer does not take give no entries.
    const auto none = ListSamples(folder, [](const TPaperInfo&) { return false; });
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1].sheet, -1);
}

TEST_F(MainWindow, ALeftOverWorkingCopyIsOfferedBack) {
    ASSERT_TRUE(opened);
    QDir().mkpath(dir.file("tmp"));
    // Working copies are looked for in the temporary folder, so pointing TMPDIR at the test folder
    // makes the mtf- file found.
    ScopedEnv tmp("TMPDIR", dir.file("tmp"));
    {
        TLabelData d;
        const auto paper = NewDocumentPaper(*data->Papers(), kAlbumPaper, false);
        SetUpNewDocument(d, *data->Papers(), *paper, true);
        putText(d, "救出");
        d.SaveToFile(dir.file("tmp/mtf-crashed"));  // as a crashed process leaves it
    }
    TfrmMain w(*data);
    answers = {mbCancel};
    // Cancel keeps the working copy. Yes opens it untitled in the layout and deletes the file, so
    // a third call asks nothing.
    w.OfferWorkingCopies();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(
        messages[0].text.startsWith("前回正しく終了しなかったときの編集中のデータがあります"));
    EXPECT_TRUE(QFile::exists(dir.file("tmp/mtf-crashed")));  // kept for the next start
    answers = {mbYes};
    w.OfferWorkingCopies();
    EXPECT_EQ(w.CurrentMode(), TMainMode::Layout);
    EXPECT_TRUE(w.Document().FileName().isEmpty());
    EXPECT_EQ(textsOn(w.Document().Document(), kFirstPageSheet), QStringList{"救出"});
    EXPECT_FALSE(QFile::exists(dir.file("tmp/mtf-crashed")));
    messages.clear();
    w.OfferWorkingCopies();  // nothing left: no question
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindow, UserPapersGoOutAndComeBack) {
    ASSERT_TRUE(opened);
    TPapersV2& papers = *data->Papers();
    // A renamed, writable clone stored in the catalogue is a user paper. The export writes only
    // that one paper.
    auto mine = papers.Papers(0)->Clone();
    mine->SetPaperName(QStringLiteral("自作の用紙"));
    mine->SetReadOnly(false);
    papers.StorePaper(*mine);
    const QString file = dir.file("backup.ppb");
    ExportUserPapers(papers, file);
    {
        TPapersV2 written;
        written.Open(file, true);
        ASSERT_EQ(written.Count(), 1);
        EXPECT_EQ(written.Papers(0)->PaperName(), "自作の用紙");
    }
    papers.DeletePaper(papers.IndexOfPaper(QStringLiteral("自作の用紙")));
    const int before = papers.Count();
    // After deleting the paper, importing the file adds it back, one more than before.
    ImportUserPapers(papers, file);
    EXPECT_EQ(papers.Count(), before + 1);
    EXPECT_GE(papers.IndexOfPaper(QStringLiteral("自作の用紙")), 0);
}

// The whole workflow through the window: New, a paper, layout, Save, close, open again.
TEST_F(MainWindow, NewLayoutSaveAndOpenAgain) {
    ASSERT_TRUE(opened);
    const QString file = dir.file("旅行アルバム.vld");
    {
        TfrmMain w(*data);
        w.show();
        w.ShowStartMenu();
        EXPECT_EQ(w.CurrentMode(), TMainMode::StartMenu);
        w.StartMenu()->NewButton()->click();
        ASSERT_EQ(w.CurrentMode(), TMainMode::PaperSelect);
        EXPECT_TRUE(w.ModeBar()->isVisible());
        ASSERT_TRUE(w.PaperSelectPanel()->SelectPaper(kAlbumPaper));
        ASSERT_TRUE(w.PaperSelectPanel()->Next());
        ASSERT_EQ(w.CurrentMode(), TMainMode::Layout);
        ASSERT_NE(w.LayoutPanel(), nullptr);
        TLabelData& d = w.Document().Document();
        EXPECT_EQ(d.CurrentSheet(), kFirstPageSheet);
        EXPECT_EQ(d.SheetPaper().PaperName(), kAlbumPaper);
        putText(d, "夏の旅");
        // The panel shows the face again, text included, and writes it back on Save.
        w.LayoutPanel()->ShowDocument(d);
        // The panel holds the face's edits and writes them back when the document is saved.
        w.LayoutPanel()->SetHoldsEdits(true);
        answerSaveDialog(w, file);
        w.Command("保存(&S)")->trigger();
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(w.windowTitle(), "Vellumo - 旅行アルバム.vld");
        // Saved: closing asks nothing.
        messages.clear();
        // The document was saved, so closing asks no question and close returns true.
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(messages.empty());
    }
    TfrmMain w(*data);
    w.ShowStartMenu();
    w.OpenDocument(file);
    ASSERT_EQ(w.CurrentMode(), TMainMode::Layout)
        << (messages.empty() ? QString() : messages.back().text).toStdString();
    EXPECT_EQ(w.Document().FileName(), file);
    EXPECT_EQ(textsOn(w.Document().Document(), kFirstPageSheet), QStringList{"夏の旅"});
    EXPECT_EQ(w.Document().OpenFiles().Items().value(0), QDir::toNativeSeparators(file));
    // The folder history keeps the saved file's folder with a trailing slash.
    EXPECT_EQ(w.Document().Folders().Items().value(0), dir.path() + u'/');
    // The album-kit reminder names 12 pages for a one-page album paper.
    EXPECT_EQ(w.Document().TakeReminder([](const TPaperInfo&) { return true; }),
              "フォトアルバムキット用のデータは12ページ分を作成してください");
}

// The paper selection panel of the window: a photo size, a group and a layout chosen with
// the widgets, "次へ >>" gives the new document's first page the paper and enters the
// layout mode; the used paper goes into its history.
TEST_F(MainWindow, PaperPanelAppliesTheChosenLayoutToANewDocument) {
    // Walks the paper panel the way the user does. The photo size narrows the groups, a layout is
    // chosen, the face reversal is set, and Next applies all of it to the new document's first
    // page.
    ASSERT_TRUE(opened);
    TfrmMain w(*data);
    w.resize(1200, 800);
    w.show();
    w.NewCommand();
    ASSERT_EQ(w.CurrentMode(), TMainMode::PaperSelect);
    IPaperSelectPanel* panel = w.PaperSelectPanel();
    ASSERT_NE(panel, nullptr);
    QWidget* widget = panel->Widget();
    ASSERT_TRUE(widget->isVisible());
    auto* sizes = widget->findChild<QComboBox*>(QStringLiteral("photoSizes"));
    auto* groups = widget->findChild<QListWidget*>(QStringLiteral("groups"));
    auto* layouts = widget->findChild<QTreeWidget*>(QStringLiteral("layouts"));
    auto* next = widget->findChild<QPushButton*>(QStringLiteral("next"));
    ASSERT_TRUE(sizes && groups && layouts && next);
    // "新規登録" opens the paper editor; "用紙編集" does not change a system paper outside
    // the catalogue maintenance.
    EXPECT_TRUE(widget->findChild<QPushButton*>(QStringLiteral("newPaper"))->isEnabled());
    EXPECT_FALSE(widget->findChild<QPushButton*>(QStringLiteral("editPaper"))->isEnabled());

    // The album group offers its photo sizes; L判 leaves only that group.
    const auto album = groups->findItems(QStringLiteral("フォトアルバム用紙"), Qt::MatchExactly);
    ASSERT_EQ(album.size(), 1);
    groups->setCurrentItem(album[0]);
    const int l = sizes->findText(QStringLiteral("L判"));
    ASSERT_GE(l, 0);
    sizes->setCurrentIndex(l);
    // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so the
    // test emits it to make the panel filter the groups.
    emit sizes->activated(l);
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->item(0)->text(), "フォトアルバム用紙");
    const auto found =
        layouts->findItems(QStringLiteral("フォトアルバム用紙 A4 写真2枚"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    layouts->setCurrentItem(found[0]);
    // The layout tree's second column shows the layout's photo size.
    EXPECT_EQ(found[0]->text(1), "L判");
    EXPECT_EQ(panel->Logic().SelectedName(), "フォトアルバム用紙 A4 写真2枚");
    // The first reversal button gives the document back faces (fsBack), as checked after Next.
    widget->findChild<QRadioButton*>(QStringLiteral("reversal1"))->click();  // "する"
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    widget->grab().save(QStringLiteral("/tmp/shots/paper-select-offscreen.png"));
    EXPECT_FALSE(widget->findChild<QLabel*>(QStringLiteral("details"))->text().isEmpty());
    next->click();

    ASSERT_EQ(w.CurrentMode(), TMainMode::Layout);
    TLabelData& d = w.Document().Document();
    EXPECT_EQ(d.CurrentSheet(), kFirstPageSheet);
    EXPECT_EQ(d.SheetPaper().PaperName(), "フォトアルバム用紙 A4 写真2枚");
    EXPECT_EQ(d.FaceSides, fsBack);
    EXPECT_TRUE(d.SeparatelyDesign);
    EXPECT_EQ(d.AlbumExtra().PhotoSize, "L判");
    EXPECT_EQ(THistoryManager(data->Frame().Settings(), QStringLiteral("$(UsedPaperHistory)"))
                  .Items()
                  .value(0),
              "フォトアルバム用紙 A4 写真2枚");

    // Back in the paper mode (a new document, the changes not saved) the panel shows the
    // new document's paper.
    answers = {mbNo};
    // No answers the save question for the new, modified document. The panel then shows the
    // current document's paper as selected.
    w.EnterMode(TMainMode::PaperSelect);
    ASSERT_EQ(w.CurrentMode(), TMainMode::PaperSelect);
    ASSERT_NE(layouts->currentItem(), nullptr);
    EXPECT_EQ(layouts->currentItem()->text(0), w.Document().Document().SheetPaper().PaperName());
    ASSERT_TRUE(panel->SelectPaper(QStringLiteral("フォトアルバム用紙 A4 写真2枚")));

    // The window opens the paper editor from the panel's two buttons.
    EXPECT_TRUE(panel->OnNewPaper);
    EXPECT_TRUE(panel->OnEditPaper);

    // A paper editor that stores a paper: the panel selects what it stored.
    panel->OnEditPaper = [&](const QString& name) {
        TPapersV2& papers = *data->Papers();
        auto copy = papers.Papers(papers.IndexOfPaper(name))->Clone();
        copy->SetPaperName(QStringLiteral("私のアルバム用紙"));
        copy->SetReadOnly(false);
        papers.StorePaper(*copy);
        return copy->PaperName();
    };
    panel->ShowDocumentPaper();
    auto* edit = widget->findChild<QPushButton*>(QStringLiteral("editPaper"));
    // A system paper can be edited only in catalogue maintenance. ShowDocumentPaper refreshes the
    // buttons so the edit button becomes enabled.
    panel->Logic().Maintenance = true;
    panel->ShowDocumentPaper();
    ASSERT_TRUE(edit->isEnabled());
    edit->click();
    EXPECT_EQ(panel->Logic().SelectedName(), "私のアルバム用紙");
    EXPECT_EQ(layouts->currentItem()->text(0), "私のアルバム用紙");
}

}  // namespace
