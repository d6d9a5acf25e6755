// Albums made from the shipped catalogue's papers, the frames a new page gets from its
// paper's album extra, photo corrections over an album, the faces the tool renders, and
// which sheet is which.
#include "album/AlbumSequenceContext.h"
#include "album/FaceRendering.h"
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "drawing/BlankFace.h"
#include "drawing/DOList.h"
#include "imaging/FaceInfo.h"
#include "imaging/color/ColorFill.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlbumPhoto.h"
#include "objects/BackImage.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PapersV2.h"

#include <gtest/gtest.h>

namespace {

const QString kCatalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
const QString kPage = QStringLiteral("フォトアルバム用紙 A4 写真4枚");
const QString kCover = QStringLiteral("フォトアルバム用紙 A4 表紙");

// The lookup failure is reported through EXPECT_GE, but the index is clamped to 0. A missing name
// therefore returns the first paper instead of indexing -1, and the test runs on to report its
// other mismatches.
const TPaperInfo& cataloguePaper(const TPapersV2& papers, const QString& name) {
    const int index = papers.IndexOfPaper(name);
    EXPECT_GE(index, 0) << name.toStdString();
    return *papers.Papers(std::max(index, 0));
}

// A paper with one face as large as the paper itself.
std::unique_ptr<TMatrixPaperInfo> coveringPaper() {
    // The face is as large as the portrait paper, 1000 by 1480, in a one-by-one grid.
    auto p = std::make_unique<TMatrixPaperInfo>();
    p->SetPortraitSize(1000, 1480);
    p->SetPaperName(QStringLiteral("covering"));
    p->FaceWidth = 1000;
    p->FaceHeight = 1480;
    p->FaceCountX = p->FaceCountY = 1;
    return p;
}

// Only album photos are collected and other objects are skipped. The pointers stay owned by the
// list.
std::vector<TLOAlbumPhoto*> photosOf(const TDOList& list) {
    std::vector<TLOAlbumPhoto*> out;
    for (TDrawObject* o : list)
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o)) out.push_back(p);
    return out;
}

// The frames page 1 gets when it is first shown.
std::vector<std::pair<bool, bool>> newPageFrames(TLabelData& data) {
    // Opening the context on page 1 lays out a page whose FaceInit is false. Each photo's pair is
    // read in site order.
    TAlbumSequenceContext context(data);
    context.Open(kFirstPageSheet);
    std::vector<std::pair<bool, bool>> frames;  // fit outer, movable
    for (TLOAlbumPhoto* p : photosOf(context.Site()))
        frames.emplace_back(p->FitOuter(), p->Movable());
    return frames;
}

// The mask drops the alpha byte, so only the colour is compared with white.
int nonWhite(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
    return count;
}

}  // namespace

TEST(NewAlbum, CoversAndFirstPageTakeCataloguePapersWithTheirExtras) {
    TPapersV2 papers;
    papers.Open(kCatalogue, true);
    TLabelData data;
    SetUpNewAlbum(data, papers, cataloguePaper(papers, kPage), &cataloguePaper(papers, kCover));
    // The album starts on the front cover, and setting it up does not count as a modification.
    EXPECT_EQ(data.CurrentSheet(), kFrontCoverSheet);
    EXPECT_FALSE(data.Modified());
    for (const int sheet : {kFrontCoverSheet, kBackCoverSheet}) {
        data.SelectSheet(sheet);
        EXPECT_EQ(data.SheetPaper().PaperName(), kCover);
        EXPECT_TRUE(data.FaceInit);
        EXPECT_TRUE(data.AlbumExtra().FullPaint);
        EXPECT_TRUE(data.AlbumExtra().LabelFixed);
    }
    data.SelectSheet(kFirstPageSheet);
    EXPECT_EQ(data.SheetPaper().PaperName(), kPage);
    // FaceInit is false, so page 1's frames are laid out only when the page is first shown.
    EXPECT_FALSE(data.FaceInit);
    EXPECT_EQ(data.AlbumExtra().LeftMargin(), 150);
    EXPECT_FALSE(data.AlbumExtra().FullPaint);
    EXPECT_FALSE(data.ImageExtra().IsEmpty());  // the paper's background

    // Without a cover paper the covers keep the default paper and no extras.
    TLabelData plain;
    // The default paper is read from a fresh TLabelData before any setup, to compare with the
    // covers later.
    const QString defaultPaper = plain.SheetPaper().PaperName();
    SetUpNewAlbum(plain, papers, cataloguePaper(papers, kPage), nullptr);
    plain.SelectSheet(kBackCoverSheet);
    EXPECT_EQ(plain.SheetPaper().PaperName(), defaultPaper);
    EXPECT_TRUE(plain.AlbumExtra().IsEmpty());
    // Even without a cover paper the covers count as initialised, so nothing is laid out on them.
    EXPECT_TRUE(plain.FaceInit);

    // The four frames of page 1: inside the paper, movable.
    EXPECT_EQ(newPageFrames(data),
              (std::vector<std::pair<bool, bool>>(4, std::make_pair(false, true))));
}

TEST(NewAlbum, NewPageFramesFollowTheAlbumExtra) {
    // The catalogue's cover paper: printed to the edges, frames fixed.
    TPapersV2 papers;
    papers.Open(kCatalogue, true);
    TLabelData cover;
    SetUpNewAlbum(cover, papers, cataloguePaper(papers, kCover), nullptr);
    // A full-paint, label-fixed paper gives one frame that fits the outer edge and cannot be
    // moved.
    EXPECT_EQ(newPageFrames(cover), (std::vector<std::pair<bool, bool>>{{true, false}}));

    // A face as large as the paper becomes a covering frame only on a full-paint paper.
    const auto layOut = [](bool fullPaint, bool fixed) {
        TLabelData data;
        data.SelectSheet(kFirstPageSheet);
        data.SetSheetPaper(*coveringPaper());
        TExAlbumInfo extra;
        extra.SetPaperName(QStringLiteral("covering"));
        extra.FullPaint = fullPaint;
        extra.LabelFixed = fixed;
        data.SetAlbumExtra(&extra);
        // FaceInit is cleared so that newPageFrames lays the page out from the album extra.
        data.FaceInit = false;
        return newPageFrames(data);
    };
    // Without full paint, a face as large as the paper produces no frame at all.
    EXPECT_TRUE(layOut(false, false).empty());
    EXPECT_EQ(layOut(true, false), (std::vector<std::pair<bool, bool>>{{true, true}}));
    // LabelFixed alone decides whether the covering frame can be moved.
    EXPECT_EQ(layOut(true, true), (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST(NewAlbum, PhotoCorrectionOnOneSheetOrAll) {
    TLabelData data;
    for (const int sheet : {2, 3}) {
        // Sheet 3 has to be added before it can be selected, while sheet 2 is used as it is.
        if (sheet == 3) data.AddSheet();
        data.SelectSheet(sheet);
        TDOList list;
        for (int i = 0; i < 2; ++i) {
            auto photo = std::make_unique<TLOAlbumPhoto>();
            // These are two 200 by 200 frames side by side, with left edges at 100 and 400.
            photo->SetLogBounds({100 + 300 * i, 100, 300 + 300 * i, 300});
            list.AddOwned(std::move(photo));
        }
        data.SaveFaceObjects(0, list);
        // The list owns the photos, so they are freed once the sheet has saved them.
        list.FreeAll();
    }
    const auto filters = [&](int sheet) {
        data.SelectSheet(sheet);
        TDOList list;
        data.LoadFaceObjects(0, list);
        std::vector<int> out;
        for (TLOAlbumPhoto* p : photosOf(list)) out.push_back(p->NormalizeFilter()->FilterNo());
        list.FreeAll();
        return out;
    };
    // The correction is applied to sheet 3 only. The result is the number of sheets it changed,
    // and sheet 2 keeps filter 0.
    EXPECT_EQ(SetPhotoCorrection(data, 2, 3), 1);
    EXPECT_EQ(filters(2), (std::vector<int>{0, 0}));
    EXPECT_EQ(filters(3), (std::vector<int>{2, 2}));
    // Every sheet: only sheet 2 still changes; the covers have no photos.
    EXPECT_EQ(SetPhotoCorrection(data, 2), 1);
    EXPECT_EQ(filters(2), (std::vector<int>{2, 2}));
    // A repeat of the same correction changes nothing and returns 0. Correction 3 then changes
    // both photo sheets.
    EXPECT_EQ(SetPhotoCorrection(data, 2), 0);
    EXPECT_EQ(SetPhotoCorrection(data, 3), 2);
    EXPECT_EQ(filters(2), (std::vector<int>{3, 3}));
}

TEST(FaceRendering, PaperFacesBlankOrWithBackgroundsAndSheetFacesAsPrinted) {
    TFaceInfo face;
    face.FaceRect = {500, 700, 900, 1000};
    // At 254 dpi one logical unit is one pixel, so the 400 by 300 face gives 400 by 300 pixels.
    // 254 dpi is 10000 dots per metre.
    const QImage blank = RenderBlankFace(face, 254);
    EXPECT_EQ(blank.size(), QSize(400, 300));
    EXPECT_EQ(blank.dotsPerMeterX(), 10000);
    // kFaceColor holds red in its low byte and blue in its high byte, and it is unpacked into a
    // QRgb here.
    const QRgb faceColour = qRgb(kFaceColor & 0xFF, (kFaceColor >> 8) & 0xFF, kFaceColor >> 16);
    EXPECT_EQ(blank.pixel(200, 150), faceColour);

    // A background anywhere in the list covers the whole face.
    TDOList list;
    auto back = std::make_unique<TLOBackImage>();
    back->SetLogBounds({0, 0, 10, 10});
    // In that byte order 0x0000FF is pure red, which reads back from the image as 0xFF0000.
    back->FillColor()->SetColor(0x0000FF);  // red
    TLOBackImage* raw = back.get();
    list.AddOwned(std::move(back));
    const QImage filled = RenderPaperFace(face, list, 127);
    // At 127 dpi the output is half the size, 200 by 150, at 5000 dots per metre.
    EXPECT_EQ(filled.size(), QSize(200, 150));
    EXPECT_EQ(filled.dotsPerMeterY(), 5000);
    EXPECT_EQ(filled.pixel(150, 100) & 0xFFFFFF, 0xFF0000u);
    // The background's bounds are stretched to the whole face, 0,0 to 400,300, in face
    // coordinates.
    EXPECT_EQ(raw->LogBounds(), TRect(0, 0, 400, 300));
    list.FreeAll();

    // An empty frame shows on the sheet but is not printed.
    TLabelData data;
    data.SelectSheet(kFirstPageSheet);
    data.SetSheetPaper(*coveringPaper());
    TDOList page;
    auto frame = std::make_unique<TLOAlbumPhoto>();
    frame->SetLogBounds({100, 100, 900, 1300});
    page.AddOwned(std::move(frame));
    data.SaveFaceObjects(0, page);
    page.FreeAll();
    // Another sheet is selected first. RenderSheetFace switches to the sheet it renders and leaves
    // that sheet current.
    data.SelectSheet(kFrontCoverSheet);
    const QImage shown = RenderSheetFace(data, kFirstPageSheet, 0, 50, false);
    EXPECT_EQ(data.CurrentSheet(), kFirstPageSheet);
    const QImage printed = RenderSheetFace(data, kFirstPageSheet, 0, 50, true);
    EXPECT_EQ(printed.size(), shown.size());
    // 50 dpi is 50 / 0.0254, about 1968.5 dots per metre, stored as 1969.
    EXPECT_EQ(printed.dotsPerMeterX(), 1969);
    EXPECT_GT(nonWhite(shown), 0);
    // The empty frame is drawn for the screen but left out of print, so the printed face stays all
    // white.
    EXPECT_EQ(nonWhite(printed), 0);
}

TEST(SheetRoles, PagesCoversAndWhatPrintingTakes) {
    for (int page = 1; page < 5; ++page) {
        EXPECT_EQ(pageOfSheet(sheetOfPage(page)), page);
        EXPECT_EQ(sheetRole(sheetOfPage(page)), SheetRole::Page);
        EXPECT_FALSE(isCover(sheetOfPage(page)));
    }
    EXPECT_EQ(sheetOfPage(1), kFirstPageSheet);
    EXPECT_EQ(sheetRole(coverSheet(true)), SheetRole::FrontCover);
    EXPECT_EQ(sheetRole(coverSheet(false)), SheetRole::BackCover);
    // The page count is the sheet count minus the two covers: 2 sheets give 0 pages and 5 give 3.
    EXPECT_EQ(pageCountOf(2), 0);
    EXPECT_EQ(pageCountOf(5), 3);
    // Printing takes only the pages when there are any. Otherwise it takes the covers that exist,
    // only sheet 0 when there is a single sheet.
    EXPECT_EQ(defaultPrintSheets(5), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(defaultPrintSheets(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(defaultPrintSheets(1), (std::vector<int>{0}));
    // With four sheets the first page exists. With two the last sheet, the back cover, is
    // returned.
    EXPECT_EQ(firstPageOrLastSheet(4), kFirstPageSheet);
    EXPECT_EQ(firstPageOrLastSheet(2), kBackCoverSheet);
}
