// The layout editor without widgets, on a new A4 album from the shipped catalogue: showing
// and storing sheets, page insertion and deletion with their rules and labels, the history
// around sheet changes, zoom steps and the remembered zoom, the status texts, photo sizes
// and dropped files.
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "drawing/ActionList.h"
#include "drawing/DrawSite.h"
#include "drawing/Facets.h"
#include "editor/LayoutEditor.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOText.h"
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

}  // namespace
