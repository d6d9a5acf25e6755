// The print panel: its items and captions, side colours, blank pages and composed cells
// (TPrintPanelLogic), and the panel on the offscreen platform: previews made one per idle
// pass on the main thread while the list's worker only composes, the sizes, stop, and the
// print dialog with the panel's previews.
#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "app/frame/ModeHost.h"
#include "document/storage/DocNameList.h"
#include "document/storage/DocStorage.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "drawing/DOList.h"
#include "drawing/DrawObjectClasses.h"
#include "imaging/pack/ImagePack.h"
#include "imaging/picture/Graphic.h"
#include "imaging/picture/PictureEx.h"
#include "library/ImageBrowserFrame.h"
#include "objects/LOText.h"
#include "objects/TextObjectClasses.h"
#include "paper/MatrixPaperInfo.h"
#include "printing/PrintDialog.h"
#include "printing/PrintPanel.h"
#include "printing/PrintPanelLogic.h"

#include "tests/support/IdleWait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

namespace {

// An album on a one-face A4 album paper: `pages` pages, each with a text on face 0.
std::unique_ptr<TLabelData> album(int pages, bool front, bool back, bool texts = true) {
    RegisterDrawObjectClasses();
    RegisterTextObjectClasses();
    auto data = std::make_unique<TLabelData>();
    TMatrixPaperInfo paper;
    paper.SetPaperName(QStringLiteral("フォトアルバム用紙 A4 写真1枚"));
    paper.SetGroupName(QStringLiteral("フォトアルバム用紙"));
    paper.SetPortraitSize(2100, 2970);
    paper.FaceWidth = 1800;
    paper.FaceHeight = 1200;
    paper.FaceCountX = 1;
    paper.FaceCountY = 1;
    paper.LeftOffset = 150;
    paper.TopOffset = 300;
    for (int s = 0; s < pages + 2; ++s) {
        if (s >= data->SheetCount()) data->AddSheet();
        data->SelectSheet(s);
        data->SetSheetPaper(paper);
        if (!texts) continue;
        TDOList list;
        auto t = std::make_unique<TLOText>();
        t->SetLogBounds({100, 100, 1500, 700});
        t->SetLines({QStringLiteral("シート%1").arg(s)});
        list.AddOwned(std::move(t));
        data->SaveFaceObjects(0, list);
        list.Clear();
    }
    data->FrontCover = front;
    data->BackCover = back;
    data->SelectSheet(kFirstPageSheet);
    return data;
}

class RecordingHost : public IModeHost {
public:
    void EnterMode(TMainMode mode) override { entered.push_back(mode); }
    TMainMode CurrentMode() const override { return TMainMode::PrintPanel; }
    void StartMenuButton() override {}
    void PaperButton() override {}
    void SaveButton() override {}
    void ExitButton() override {}
    void PrinterSettingsCommand() override { ++printerSettings; }
    void UpdateCommands() override {}
    void PaperApplied(const QString&) override {}
    void FillDocumentFields(const std::vector<TDrawObject*>&, TFieldRefresh) override {}
    bool CatalogueMaintenance() const override { return false; }
    std::vector<TMainMode> entered;
    int printerSettings = 0;
};

QRgb rgbOf(unsigned c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

TEST(PrintPanelItems, CoversCountWhenDesignedAndTheirSheetExists) {
    // A new album: no covers designed, one page.
    EXPECT_EQ(PrintItemCount(3, false, false), 1);
    EXPECT_EQ(PrintItemCaptions(3, false, false), QStringList{"1ページ"});
    EXPECT_EQ(PrintItemSheet(0, 3, false, false), kFirstPageSheet);
    // The front cover designed comes first.
    EXPECT_EQ(PrintItemCaptions(3, true, false), QStringList({"表表紙", "1ページ"}));
    EXPECT_EQ(PrintItemSheet(0, 3, true, false), kFrontCoverSheet);
    EXPECT_EQ(PrintItemSheet(1, 3, true, false), kFirstPageSheet);
    // Both covers and three pages: five items in album order.
    EXPECT_EQ(PrintItemCaptions(5, true, true),
              QStringList({"表表紙", "1ページ", "2ページ", "3ページ", "裏表紙"}));
    std::vector<int> sheets;
    for (int i = 0; i < 5; ++i) sheets.push_back(PrintItemSheet(i, 5, true, true));
    EXPECT_EQ(sheets, std::vector<int>({0, 2, 3, 4, 1}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PrintItemOfSheet(sheets[size_t(i)], 5, true, true), i);
    // Only the back cover designed.
    EXPECT_EQ(PrintItemSheet(0, 4, false, true), 2);
    EXPECT_EQ(PrintItemSheet(2, 4, false, true), kBackCoverSheet);
    EXPECT_EQ(PrintItemOfSheet(kFrontCoverSheet, 4, false, true), -1);
    // A cover flag without its sheet adds nothing; no page captions below three sheets.
    EXPECT_EQ(PrintItemCount(1, true, true), 1);
    EXPECT_EQ(PrintItemCaptions(1, true, true), QStringList{"表表紙"});
    EXPECT_EQ(PrintItemCount(0, true, true), 0);
    EXPECT_EQ(PrintItemSheet(0, 0, true, true), -1);
    EXPECT_EQ(PrintItemCaptions(2, false, false), QStringList());
    EXPECT_EQ(PrintItemSheet(5, 5, true, true), -1);
}

TEST(PrintPanelItems, SideColoursFollowThePrintedSide) {
    auto data = album(3, true, true, false);
    data->FaceSides = fsBoth;
    TPrintPanelLogic panel(*data);
    panel.Build();
    ASSERT_EQ(panel.ItemCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panel.SideColour(i),
                  panel.SheetOfItem(i) % 2 ? kBackSideColour : kFrontSideColour)
            << i;
    data->FaceSides = fsFront;
    panel.Build();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panel.SideColour(i), kFrontSideColour);
    EXPECT_EQ(data->CurrentSheet(), kFirstPageSheet);  // building keeps the current sheet
}

TEST(PrintPanelPictures, BlankPagesKeepTheFaceProportions) {
    EXPECT_EQ(BlankPageSize(2100, 2970), QSize(255, 360));
    EXPECT_EQ(BlankPageSize(2970, 2100), QSize(360, 255));
    EXPECT_EQ(BlankPageSize(1000, 1000), QSize(360, 360));
    // A zero dimension gets one pixel; nothing divides by zero.
    EXPECT_EQ(BlankPageSize(0, 2970), QSize(1, 360));
    EXPECT_EQ(BlankPageSize(2100, 0), QSize(360, 1));
    EXPECT_EQ(BlankPageSize(0, 0), QSize(1, 1));
    EXPECT_EQ(BlankPageSize(1, 100000), QSize(1, 360));

    // A page without objects: white, as large as the preview of a page with objects.
    auto data = album(2, false, false, false);
    data->SelectSheet(sheetOfPage(2));
    TDOList list;
    auto t = std::make_unique<TLOText>();
    t->SetLogBounds({100, 100, 900, 300});
    t->SetLines({QStringLiteral("文字")});
    list.AddOwned(std::move(t));
    data->SaveFaceObjects(0, list);
    list.Clear();
    TPrintPanelLogic panel(*data);
    panel.Build();
    const QImage blank = panel.Preview(0);
    const QImage page = panel.Preview(1);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(blank.size(), page.size());
    EXPECT_EQ(blank.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(blank.pixel(blank.width() - 1, blank.height() - 1), qRgb(255, 255, 255));
    QImage white(blank.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(blank, white);
    EXPECT_NE(page, white);
}

TEST(PrintPanelPictures, CellsHaveTheSideColourAShadowAndThePreviewCentred) {
    QImage preview(200, 120, QImage::Format_RGB32);
    preview.fill(qRgb(10, 20, 200));
    const QImage cell = ComposePrintCell(preview, kBackSideColour);
    ASSERT_EQ(cell.size(), QSize(380, 380));
    const QRgb side = rgbOf(kBackSideColour);
    EXPECT_EQ(cell.pixel(0, 0), side);
    EXPECT_EQ(cell.pixel(379, 379), side);
    // The preview in the middle: (90, 130) to (289, 249).
    EXPECT_EQ(cell.pixel(90, 130), qRgb(10, 20, 200));
    EXPECT_EQ(cell.pixel(289, 249), qRgb(10, 20, 200));
    // A darker border beyond the right and bottom edges (d = 120 / 24 = 5), none beyond the
    // left and top.
    const auto darker = [&](QRgb p) {
        return qRed(p) < qRed(side) && qGreen(p) < qGreen(side) && qBlue(p) < qBlue(side);
    };
    EXPECT_TRUE(darker(cell.pixel(292, 200)));
    EXPECT_TRUE(darker(cell.pixel(200, 252)));
    EXPECT_EQ(cell.pixel(87, 200), side);
    EXPECT_EQ(cell.pixel(200, 127), side);
    EXPECT_EQ(cell.pixel(300, 200), side);  // the shadow is no wider than d and its rings
    // The shadow grows darker towards the picture.
    EXPECT_LT(qRed(cell.pixel(290, 200)), qRed(cell.pixel(293, 200)));

    // A preview larger than a stored preview is reduced before composing.
    QImage large(1000, 400, QImage::Format_RGB32);
    large.fill(Qt::red);
    EXPECT_EQ(FitPreview(large).size(), QSize(360, 144));
    const QImage fitted = ComposePrintCell(large, kFrontSideColour);
    EXPECT_EQ(fitted.pixel(9, 190), rgbOf(kFrontSideColour));
    EXPECT_EQ(fitted.pixel(10, 190), qRgb(255, 0, 0));
    EXPECT_EQ(fitted.pixel(190, 190), qRgb(255, 0, 0));
}

TEST(PrintPanelPictures, AStoredPreviewOfACraftedSizeIsNotDecoded) {
    auto data = album(1, false, false);
    // The stored preview of page 1 claims 40000 x 40000 pixels in its header.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(40000, bmp.data() + 18);
    qToLittleEndian<qint32>(40000, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    {
        TDocStorage node(data->Storage(), true, data->SheetPath(kFirstPageSheet));
        TDocStreamList previews(node, QStringLiteral("Preview"));
        previews.OpenElementStream(0, storagemode::Create)->WriteBytes(bmp);
    }
    TPrintPanelLogic panel(*data);
    panel.Build();
    QImage preview;
    EXPECT_NO_THROW(preview = panel.Preview(0));
    ASSERT_FALSE(preview.isNull());
    EXPECT_LE(preview.width(), kPrintPreviewSide);
    EXPECT_LE(preview.height(), kPrintPreviewSide);
    EXPECT_EQ(panel.Cell(0).size(), QSize(kPrintCellEdge, kPrintCellEdge));
}

TEST(PrintPanelPreviews, StoredPreviewsAreUsedAndMissingOnesMadeOnce) {
    auto data = album(2, false, false);
    data->SelectSheet(sheetOfPage(2));
    data->EnsurePreview(0);
    const QImage stored = data->GetPreview(0)->ToImage();
    data->SelectSheet(kFirstPageSheet);
    TPrintPanelLogic panel(*data);
    panel.Build();
    // The worker's question: the placeholder, and the item noted as wanted (once).
    EXPECT_EQ(panel.Cell(1).size(), PlaceholderPictureImage().size());
    panel.Cell(1);
    panel.Cell(0);
    EXPECT_EQ(panel.Wanted(), std::vector<int>({1, 0}));
    EXPECT_EQ(panel.PreviewsMade(), 0);
    // One preview per pass, oldest wish first; the current sheet is kept.
    EXPECT_EQ(panel.MakeWantedPreview(), 1);
    EXPECT_EQ(panel.PreviewsMade(), 1);
    EXPECT_EQ(data->CurrentSheet(), kFirstPageSheet);
    EXPECT_EQ(panel.Preview(1), stored.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(panel.MakeWantedPreview(), 0);
    EXPECT_EQ(panel.MakeWantedPreview(), -1);
    EXPECT_EQ(panel.PreviewsMade(), 2);
    // Made previews come from the cache from now on.
    panel.Preview(0);
    panel.PreviewOfSheet(sheetOfPage(2));
    EXPECT_EQ(panel.PreviewsMade(), 2);
    EXPECT_EQ(panel.Cell(0).size(), QSize(380, 380));
    EXPECT_TRUE(panel.PreviewOfSheet(kFrontCoverSheet).isNull());  // not shown
}

TEST(PrintPanelPreviews, AfterStopNothingIsMade) {
    auto data = album(3, false, false);
    TPrintPanelLogic panel(*data);
    panel.Build();
    panel.Preview(0);
    panel.Stop();
    panel.Cell(2);
    EXPECT_TRUE(panel.Wanted().empty());
    EXPECT_EQ(panel.MakeWantedPreview(), -1);
    EXPECT_EQ(panel.Preview(1).size(), PlaceholderPictureImage().size());
    EXPECT_EQ(panel.PreviewsMade(), 1);
    EXPECT_FALSE(panel.Preview(0).isNull());  // made before: still shown
}

class PrintPanelWindow : public ::testing::Test {
protected:
    RecordingHost host;
    TPrintDialogState remembered;
};

TEST_F(PrintPanelWindow, TheListFillsOnePreviewPerIdlePass) {
    auto data = album(4, true, false);
    TfrmPrintPaperPanel panel(nullptr, *data, host, remembered);
    panel.resize(900, 700);
    panel.show();
    TPrintPanelLogic& logic = panel.Logic();
    EXPECT_EQ(logic.ItemCount(), 0);
    ASSERT_TRUE(idleUntil([&] { return panel.Built(); }, 5000));
    EXPECT_EQ(logic.Captions(),
              QStringList({"表表紙", "1ページ", "2ページ", "3ページ", "4ページ"}));
    EXPECT_EQ(panel.DisplayPack().CacheLimit(), 5);
    EXPECT_EQ(panel.Browser()->CellSize(), 180);
    EXPECT_EQ(panel.Browser()->IconView()->model()->rowCount(), 5);
    // The worker asks for the shown items; each idle pass makes at most one preview.
    ASSERT_TRUE(idleUntil([&] { return logic.PreviewsMade() == 5; }, 20000));
    EXPECT_EQ(data->CurrentSheet(), kFirstPageSheet);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(logic.HasPreview(i));
    const int made = logic.PreviewsMade();
    for (int i = 0; i < 5; ++i) panel.IdlePass();
    EXPECT_EQ(logic.PreviewsMade(), made);
    // The list gets the composed cells once made: no placeholder left.
    ASSERT_TRUE(idleUntil(
        [&] {
            TPictureEx picture;
            panel.Browser()->DisplayPack().GetImage(picture, 4);
            return !picture.Empty() && panel.Browser()->Loader().LoadOrder().size() >= 10;
        },
        10000));

    // Sizes: a new edge rebuilds the list; the same edge changes only the caption font.
    panel.SizeButton(3)->click();
    EXPECT_EQ(panel.Browser()->CellSize(), 380);
    EXPECT_EQ(panel.Browser()->IconView()->font().pointSize(), 20);
    {
        // Each item has room for its picture and a whole caption line of that font.
        QListView* view = panel.Browser()->IconView();
        const QRect item = view->visualRect(view->model()->index(0, 0));
        EXPECT_GE(item.height(), view->iconSize().height() + view->fontMetrics().height());
    }
    TPictureEx cell;
    cell.SetGraphic(nullptr);
    panel.Browser()->DisplayPack().PutImage(cell, 2);
    const auto keys = panel.Browser()->DisplayPack().CachedKeys();
    QFont small = panel.Browser()->IconView()->font();
    small.setPointSize(7);
    panel.Browser()->IconView()->setFont(small);
    panel.SetPreviewSize(3);
    EXPECT_EQ(panel.Browser()->DisplayPack().CachedKeys(), keys);
    EXPECT_EQ(panel.Browser()->IconView()->font().pointSize(), 20);
    panel.SizeButton(0)->click();
    EXPECT_EQ(panel.Browser()->CellSize(), 120);
    EXPECT_EQ(panel.Browser()->IconView()->font().pointSize(), 7);
    EXPECT_TRUE(panel.SizeButton(0)->isChecked());
    EXPECT_FALSE(panel.SizeButton(3)->isChecked());

    panel.PrinterButton()->click();
    EXPECT_EQ(host.printerSettings, 1);
}

TEST_F(PrintPanelWindow, StopLeavesTheDocumentAloneAndTheHostSwitchesToLayout) {
    auto data = album(6, false, false);
    TfrmPrintPaperBase base(nullptr, *data, host, remembered);
    base.show();
    TfrmPrintPaperPanel& panel = *base.Panel();
    ASSERT_TRUE(idleUntil([&] { return panel.Built(); }, 5000));
    ASSERT_TRUE(idleUntil([&] { return panel.Logic().PreviewsMade() >= 1; }, 10000));
    base.EditButton();
    EXPECT_EQ(host.entered, std::vector<TMainMode>{TMainMode::Layout});
    EXPECT_TRUE(panel.Logic().Stopping());
    EXPECT_FALSE(panel.Browser()->BackgroundLoading());
    const int made = panel.Logic().PreviewsMade();
    data->SelectSheet(sheetOfPage(3));
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i) panel.IdlePass();
    EXPECT_EQ(panel.Logic().PreviewsMade(), made);
    EXPECT_EQ(data->CurrentSheet(), sheetOfPage(3));
    EXPECT_TRUE(base.CloseQuery());  // stopping twice is harmless
}

TEST_F(PrintPanelWindow, ThePrintDialogGetsThePanelsPreviewsAndTheSheetComesBack) {
    auto data = album(3, false, true);
    TfrmPrintPaperPanel panel(nullptr, *data, host, remembered);
    panel.IdlePass();  // built, not shown: the list asks for nothing
    ASSERT_TRUE(panel.Built());
    data->SelectSheet(sheetOfPage(2));
    int listed = -1, during = -1;
    panel.OnPrintDialog = [&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            listed = static_cast<TPrintDialog*>(dialog)->SheetList()->count();
            during = data->CurrentSheet();
            static_cast<TPrintDialog*>(dialog)->reject();
        });
    };
    panel.PrintButton()->click();
    // The dialog's preview of page 1 came from the panel, which selected its sheet.
    EXPECT_TRUE(panel.Logic().HasPreview(0));
    EXPECT_EQ(during, sheetOfPage(1));
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(data->CurrentSheet(), sheetOfPage(2));
}
