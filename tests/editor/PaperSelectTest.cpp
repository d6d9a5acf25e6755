// The paper selection on the shipped catalogue: the filters, sorting, the chosen paper's
// orientation, reversal and details, the document's paper shown and a paper applied; the
// printer's answers from the PDF printer with and without our driver extension; the photo
// size dialog's choices; and the corvane-tool commands over the same logic.
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "editor/PaperSelectLogic.h"
#include "editor/PhotoSizeChoices.h"
#include "imaging/color/ColorFill.h"
#include "objects/BackImage.h"
#include "objects/ShapeRects.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/IniFile.h"
#include "platform/spooler/Spooler.h"
#include "printing/OXDI.h"
#include "printing/PrinterConfiguration.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>

namespace {

// The catalogue names the tests look up. newDocument passes the result of IndexOfPaper straight to
// Papers without a check, so each name must be in the copied corvane.ppr.
const QString kAlbum4 = QStringLiteral("フォトアルバム用紙 A4 写真4枚");
const QString kCover = QStringLiteral("フォトアルバム用紙 A4 表紙");
const QString kPhotoL = QStringLiteral("写真用紙 L判 フチなし");
const QString kAlbumGroup = QStringLiteral("フォトアルバム用紙");

// Layouts() holds indices into Entries() in the order currently shown, after filtering and
// sorting. Mapping them to names lets the tests compare whole orders and filter results as plain
// lists.
QStringList layoutNames(const TPaperSelectLogic& logic) {
    QStringList names;
    for (const int i : logic.Layouts()) names << logic.Entries()[size_t(i)].Name;
    return names;
}

class PaperSelect : public ::testing::Test {
protected:
    // dir is declared before config, so it is built first and dir.file is usable here. Pointing
    // XDG_CONFIG_HOME into the temp dir keeps the settings that Apply writes, such as
    // DefaultPaperName, inside the test's own directory.
    PaperSelect() : config("XDG_CONFIG_HOME", dir.file("config")) {
        // Any message box raised by the logic is answered at once with its default button d, so no
        // prompt blocks a test.
        frame.OnMessageBox = [](const QString&, const TMsgDlgButtons& b, int d, int) {
            return b.at(size_t(d));
        };
        ConfigureProgramFrame(frame, QCoreApplication::applicationFilePath());
        // A writable copy: the logic adds and deletes papers.
        QFile::copy(QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr"), dir.file("papers.ppr"));
        // Owner read and write are set on the copy so the tests' adds and deletes can change it.
        QFile(dir.file("papers.ppr"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        papers.Open(dir.file("papers.ppr"), false);
        // With FirstUse off, ShowDocumentPaper does not apply the first-use choices. The test with
        // fresh defaults below shows those choices: landscape and the first layout.
        defaults.FirstUse = false;
    }

    // A new document on `paper`, page 1 current.
    void newDocument(const QString& paper) {
        // Each call replaces the previous document, so a test works on the latest one only.
        data = std::make_unique<TLabelData>();
        SetUpNewDocument(*data, papers, *papers.Papers(papers.IndexOfPaper(paper)), true);
    }

    TempDir dir;
    ScopedEnv config;
    TAppFrame frame;
    TPapersV2 papers;
    TPaperSelectDefaults defaults;
    std::unique_ptr<TLabelData> data;
};

TEST_F(PaperSelect, FiltersNarrowEachOther) {
    // With an empty printer callback no printer answer limits the list. The album group, which a
    // printer without album media hides (see below), is offered here.
    TPaperSelectLogic logic(&papers, {}, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    EXPECT_EQ(logic.Groups().front(), "写真用紙");
    EXPECT_TRUE(logic.Groups().contains(kAlbumGroup));
    EXPECT_EQ(logic.Group(), "写真用紙");
    // The photo paper group has no photo sizes: only "all", and every paper of the group.
    EXPECT_EQ(logic.PhotoSizes(), QStringList{"すべての写真サイズ"});
    EXPECT_EQ(layoutNames(logic).front(), kPhotoL);
    EXPECT_EQ(logic.SelectedName(), kPhotoL);
    // Choosing the album group offers its photo sizes in catalogue order.
    ASSERT_TRUE(logic.ChooseGroup(kAlbumGroup));
    // The "all sizes" entry always comes first, followed by the group's own sizes.
    EXPECT_EQ(logic.PhotoSizes(), (QStringList{"すべての写真サイズ", "L判", "2L判"}));
    EXPECT_EQ(layoutNames(logic).size(), 5);
    // Choosing a photo size offers only the groups with papers of that size.
    ASSERT_TRUE(logic.ChoosePhotoSize(QStringLiteral("2L判")));
    // The group list is rebuilt from the chosen size: only the album group has a 2L paper.
    EXPECT_EQ(logic.Groups(), QStringList{kAlbumGroup});
    EXPECT_EQ(layoutNames(logic), QStringList{"フォトアルバム用紙 A3 見開 写真4枚"});
    ASSERT_TRUE(logic.ChoosePhotoSize(QStringLiteral("L判")));
    EXPECT_EQ(layoutNames(logic), (QStringList{"フォトアルバム用紙 A4 写真1枚",
                                               "フォトアルバム用紙 A4 写真2枚", kAlbum4}));
    // Back to all sizes: every group again.
    ASSERT_TRUE(logic.ChoosePhotoSize(QStringLiteral("すべての写真サイズ")));
    // A loose lower bound: clearing the size must bring back more groups than the album group
    // alone.
    EXPECT_GT(logic.Groups().size(), 5);
    // An unknown group name is refused and reported with false.
    EXPECT_FALSE(logic.ChooseGroup(QStringLiteral("ない")));
}

TEST_F(PaperSelect, SortCycleAndReselection) {
    TPaperSelectLogic logic(&papers, {}, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    ASSERT_TRUE(logic.SelectPaper(kAlbum4));
    // Taken after selecting kAlbum4, so the selection can be checked after each sort.
    const QStringList catalogueOrder = layoutNames(logic);
    QStringList ascending = catalogueOrder;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // If the catalogue were already in name order, the sort checks below would prove nothing.
    ASSERT_NE(ascending, catalogueOrder);
    // Clicking one column repeatedly goes ascending, then descending, then ascending again. After
    // the second click SortColumn() reports no value even though the names show descending.
    logic.ClickColumn(TLayoutColumn::Name);
    EXPECT_EQ(layoutNames(logic), ascending);
    logic.ClickColumn(TLayoutColumn::Name);
    EXPECT_EQ(layoutNames(logic), descending);
    EXPECT_FALSE(logic.SortColumn().has_value());
    logic.ClickColumn(TLayoutColumn::Name);
    EXPECT_EQ(layoutNames(logic), ascending);
    // The selected paper stays selected through sorting and rebuilding.
    EXPECT_EQ(logic.SelectedEntry()->Name, kAlbum4);
    // Rebuilding only the layout list keeps both the sort order and the selected entry.
    logic.Refresh(psLayouts);
    EXPECT_EQ(layoutNames(logic), ascending);
    EXPECT_EQ(logic.SelectedEntry()->Name, kAlbum4);
    // Sorting by photo size keeps equal sizes in their order.
    logic.ClickColumn(TLayoutColumn::PhotoSize);
    // After a photo size sort the first row has an empty PhotoSize, so papers without a size come
    // first.
    EXPECT_EQ(logic.Entries()[size_t(logic.Layouts().front())].PhotoSize, "");
}

TEST_F(PaperSelect, AlbumPapersNeedTheAlbumMediaOfThePrinter) {
    platform::installSpooler(nullptr);
    // The extension library path is set before the configuration is built, so the answers depend
    // on whether the driver extension could be loaded.
    const auto answersWith = [](const QString& extension) {
        SetOxsetLibraryPath(extension);
        TPrinterConfiguration config(platform::pdfPrinterName(), {});
        return PrinterPaperAnswers(config);
    };
    const TPrinterPaperAnswers withMedia =
        answersWith(QStringLiteral(VELLUMO_BIN_DIR "/Drivers/OXSET32.so"));
    // A path that cannot load gives the same printer without album media.
    const TPrinterPaperAnswers without = answersWith(QStringLiteral("/nonexistent/OXSET32.so"));
    // The library path is a process-wide setting; clearing it keeps the other tests away from the
    // driver extension.
    SetOxsetLibraryPath({});
    EXPECT_TRUE(withMedia.albumMedia);
    EXPECT_FALSE(without.albumMedia);
    // 2100x2970 is A4 portrait in tenths of a millimetre, as the tool's "landscape (2970x2100)"
    // line shows. With the second argument true, this size is accepted only by the answers that
    // report album media.
    EXPECT_TRUE(withMedia.Accepts({2100, 2970}, true));
    EXPECT_FALSE(without.Accepts({2100, 2970}, true));

    // Counts the calls to the printer callback, to show when the logic queries the printer.
    int asked = 0;
    TPaperSelectLogic logic(
        &papers,
        [&] {
            ++asked;
            return without;
        },
        defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    EXPECT_FALSE(logic.Groups().contains(kAlbumGroup));
    EXPECT_FALSE(logic.SelectPaper(kAlbum4));
    // Every photo album entry in the catalogue must be missing from the shown layouts, not just
    // kAlbum4.
    for (const TPaperEntry& e : logic.Entries())
        if (e.PhotoAlbum) {
            EXPECT_FALSE(layoutNames(logic).contains(e.Name)) << e.Name.toStdString();
        }
    // Filters and selections ask the printer nothing; only a printer refresh does.
    logic.ChooseGroup(1);
    logic.ChoosePhotoSize(0);
    // The only call is the one made by the psPrinter refresh above.
    EXPECT_EQ(asked, 1);

    // The same catalogue, with answers that report album media, does offer the album paper.
    TPaperSelectLogic album(
        &papers, [&] { return withMedia; }, defaults);
    album.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    EXPECT_TRUE(album.SelectPaper(kAlbum4));

    // A printer taking no paper at all offers no group and no layout.
    TPrinterPaperAnswers tiny;
    // The printer accepts only a 10x10 size, which none of the catalogue's papers has, as the
    // empty lists below expect.
    tiny.range.minimum = tiny.range.maximum = QSize(10, 10);
    TPaperSelectLogic none(
        &papers, [&] { return tiny; }, defaults);
    none.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    EXPECT_TRUE(none.Groups().isEmpty());
    EXPECT_TRUE(none.Layouts().empty());
    // With no layout there is no selected paper, and Apply refuses with false.
    EXPECT_EQ(none.Paper(), nullptr);
    newDocument(kPhotoL);
    EXPECT_FALSE(none.Apply(*data));
}

TEST_F(PaperSelect, DetailsOrientationAndReversalChoices) {
    TPaperSelectLogic logic(&papers, {}, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    ASSERT_TRUE(logic.SelectPaper(kAlbum4));
    // The face layout, then the photo size with its frame in millimetres to one decimal place.
    EXPECT_EQ(logic.Details(), (QStringList{"面数: 2x2", "写真サイズ: L判: 78.0x110.0"}));
    EXPECT_EQ(logic.SizeLabel(), "フォトアルバム用紙");
    logic.SetLandscape(true);
    // Landscape swaps the selected paper's width and height; portrait swaps them back.
    EXPECT_GT(logic.Paper()->Width(), logic.Paper()->Height());
    logic.SetLandscape(false);
    EXPECT_LT(logic.Paper()->Width(), logic.Paper()->Height());
    for (const TFaceSides s : {fsFront, fsBoth, fsBack}) EXPECT_TRUE(logic.ReversalEnabled(s));
    logic.SetReversal(fsFront);
    // Printing the front only keeps the preview unmirrored, while both sides mirror it.
    EXPECT_FALSE(logic.PreviewMirrored());
    logic.SetReversal(fsBoth);
    EXPECT_TRUE(logic.PreviewMirrored());

    // The cover: one face and its memo; reversing even pages falls back to none.
    ASSERT_TRUE(logic.SelectPaper(kCover));
    EXPECT_EQ(logic.Details(), (QStringList{"面数: 1面", "用紙種類: 表紙は片面印刷です"}));
    EXPECT_EQ(logic.Reversal(), fsFront);
    // With a reversible cover "する" is offered, "偶数ページのみ反転" never.
    TExAlbumInfo reversible;
    reversible.SetPaperName(kCover);
    reversible.CanReverse = true;
    // The extra is written into the catalogue copy itself. Reselecting the current row is what
    // lets the logic read it.
    papers.StorePaperExtra(TPapersV2::ExtraAlbumInfo, reversible);
    logic.SelectLayout(logic.LayoutRow());
    EXPECT_TRUE(logic.ReversalEnabled(fsBack));
    EXPECT_FALSE(logic.ReversalEnabled(fsBoth));
    logic.SetReversal(fsBoth);
    // fsBoth is disabled for the cover, so the request is ignored and fsFront stays.
    EXPECT_EQ(logic.Reversal(), fsFront);

    // A paper that cannot be reversed applies "しない" whatever was chosen.
    ASSERT_TRUE(logic.SelectPaper(kPhotoL));
    EXPECT_EQ(logic.Details(), QStringList{"面数: 1x1"});
    EXPECT_EQ(logic.SizeLabel(), "L判");
    // The disabled choice is still accepted, but EffectiveReversal reports fsFront. Apply uses
    // that value, so the album document below gets fsFront.
    logic.SetReversal(fsBack);
    EXPECT_FALSE(logic.ReversalEnabled(fsBack));
    EXPECT_EQ(logic.EffectiveReversal(), fsFront);
    newDocument(kAlbum4);
    ASSERT_TRUE(logic.Apply(*data));
    EXPECT_EQ(data->FaceSides, fsFront);
}

TEST_F(PaperSelect, ShowsTheDocumentPaperWithItsSuggestedChoices) {
    newDocument(kAlbum4);
    TPaperSelectLogic logic(&papers, {}, defaults);
    // psLayouts is left out: ShowDocumentPaper picks the group and layout from the document
    // itself.
    logic.Refresh(psPrinter | psGroups | psPhotoSizes);
    logic.ShowDocumentPaper(*data);
    EXPECT_EQ(logic.Group(), kAlbumGroup);
    EXPECT_EQ(logic.SelectedEntry()->Name, kAlbum4);
    EXPECT_EQ(logic.Reversal(), fsBoth);  // the album extra can reverse
    // The fixture's FirstUse is off, so no first-use landscape is forced.
    EXPECT_FALSE(logic.Landscape());

    newDocument(kPhotoL);
    logic.ShowDocumentPaper(*data);
    EXPECT_EQ(logic.Group(), "写真用紙");
    EXPECT_EQ(logic.Reversal(), fsFront);

    // The first use shows the first layout, landscape.
    TPaperSelectDefaults fresh;
    TPaperSelectLogic first(&papers, {}, fresh);
    first.Refresh(psPrinter | psGroups | psPhotoSizes);
    newDocument(kAlbum4);
    first.ShowDocumentPaper(*data);
    EXPECT_TRUE(first.Landscape());
    EXPECT_EQ(first.LayoutRow(), 0);
    EXPECT_EQ(first.SelectedEntry()->Name, layoutNames(first).front());
}

TEST_F(PaperSelect, ADocumentPaperTheCatalogueLacksBecomesAUserPaper) {
    newDocument(kPhotoL);
    // A clone of the L paper, renamed and marked read-only, stands for a system paper the
    // catalogue does not know.
    auto own = papers.Papers(papers.IndexOfPaper(kPhotoL))->Clone();
    // A system paper of an older catalogue whose name maps to nothing here.
    own->SetPaperName(QStringLiteral("旧版 謎の写真用紙"));
    own->SetReadOnly(true);
    data->SetSheetPaper(*own);
    TPaperSelectLogic logic(&papers, {}, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes);
    // Showing such a paper adds it to the catalogue as a writable user paper, whose Company reads
    // "未設定".
    logic.ShowDocumentPaper(*data);
    const int i = papers.IndexOfPaper(QStringLiteral("旧版 謎の写真用紙"));
    ASSERT_GE(i, 0);
    EXPECT_FALSE(papers.Papers(i)->ReadOnly());
    ASSERT_NE(logic.SelectedEntry(), nullptr);
    EXPECT_EQ(logic.SelectedEntry()->Name, "旧版 謎の写真用紙");
    EXPECT_TRUE(logic.SelectedEntry()->User);
    EXPECT_EQ(logic.SelectedEntry()->Company, "未設定");
    // A user paper may be deleted; the next layout becomes the selected one.
    EXPECT_TRUE(logic.CanDelete());
    const int row = logic.LayoutRow();
    // value() returns an empty string past the end. So if the deleted paper was the last row, the
    // expected selection falls back to the first layout.
    const QString next = layoutNames(logic).value(row + 1);
    logic.DeleteSelected();
    EXPECT_LT(papers.IndexOfPaper(QStringLiteral("旧版 謎の写真用紙")), 0);
    EXPECT_EQ(logic.SelectedName(), next.isEmpty() ? layoutNames(logic).front() : next);
    // System papers only with the maintenance switch.
    ASSERT_TRUE(logic.SelectPaper(kPhotoL));
    EXPECT_FALSE(logic.CanDelete());
    // Maintenance is a public switch checked by CanDelete; it lets system papers be deleted too.
    logic.Maintenance = true;
    EXPECT_TRUE(logic.CanDelete());
}

TEST_F(PaperSelect, ApplyGivesPageOneThePaperAndRemembersTheDefaults) {
    newDocument(kPhotoL);
    // Starting on the front cover sheet makes Apply's move to the first page sheet visible.
    data->SelectSheet(kFrontCoverSheet);
    TPaperSelectLogic logic(&papers, {}, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    ASSERT_TRUE(logic.SelectPaper(kAlbum4));
    logic.SetLandscape(false);
    logic.SetReversal(fsBoth);
    logic.MakeDefault = true;
    // Set to true so that Apply, with MakeDefault on, can be seen to clear it.
    defaults.FirstUse = true;
    ASSERT_TRUE(logic.Apply(*data));
    EXPECT_EQ(data->CurrentSheet(), kFirstPageSheet);
    EXPECT_EQ(data->SheetPaper().PaperName(), kAlbum4);
    EXPECT_EQ(data->FaceSides, fsBoth);
    EXPECT_TRUE(data->SeparatelyDesign);
    EXPECT_EQ(data->AlbumExtra().PhotoSize, "L判");
    EXPECT_TRUE(data->AlbumExtra().CanReverse);
    EXPECT_FALSE(defaults.FirstUse);
    EXPECT_EQ(defaults.DefaultReversal, int(fsBoth));
    EXPECT_EQ(ReadStringSetting(QStringLiteral("DefaultPaperName"), {}), kAlbum4);
    EXPECT_TRUE(ReadBoolSetting(QStringLiteral("DefaultDesign"), false));
    // The default true would be returned if nothing were written; false shows the portrait choice
    // was stored.
    EXPECT_FALSE(ReadBoolSetting(QStringLiteral("DefaultLandScape"), true));
    // The remembered reversal comes back for a paper whose extra would say otherwise.
    newDocument(kPhotoL);
    logic.ShowDocumentPaper(*data);
    EXPECT_EQ(logic.Reversal(), fsBoth);
    // Without the box nothing more is written.
    logic.MakeDefault = false;
    ASSERT_TRUE(logic.SelectPaper(kCover));
    ASSERT_TRUE(logic.Apply(*data));
    // With MakeDefault off, applying the cover leaves the stored paper name and reversal as they
    // were.
    EXPECT_EQ(ReadStringSetting(QStringLiteral("DefaultPaperName"), {}), kAlbum4);
    EXPECT_EQ(defaults.DefaultReversal, int(fsBoth));
}

TEST_F(PaperSelect, PreviewShowsTheDesignMirroredOnABackSide) {
    const TPaperInfo& paper = *papers.Papers(papers.IndexOfPaper(kPhotoL));
    TImagePaperInfo design;
    design.SetPaperName(kPhotoL);
    design.SeparatelyDesign = false;
    TImagePaperInfo::ObjectList objects;
    auto mark = std::make_unique<TLORect>();
    // The rectangle is placed on face 0, which is the only face given objects here.
    mark->SetLogBounds({0, 0, 200, 1270});  // a band along the left edge
    mark->SetFillInside(true);
    mark->FillColor()->SetColor(0x0000FF);
    objects.push_back(std::move(mark));
    design.SetFaceObjects(0, std::move(objects));
    // The third argument asks for the back side view. The plain render, with no design, is the
    // reference for untouched pixels.
    const QImage front = RenderPaperPreview(paper, &design, false, {178, 254});
    const QImage back = RenderPaperPreview(paper, &design, true, {178, 254});
    const QImage plain = RenderPaperPreview(paper, nullptr, false, {178, 254});
    EXPECT_NE(front, plain);
    // The band is on the left of the front and on the right of the back.
    const int y = front.height() / 2;
    // Columns 8 and width - 9 lie 8 pixels in from the left and right edges. Comparing them shows
    // the band moves from one side to the other when mirrored.
    EXPECT_NE(front.pixel(8, y), plain.pixel(8, y));
    EXPECT_EQ(back.pixel(8, y), plain.pixel(8, y));
    EXPECT_EQ(back.pixel(front.width() - 9, y), front.pixel(8, y));
    EXPECT_EQ(front.pixel(front.width() - 9, y), plain.pixel(front.width() - 9, y));
}

TEST_F(PaperSelect, PreviewKeepsEachFaceBackgroundOnItsFaceOnALandscapeSheet) {
    // The catalogue's designs of a four-frame album paper: a background made for each
    // portrait face. On the landscape sheet each stays on its face (under the face's white)
    // instead of its turned portrait rectangle reaching out below the face.
    std::unique_ptr<TPaperInfo> paper = papers.Papers(papers.IndexOfPaper(kAlbum4))->Clone();
    TImagePaperInfo design;
    design.SetPaperName(kAlbum4);
    design.LabelCount = paper->GetFaceCount();
    for (int face = 0; face < paper->GetFaceCount(); ++face) {
        // GetFaceInfo gives the face rectangle in sheet coordinates. Subtracting the outer face's
        // left and top makes it relative to the background object, which starts at 0,0.
        const TRect outer = paper->GetFaceBounds(face);
        TFaceInfo info;
        paper->GetFaceInfo(face, info);
        info.FaceRect = {info.FaceRect.Left - outer.Left, info.FaceRect.Top - outer.Top,
                         info.FaceRect.Right - outer.Left, info.FaceRect.Bottom - outer.Top};
        auto back = std::make_unique<TLOBackImage>();
        back->SetLogBounds({0, 0, outer.Width(), outer.Height()});
        back->SetFaceInfo(info);
        TColorSpec fill;
        fill.SetKind(cskSolid);
        fill.SetColor(0x00FF00);
        back->SetFillColor(&fill);
        back->SetLayerGroup(-50);
        TImagePaperInfo::ObjectList objects;
        objects.push_back(std::move(back));
        design.SetFaceObjects(face, std::move(objects));
    }
    paper->SetLandscape(true);
    const QImage preview = RenderPaperPreview(*paper, &design, false, {300, 212});
    int green = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            green += (preview.pixel(x, y) & 0xFFFFFF) == 0x00FF00;
    EXPECT_EQ(green, 0);
}

TEST(PhotoSizeChoices, ListsTheOwnSizeFirstAndSwaps) {
    const auto ini =
        platform::IniFile::fromText(QStringLiteral("[Photo Size]\nL判=890,1270\n半端=890\n"));
    // The own size 1005 by -12 has a negative side and so is left out of the list.
    TPhotoSizeChoices c(TPhotoSizeInfo::FromIni(ini), QSize(1005, -12));
    EXPECT_EQ(c.Entries(), (QStringList{"L判", "半端"}));  // no own size without both sides
    TPhotoSizeChoices own(TPhotoSizeInfo::FromIni(ini), QSize(1005, 762));
    // The own size is shown in millimetres, from tenths of a millimetre: 1005 becomes 100.5 and
    // 762 becomes 76.2.
    EXPECT_EQ(own.Entries().front(), "標準写真サイズ-100.5mm×76.2mm");
    // Index 0 is the own size, so index 1 is L判, which gives 890x1270 from the ini text.
    own.Choose(1);
    EXPECT_EQ(own.Result(), QSize(890, 1270));
    own.Swap = true;
    EXPECT_EQ(own.Result(), QSize(1270, 890));
    own.Choose(0);
    // The own size 1005x762 is swapped as well, giving 762x1005.
    EXPECT_EQ(own.Result(), QSize(762, 1005));
    // Index 2 is 半端, whose ini value has only a width (890), so its height is 0.
    own.Choose(2);
    EXPECT_EQ(own.Height, 0);
    // Tenths of a millimetre both ways: -15 becomes "-1.5mm", "89.0" becomes 890, and an empty
    // field gives 0.
    EXPECT_EQ(TPhotoSizeChoices::Millimetres(-15), "-1.5mm");
    EXPECT_EQ(TPhotoSizeChoices::FieldValue(QString()), 0);
    EXPECT_EQ(TPhotoSizeChoices::FieldValue(QStringLiteral("89.0")), 890);
}

// The tool prints what the panel computes.
class PaperSelectTool : public ToolFixture {};

TEST_F(PaperSelectTool, ListsDetailsSizesAndApplies) {
    const QString catalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
    // The tool takes the same filters and sort as the panel. In its output "* " marks the current
    // group, size and layout.
    ToolRun r = run({"papers", "select", catalogue, "--group", "フォトアルバム用紙", "--photo-size",
                     "L判", "--sort", "name", "--desc"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("groups:\n* フォトアルバム用紙\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("* L判\n"));
    // Descending name order with the tab-separated photo size. The selected 写真1枚 ends up last.
    EXPECT_TRUE(
        r.out.contains("layouts:\n  フォトアルバム用紙 A4 写真4枚\tL判\n  フォトアルバム用紙 A4 "
                       "写真2枚\tL判\n* フォトアルバム用紙 A4 写真1枚\tL判\n"))
        << r.out.toStdString();
    r = run(
        {"papers", "details", catalogue, kAlbum4, "--orientation", "landscape", "--reversal", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("面数: 2x2\n写真サイズ: L判: 78.0x110.0\n"));
    // Landscape A4 in tenths of a millimetre: 2970 wide and 2100 high.
    EXPECT_TRUE(r.out.contains("orientation: landscape (2970x2100)"));
    EXPECT_TRUE(r.out.contains("reversal: fsBack\npreview mirrored: yes"));
    r = run({"papers", "sizes", catalogue});
    EXPECT_TRUE(r.out.contains("はがき フチなし\tはがき\n"));
    r = run({"photo-sizes", QStringLiteral(VELLUMO_BIN_DIR "/AlbumPht.Dat")});
    EXPECT_TRUE(r.out.startsWith("L判\t890\t1270\n"));
    const QString album = dir.file("a.vld");
    // The album is created on L paper first, so apply-paper has a different paper to change.
    ASSERT_EQ(run({"album", "new", catalogue, kPhotoL, album}).code, 0);
    r = run({"album", "apply-paper", album, catalogue, kAlbum4, "--reversal", "2"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("sheet 2: フォトアルバム用紙 A4 写真4枚"));
    EXPECT_TRUE(r.out.contains("face sides: fsBoth"));
    // Reading the album again shows the applied face sides were saved to the file.
    r = run({"album", "info", album});
    EXPECT_TRUE(r.out.contains("face sides: fsBoth"));
    // An unknown paper name makes the tool exit with a non-zero code.
    EXPECT_NE(run({"papers", "details", catalogue, "ない用紙"}).code, 0);
}

}  // namespace
