// The layout editor without widgets, on a new A4 album from the shipped catalogue: showing
// and storing sheets, page insertion and deletion with their rules and labels, the history
// around sheet changes, zoom steps and the remembered zoom, the status texts, photo sizes
// and dropped files.
#include "album/AINPicList.h"
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "drawing/ActionList.h"
#include "drawing/DrawSite.h"
#include "drawing/Facets.h"
#include "drawing/Grid.h"
#include "drawing/Guide.h"
#include "editor/Arrange.h"
#include "editor/LayoutEditor.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOText.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PapersV2.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QUrl>

namespace {

const QString kCatalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
const QString kPage = QStringLiteral("フォトアルバム用紙 A4 写真4枚");
const QString kCover = QStringLiteral("フォトアルバム用紙 A4 表紙");

const TPaperInfo& cataloguePaper(const TPapersV2& papers, const QString& name) {
    const int index = papers.IndexOfPaper(name);
    EXPECT_GE(index, 0) << name.toStdString();
    return *papers.Papers(std::max(index, 0));
}

std::vector<TDrawObject*> objectsOf(const TDrawSite& site) {
    std::vector<TDrawObject*> list;
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(site.Controls(i))) list.push_back(o);
    return list;
}

std::vector<TLOAlbumPhoto*> framesOf(const TDrawSite& site) {
    std::vector<TLOAlbumPhoto*> frames;
    for (TDrawObject* o : objectsOf(site))
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o)) frames.push_back(p);
    return frames;
}

int filledFrames(const TDrawSite& site) {
    int n = 0;
    for (TLOAlbumPhoto* p : framesOf(site)) n += !p->IsEmptyFrame();
    return n;
}

class LayoutEditorTest : public ::testing::Test {
protected:
    LayoutEditorTest() : config("XDG_CONFIG_HOME", dir.file("config")) {
        frame.OnMessageBox = [this](const QString& text, const TMsgDlgButtons& buttons, int, int) {
            asked << text;
            return buttons.size() > 1 && !answerYes ? buttons[1] : buttons.front();
        };
        ConfigureProgramFrame(frame, QCoreApplication::applicationFilePath());
        papers.Open(kCatalogue, true);
        SetUpNewAlbum(data, papers, cataloguePaper(papers, kPage), &cataloguePaper(papers, kCover));
        TLayoutEditor::LastZoom() = 100;
        editor = std::make_unique<TLayoutEditor>(data, site);
        editor->GoToSheet(kFirstPageSheet);
    }
    ~LayoutEditorTest() override {
        editor.reset();
        TActionList::Instance().Clear();
    }

    // Photo files of a few pixels, named as users name them.
    QStringList photos(int count, const QString& stem = QStringLiteral("写真 é")) {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            QImage image(16, 12, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 30 % 360, 200, 200));
            const QString file = dir.file(QStringLiteral("%1 %2.png").arg(stem).arg(i));
            EXPECT_TRUE(image.save(file));
            files << file;
        }
        return files;
    }

    TempDir dir;
    ScopedEnv config;
    TAppFrame frame;
    QStringList asked;
    bool answerYes = true;
    TPapersV2 papers;
    TLabelData data;
    TDrawSite site;
    std::unique_ptr<TLayoutEditor> editor;
};

TEST_F(LayoutEditorTest, ShowingAndStoringSheetsKeepsThePaperDesignApart) {
    // Page 1 is laid out when first shown: four frames on top of the paper's design.
    ASSERT_EQ(framesOf(site).size(), 4u);
    EXPECT_TRUE(site.Modified());  // the new frames still have to reach the document
    int design = 0;
    for (TDrawObject* o : objectsOf(site)) design += o->LayerGroup() == -50;
    EXPECT_GT(design, 0);
    EXPECT_EQ(editor->PageLabel(), "1/1");

    editor->GoToSheet(kFrontCoverSheet);  // stores page 1
    EXPECT_EQ(editor->PageLabel(), "表表紙");
    editor->GoToSheet(kBackCoverSheet);
    EXPECT_EQ(editor->PageLabel(), "裏表紙");  // shown though the cover is not designed
    editor->GoToSheet(kFirstPageSheet);
    EXPECT_FALSE(site.Modified());
    EXPECT_EQ(framesOf(site).size(), 4u);
    int designAgain = 0;
    for (TDrawObject* o : objectsOf(site)) designAgain += o->LayerGroup() == -50;
    EXPECT_EQ(designAgain, design);  // the design was not stored with the face

    // The history is emptied whenever another sheet is shown.
    editor->InsertNew(std::make_unique<TLOAlbumPhoto>());
    EXPECT_TRUE(TActionList::Instance().CanUndo());
    editor->GoToSheet(kFirstPageSheet);
    EXPECT_EQ(TActionList::Instance().Count(), 0);
    EXPECT_EQ(framesOf(site).size(), 5u);  // the inserted frame was stored
}

TEST_F(LayoutEditorTest, PagesAreInsertedAndDeletedByTheirRules) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(editor->InsertPage());
    EXPECT_EQ(editor->PageLabel(), "5/5");
    // Page 3 of 5 with a photo: the new page 4 gets its frames, emptied.
    editor->GoToSheet(sheetOfPage(3));
    editor->FillFrom(photos(1));
    editor->GoToSheet(sheetOfPage(3));
    ASSERT_EQ(filledFrames(site), 1);
    ASSERT_TRUE(editor->InsertPage());
    EXPECT_EQ(data.CurrentSheet(), sheetOfPage(4));
    EXPECT_EQ(editor->PageLabel(), "4/6");
    EXPECT_EQ(framesOf(site).size(), 4u);
    EXPECT_EQ(filledFrames(site), 0);

    // A page of empty frames goes without a question; the label follows the count.
    asked.clear();
    ASSERT_TRUE(editor->DeletePage());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(data.SheetCount(), 7);
    EXPECT_EQ(editor->PageLabel(), "4/5");
    // A page with a photo asks; No keeps it.
    editor->GoToSheet(sheetOfPage(3));
    answerYes = false;
    EXPECT_FALSE(editor->DeletePage());
    EXPECT_EQ(asked, QStringList{"ページを削除してもよろしいですか？"});
    EXPECT_EQ(data.SheetCount(), 7);

    // Covers on their cover paper take no pages and cannot be deleted.
    editor->GoToSheet(kFrontCoverSheet);
    EXPECT_FALSE(editor->CanInsertPage());
    EXPECT_FALSE(editor->CanDeletePage());
    EXPECT_FALSE(editor->InsertPage());
    EXPECT_EQ(data.SheetCount(), 7);

    // The page limit: 12 pages on this paper; insertion stops before the 13th.
    editor->GoToSheet(sheetOfPage(5));
    while (editor->CanInsertPage()) ASSERT_TRUE(editor->InsertPage());
    EXPECT_EQ(data.SheetCount(), 14);
    EXPECT_EQ(editor->PageLabel(), "12/12");

    // With three sheets the one page cannot be deleted.
    TLabelData small;
    SetUpNewAlbum(small, papers, cataloguePaper(papers, kPage), &cataloguePaper(papers, kCover));
    small.SelectSheet(kFirstPageSheet);
    editor->SetDocument(small);
    EXPECT_FALSE(editor->CanDeletePage());
    EXPECT_TRUE(editor->CanInsertPage());
}

TEST_F(LayoutEditorTest, ZoomStepsStopAtTheEndsAndTheLastZoomIsKept) {
    editor->SetZoom(400);
    EXPECT_FALSE(editor->ZoomIn());
    EXPECT_EQ(editor->Zoom(), 400);
    editor->SetZoom(25);
    EXPECT_FALSE(editor->ZoomOut());
    EXPECT_EQ(editor->Zoom(), 25);
    editor->SetZoom(110);  // between two steps
    EXPECT_TRUE(editor->ZoomIn());
    EXPECT_EQ(editor->Zoom(), 150);
    EXPECT_TRUE(editor->ZoomOut());
    EXPECT_TRUE(editor->ZoomOut());
    EXPECT_EQ(editor->Zoom(), 75);

    editor->SetZoom(150);
    editor->Close();
    {
        TDrawSite other;
        TLayoutEditor reopened(data, other);
        EXPECT_FALSE(reopened.AutoScale());
        EXPECT_EQ(reopened.Zoom(), 150);
    }
    // Auto scale fits the face into the view and is what a later window starts with.
    editor->SetViewSize({400, 300});
    editor->SetAutoScale(true);
    EXPECT_LE(site.Width(), 400);
    EXPECT_LE(site.Height(), 300);
    EXPECT_GE(site.Height(), 290);  // A4 portrait: the height decides
    editor->Close();
    TDrawSite other;
    TLayoutEditor reopened(data, other);
    EXPECT_TRUE(reopened.AutoScale());
}

TEST_F(LayoutEditorTest, StatusTextsShowLengthsInMillimetres) {
    EXPECT_EQ(TLayoutEditor::FormatLength(-15), "-1.5mm");
    EXPECT_EQ(TLayoutEditor::FormatLength(1234), "123.4mm");
    EXPECT_EQ(TLayoutEditor::FormatLength(-5), "-0.5mm");
    editor->SetZoom(75);
    auto texts = editor->StatusTexts({-15, 20});
    EXPECT_EQ(texts[0], "マウス(-1.5mm,2.0mm)");
    EXPECT_TRUE(texts[1].isEmpty());
    EXPECT_EQ(texts[4], "75%");

    TLOAlbumPhoto* frame = framesOf(site).front();
    frame->SetSelected(true);
    frame->SetMovable(false);
    frame->SetDontPrint(true);
    const TRect r = frame->LogBounds();
    texts = editor->StatusTexts({0, 0});
    EXPECT_EQ(
        texts[1],
        QStringLiteral("位置(%1,%2),サイズ(%3,%4)")
            .arg(TLayoutEditor::FormatLength(r.Left), TLayoutEditor::FormatLength(r.Top),
                 TLayoutEditor::FormatLength(r.Width()), TLayoutEditor::FormatLength(r.Height())));
    EXPECT_EQ(texts[2], "固定");
    EXPECT_EQ(texts[3], "印刷しない");
}

TEST_F(LayoutEditorTest, PhotoSizesAreOneUndoStepAndBounded) {
    auto frames = framesOf(site);
    ASSERT_GE(frames.size(), 2u);
    frames[0]->SetSelected(true);
    frames[1]->SetSelected(true);
    frames[0]->SetLogBounds({100, 100, 700, 500});
    const TRect second = frames[1]->LogBounds();
    TActionList::Instance().Clear();

    ASSERT_TRUE(editor->SameSize());
    EXPECT_EQ(frames[1]->LogBounds().Width(), 600);
    EXPECT_EQ(frames[1]->LogBounds().Height(), 400);
    EXPECT_EQ(frames[1]->LogBounds().Left, second.Left);
    EXPECT_EQ(TActionList::Instance().Count(), 1);
    TActionList::Instance().Undo();
    EXPECT_EQ(frames[1]->LogBounds(), second);

    // The number dialog's sizes: above 0, at most twice the face.
    const QSize limit = editor->MaxFrameSize();
    EXPECT_EQ(limit, QSize(2 * site.LogWidth(), 2 * site.LogHeight()));
    EXPECT_FALSE(editor->SetFrameSize(0, 100));
    EXPECT_FALSE(editor->SetFrameSize(limit.width() + 1, 100));
    EXPECT_FALSE(editor->SetFrameSize(100, 1000000000));
    EXPECT_TRUE(editor->SetFrameSize(300, 200));
    EXPECT_EQ(frames[1]->LogBounds().Width(), 300);

    // The default size: registered from the first frame, then given to all.
    EXPECT_FALSE(editor->CanUseDefaultSize() && editor->DefaultPhotoSize().isEmpty());
    ASSERT_TRUE(editor->RegisterDefaultSize());
    EXPECT_EQ(editor->DefaultPhotoSize(), QSize(300, 200));
    frames[0]->SetLogBounds({0, 0, 50, 50});
    ASSERT_TRUE(editor->UseDefaultSize());
    EXPECT_EQ(frames[0]->LogBounds().Width(), 300);

    ASSERT_TRUE(editor->FullSize());
    EXPECT_EQ(frames[1]->LogBounds(), TRect(0, 0, site.LogWidth(), site.LogHeight()));
    EXPECT_TRUE(frames[1]->FitOuter());

    // The default size outlives the editor through the settings.
    editor.reset();
    TDrawSite other;
    TLayoutEditor reopened(data, other);
    EXPECT_EQ(reopened.DefaultPhotoSize(), QSize(300, 200));
}

TEST_F(LayoutEditorTest, DroppedFilesFillTheFramesAndAddPages) {
    // Only local files: folders and remote addresses are left out.
    const QStringList files = photos(8);
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    urls << QUrl::fromLocalFile(dir.path())
         << QUrl(QStringLiteral("https://example.invalid/a.jpg"));
    EXPECT_EQ(TLayoutEditor::LocalFiles(urls), files);

    // Eight photos on a new page of four frames: the page is filled and one added.
    EXPECT_TRUE(editor->TakeDroppedFiles(files));
    editor->Idle();
    EXPECT_EQ(asked, QStringList{"指定の画像の一括貼込を行います。\r\nよろしいですか？"});
    EXPECT_EQ(data.SheetCount(), 4);
    EXPECT_EQ(filledFrames(site), 4);
    EXPECT_EQ(TActionList::Instance().Count(), 0);
    editor->GoToSheet(kFirstPageSheet);
    EXPECT_EQ(filledFrames(site), 4);
    EXPECT_FALSE(editor->HasDroppedFiles());

    // A mix: after Yes only the supported files are placed.
    editor->InsertPage();
    asked.clear();
    const QString text = dir.write(QStringLiteral("メモ.txt"), "not a picture");
    editor->TakeDroppedFiles(photos(2, QStringLiteral("mix")) << text);
    editor->Idle();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("非サポートの画像は"))) << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("$(")));
    EXPECT_EQ(filledFrames(site), 2);

    // Nothing supported: a message only.
    asked.clear();
    editor->TakeDroppedFiles({text});
    editor->Idle();
    EXPECT_EQ(asked, QStringList{"指定の画像群にはサポートしている画像がありません。"});
    EXPECT_EQ(filledFrames(site), 2);

    // Outside photo mode nothing is taken.
    editor->SetMode(TLayoutMode::Text);
    EXPECT_FALSE(editor->TakeDroppedFiles(files));
}

TEST_F(LayoutEditorTest, InsertCommandsNeedAPropertyEditorWhereTheyEditFirst) {
    // Dragged out without a dialog: always offered.
    EXPECT_TRUE(editor->CanInsert(QStringLiteral("TLOLine")));
    EXPECT_TRUE(editor->CanInsert(QStringLiteral("TLORect")));
    // Edited first, and a property dialog edits them.
    for (const char* name :
         {"TLOText", "TLODate", "TLOImage", "TLOOnePoint", "TLOAlbumPhoto", "TLOBitmapPaste"})
        EXPECT_TRUE(editor->CanInsert(QString::fromLatin1(name))) << name;
    // The scanner fills its picture itself.
    EXPECT_TRUE(editor->CanInsert(QStringLiteral("TLOTwain")));
    // Figures and backgrounds come from the content browsers.
    EXPECT_TRUE(editor->CanInsert(QStringLiteral("TLOAlphaMask")));
    EXPECT_TRUE(editor->CanInsert(QStringLiteral("TLOBackImage")));
    // Edited first without a property dialog: the creator would free them again.
    for (const char* name : {"TLOJANCode", "TLODecoLine", "TLODecoString"})
        EXPECT_FALSE(editor->CanInsert(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(editor->CanInsert(QStringLiteral("TLONoSuchClass")));
}

TEST_F(LayoutEditorTest, AligningAndSpreadingAreOneUndoStepAndLeaveLockedObjectsAlone) {
    auto frames = framesOf(site);
    ASSERT_EQ(frames.size(), 4u);
    frames[0]->SetLogBounds({100, 100, 600, 500});
    frames[1]->SetLogBounds({900, 300, 1200, 900});
    frames[2]->SetLogBounds({1500, 50, 1700, 250});
    frames[3]->SetLogBounds({2000, 700, 2100, 800});
    for (TLOAlbumPhoto* f : frames) f->SetSelected(true);
    frames[3]->SetMovable(false);
    TActionList::Instance().Clear();
    const TRect lockedBefore = frames[3]->LogBounds();

    // Left edges and vertical centres meet those of the first selected frame.
    ASSERT_TRUE(AlignObjects(site, {TAlignEdge::Start, TAlignEdge::Centre, false}, "align"));
    EXPECT_EQ(frames[0]->LogBounds(), TRect(100, 100, 600, 500));
    EXPECT_EQ(frames[1]->LogBounds(), TRect(100, 0, 400, 600));
    EXPECT_EQ(frames[2]->LogBounds(), TRect(100, 200, 300, 400));
    EXPECT_EQ(frames[3]->LogBounds(), lockedBefore);
    EXPECT_EQ(TActionList::Instance().Count(), 1);
    EXPECT_EQ(TActionList::Instance().UndoCaption(), "align");
    TActionList::Instance().Undo();
    EXPECT_EQ(frames[1]->LogBounds(), TRect(900, 300, 1200, 900));
    EXPECT_EQ(frames[2]->LogBounds(), TRect(1500, 50, 1700, 250));
    // Nothing to do: no step.
    EXPECT_FALSE(AlignObjects(site, {}, "align"));

    // Against the face: the right edges reach the face's right edge.
    ASSERT_TRUE(AlignObjects(site, {TAlignEdge::End, TAlignEdge::None, true}, "align"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frames[size_t(i)]->LogBounds().Right, site.LogWidth());
    TActionList::Instance().Undo();

    // Equal gaps between the outermost movable frames (0 and 2), ordered by their left edges.
    frames[1]->SetLogBounds({700, 300, 800, 900});
    ASSERT_TRUE(SpreadObjects(site, {TSpread::EqualGaps, TSpread::None, 0}, "order"));
    EXPECT_EQ(frames[0]->LogBounds().Left, 100);
    EXPECT_EQ(frames[2]->LogBounds().Left, 1500);
    const int gap1 = frames[1]->LogBounds().Left - frames[0]->LogBounds().Right;
    const int gap2 = frames[2]->LogBounds().Left - frames[1]->LogBounds().Right;
    EXPECT_EQ(gap1, gap2);
    EXPECT_EQ(gap1, 400);
    EXPECT_EQ(frames[1]->LogBounds().Top, 300);  // the other axis is left alone
    // Side by side from the top with a gap of 1 mm.
    ASSERT_TRUE(SpreadObjects(site, {TSpread::None, TSpread::FixedGap, 10}, "order"));
    EXPECT_EQ(frames[2]->LogBounds().Top, 50);  // the topmost stays
    EXPECT_EQ(frames[0]->LogBounds().Top, 260);
    EXPECT_EQ(frames[1]->LogBounds().Top, 670);
    EXPECT_EQ(frames[3]->LogBounds(), lockedBefore);
}

TEST_F(LayoutEditorTest, GridSettingsAreUndoableAndGuidesOutsideTheFaceGo) {
    TGrid& grid = *data.Grid();
    TGuide& guide = *data.Guide();
    const TGridSettings before = ReadGridSettings(grid, guide);
    TGridSettings wanted = before;
    wanted.gridVisible = true;
    wanted.gridSize = 50;
    wanted.snapToGrid = true;
    int repaints = 0;
    TActionList::Instance().Clear();
    ASSERT_TRUE(ChangeGridSettings(grid, guide, wanted, "grid", [&] { ++repaints; }));
    EXPECT_EQ(grid.Size, 50);
    EXPECT_TRUE(grid.Enabled);
    EXPECT_FALSE(ChangeGridSettings(grid, guide, wanted, "grid", {}));  // unchanged: no step
    EXPECT_EQ(TActionList::Instance().Count(), 1);
    TActionList::Instance().Undo();
    EXPECT_EQ(ReadGridSettings(grid, guide), before);
    TActionList::Instance().Redo();
    EXPECT_EQ(ReadGridSettings(grid, guide), wanted);
    EXPECT_EQ(repaints, 3);
    // A negative size is stored as no grid.
    wanted.gridSize = -5;
    ChangeGridSettings(grid, guide, wanted, "grid", {});
    EXPECT_EQ(grid.Size, 0);

    // Showing a sheet cuts the guides to its face.
    guide.Clear();
    guide.Add({site.LogWidth() / 2, 0});
    guide.Add({site.LogWidth() + 100, 0});
    guide.Add({0, site.LogHeight() + 1});
    editor->GoToSheet(kFirstPageSheet);
    int left = 0;
    for (int i = 0; i < guide.Count(); ++i) left += guide.Pos(i) != QPoint(0, 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(guide.Pos(0), QPoint(site.LogWidth() / 2, 0));
}

TEST_F(LayoutEditorTest, AdjustingAllPhotosWritesTheChosenCorrectionsBack) {
    // No photo set: the message, and no dialog.
    bool dialogShown = false;
    EXPECT_FALSE(editor->AdjustAllPhotos([&](TAINPicList&) { return dialogShown = true; }));
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(asked, QStringList{"写真が一枚も設定されていません"});

    // Five photos over two pages; page 2 is current when the command starts.
    editor->FillFrom(photos(5));
    ASSERT_EQ(data.SheetCount(), 4);
    editor->GoToSheet(sheetOfPage(2));
    int count = 0;
    ASSERT_TRUE(editor->AdjustAllPhotos([&](TAINPicList& list) {
        count = list.Count();
        list.ApplyMethod(0, 1);  // the first photo of page 1
        return true;
    }));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(data.CurrentSheet(), sheetOfPage(2));
    editor->GoToSheet(kFirstPageSheet);
    int corrected = 0;
    for (TLOAlbumPhoto* p : framesOf(site)) corrected += p->NormalizeFilter()->FilterNo() == 1;
    EXPECT_EQ(corrected, 1);
    // Cancelled: nothing written.
    EXPECT_FALSE(editor->AdjustAllPhotos([](TAINPicList&) { return false; }));
}

TEST_F(LayoutEditorTest, ANewDocumentReadFromItsFileKeepsItsFramesWhenShownAgain) {
    // The program's new document, saved and opened as the program opens it, then shown
    // once by the window's constructor and once more by the main window.
    // The paper as the program's new document takes it: turned so that its first face is
    // wider than high, which makes this portrait page landscape.
    TLabelData fresh;
    const auto paper = NewDocumentPaper(papers, kPage, std::nullopt);
    ASSERT_TRUE(paper->Landscape());
    SetUpNewDocument(fresh, papers, *paper, true);
    const QString file = dir.file(QStringLiteral("新しいアルバム.vld"));
    fresh.SaveToFile(file);
    TLabelData opened;
    opened.LoadFromFile(file);
    ASSERT_EQ(opened.CurrentSheet(), kFirstPageSheet);
    ASSERT_FALSE(opened.FaceInit);
    editor->SetDocument(opened);
    EXPECT_EQ(framesOf(site).size(), 4u);
    editor->SetDocument(opened);
    EXPECT_EQ(framesOf(site).size(), 4u);
    EXPECT_TRUE(opened.FaceInit);
    // The site is the turned face, and every frame lies on it.
    EXPECT_EQ(site.LogWidth(), opened.LayoutPaper().Width());
    EXPECT_EQ(site.LogHeight(), opened.LayoutPaper().Height());
    EXPECT_GT(site.LogWidth(), site.LogHeight());
    for (TLOAlbumPhoto* frame : framesOf(site)) {
        const TRect r = frame->LogBounds();
        EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= site.LogWidth() &&
                    r.Bottom <= site.LogHeight())
            << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
    // They reached the document.
    editor->GoToSheet(kFrontCoverSheet);
    editor->GoToSheet(kFirstPageSheet);
    EXPECT_EQ(framesOf(site).size(), 4u);
}

}  // namespace
