// The paper editor's model on real catalogue files, and the tool commands over it.
#include "paper/PaperEditorModel.h"
#include "paper/PaperErrors.h"
#include "paper/PapersV2.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>

namespace {

// Builds a one-face grid paper in group ラベル: a 500×500 face, 100 units from the top-left corner,
// on a sheet that defaults to 2100×2970.
std::unique_ptr<TMatrixPaperInfo> gridPaper(const QString& name, int w = 2100, int h = 2970) {
    auto p = std::make_unique<TMatrixPaperInfo>();
    p->SetPaperName(name);
    p->SetGroupName(QStringLiteral("ラベル"));
    p->SetPortraitSize(w, h);
    p->FaceCountX = 1;
    p->FaceCountY = 1;
    p->LeftOffset = p->TopOffset = 100;
    p->FaceWidth = p->FaceHeight = 500;
    return p;
}

class PaperEditor : public ToolFixture {
protected:
    PaperEditor() {
        // Every test starts with a catalogue holding the paper モデル and its ExtraInfos extra, with
        // maker ベリオン and purpose CD. The editors open on that paper.
        catalogue.Open(file, false);
        catalogue.StorePaper(*gridPaper(QStringLiteral("モデル")));
        TExPaperInfo extra;
        extra.SetPaperName(QStringLiteral("モデル"));
        extra.Company = QStringLiteral("ベリオン");
        extra.Purpose = QStringLiteral("CD");
        catalogue.StorePaperExtra(TPapersV2::ExtraInfos, extra);
    }
    const TPaperInfo& model() { return *catalogue.Papers(catalogue.IndexOfPaper("モデル")); }
    // newPaper false edits モデル itself instead of starting a new paper from it. The printer list
    // feeds the sheet choices.
    std::unique_ptr<TPaperEditorModel> editor(bool newPaper = true, bool maintenance = false,
                                              TPrinterPaperList printer = {}) {
        return std::make_unique<TPaperEditorModel>(catalogue, model(), newPaper, maintenance,
                                                   std::move(printer));
    }
    // Returns the message of the EPaperError thrown by AcceptPage1, or an empty string when page 1
    // is accepted.
    static QString refusal(TPaperEditorModel& m) {
        try {
            m.AcceptPage1();
        } catch (const EPaperError& e) {
            return e.message();
        }
        return {};
    }

    QString file = dir.file("papers.ppr");
    TPapersV2 catalogue;
};

TEST_F(PaperEditor, ProposesTheFirstFreeUserPaperNumber) {
    // With no user paper yet, number 1 is proposed. With 1 and 3 taken, the first gap, 2, is
    // proposed.
    EXPECT_EQ(ProposePaperName(catalogue), "ユーザー用紙1");
    catalogue.StorePaper(*gridPaper(QStringLiteral("ユーザー用紙1")));
    catalogue.StorePaper(*gridPaper(QStringLiteral("ユーザー用紙3")));
    EXPECT_EQ(ProposePaperName(catalogue), "ユーザー用紙2");
    auto m = editor();
    EXPECT_EQ(m->Name, "ユーザー用紙2");
    // Editing shows the paper's own name and its maker.
    auto e = editor(false);
    EXPECT_EQ(e->Name, "モデル");
    EXPECT_EQ(e->Maker, "ベリオン");
}

TEST_F(PaperEditor, PageOneStopsAtTheFirstFailureInItsOrder) {
    auto m = editor();
    m->Name.clear();
    m->Maker.clear();
    m->Group.clear();
    // Each refusal names only the first failing field, in this order: name, maker, group, then a
    // name already in the catalogue.
    EXPECT_EQ(refusal(*m), "用紙名を入力してください");
    m->Name = QStringLiteral("モデル");
    EXPECT_EQ(refusal(*m), "メーカー名を入力してください");
    m->Maker = QStringLiteral("自作");
    EXPECT_EQ(refusal(*m), "用紙の用途を入力してください");
    m->Group = QStringLiteral("ラベル");
    EXPECT_EQ(refusal(*m), "この用紙名は、すでに登録されています");
    // A name the catalogue's character set cannot hold is refused before it could turn
    // into another paper's name.
    m->Name = QStringLiteral("用紙\U0001F600");
    EXPECT_EQ(refusal(*m), "用紙名に登録できない文字が含まれています");
    m->Name = QStringLiteral("新しい用紙");
    EXPECT_EQ(refusal(*m), "");
    // Editing keeps the paper's own name without calling it a duplicate.
    auto e = editor(false);
    EXPECT_EQ(refusal(*e), "");
}

TEST_F(PaperEditor, MillimetreFieldsRoundAndRefuseWhatTheyCannotTake) {
    // Results are in tenths of a millimetre within [min, max] and rounded: 12.34 gives 123 and
    // 12.36 gives 124. 49.9 gives 499, below the minimum of 500, and 1000.1 gives 10001, above
    // 10000, so both are refused. So are empty text, letters and 1e300.
    EXPECT_EQ(ParseMillimetres("210", 500, 10000), 2100);
    EXPECT_EQ(ParseMillimetres(" 12.34 ", 0, 10000), 123);
    EXPECT_EQ(ParseMillimetres("12.36", 0, 10000), 124);
    EXPECT_EQ(ParseMillimetres("49.9", 500, 10000), std::nullopt);
    EXPECT_EQ(ParseMillimetres("1000.1", 500, 10000), std::nullopt);
    EXPECT_EQ(ParseMillimetres("", 0, 10000), std::nullopt);
    EXPECT_EQ(ParseMillimetres("abc", 0, 10000), std::nullopt);
    EXPECT_EQ(ParseMillimetres("1e300", 0, 10000), std::nullopt);
    EXPECT_EQ(FormatMillimetres(2100), "210.0");
    EXPECT_EQ(FormatMillimetres(123), "12.3");
}

TEST_F(PaperEditor, TheSheetListShowsTheFirstPrinterPaperOfExactlyThatSize) {
    const TPrinterPaper a4{QStringLiteral("A4"), 9, {2100, 2970}};
    const TPrinterPaper a4r{QStringLiteral("A4横"), 77, {2970, 2100}};
    const TPrinterPaper a4b{QStringLiteral("A4 (2)"), 78, {2100, 2970}};
    auto m = editor(true, false, {a4r, a4, a4b});
    // The choices keep the printer's order and end with その他.
    EXPECT_EQ(m->SheetChoices(), QStringList({"A4横", "A4", "A4 (2)", "その他"}));
    m->Width = 2100;
    m->Height = 2970;
    // A4横 has the size turned, so the first paper of exactly 2100×2970 is A4, even though A4 (2)
    // follows with the same size. With only A4横, the size shows as その他.
    EXPECT_EQ(m->SheetText(), "A4");
    auto only = editor(true, false, {a4r});
    only->Width = 2100;
    only->Height = 2970;
    EXPECT_EQ(only->SheetText(), "その他");
    m->ChooseSheet(0);
    // Choosing A4横 takes its size, 2970×2100. Choosing その他 leaves the current size as it is.
    EXPECT_EQ(QSize(m->Width, m->Height), QSize(2970, 2100));
    m->ChooseSheet(3);  // "その他" keeps the size
    EXPECT_EQ(QSize(m->Width, m->Height), QSize(2970, 2100));
}

TEST_F(PaperEditor, APaperWithoutFacesGetsTheFirstGridAndAHoleThatFits) {
    auto m = editor();
    m->Name = QStringLiteral("新規");
    m->AcceptPage1();
    // With FaceCountX 0, EnterPage3 replaces the grid with a 2×3 layout of 700×742 faces, margins
    // of 233 and 148, and a centre hole 410 wide, which passes the checks.
    m->GridPaper().FaceCountX = 0;  // as a paper without faces
    m->EnterPage3();
    const TMatrixPaperInfo& g = m->GridPage();
    EXPECT_EQ(g.FaceCountX, 2);
    EXPECT_EQ(g.FaceCountY, 3);
    EXPECT_EQ(g.FaceWidth, 700);
    EXPECT_EQ(g.FaceHeight, 742);
    EXPECT_EQ(g.LeftOffset, 233);
    EXPECT_EQ(g.TopOffset, 148);
    EXPECT_EQ(g.RightMargin, 233);
    EXPECT_EQ(g.BottomMargin, 148);
    EXPECT_EQ(g.Face.cutCenterWidth, 410);
    EXPECT_EQ(m->CheckPage3().kind, TFaceCheck::Passed);

    // On a small sheet the usual hole would be larger than the face.
    m->Width = m->Height = 500;
    // Page 1 is accepted again, so the 500×500 sheet takes effect before page 3 is filled. The
    // face then becomes 125 high, and the hole shrinks to 125×125.
    m->AcceptPage1();
    m->EnterPage3();
    EXPECT_EQ(m->GridPage().FaceHeight, 125);
    EXPECT_EQ(m->GridPage().Face.cutCenterWidth, 125);
    EXPECT_EQ(m->GridPage().Face.cutCenterHeight, 125);
}

TEST_F(PaperEditor, FreeFacesStartCentredAndTheLastOneStays) {
    auto m = editor();
    m->AcceptPage1();
    m->SetLayout(TPaperLayout::Free);
    m->EnterPage3();
    // The other kind carries page 1's name, group and size.
    EXPECT_EQ(m->FreePage().PaperName(), m->Name);
    EXPECT_EQ(m->FreePage().GroupName(), "ラベル");
    ASSERT_EQ(m->FreePage().GetFaceCount(), 1);
    // The face is half the sheet's width and centred: (2100 − 1050) / 2 = 525, and (2970 − 742) /
    // 2 = 1114.
    EXPECT_EQ(m->FreePage().GetFaceRect(0), (TRect{525, 1114, 1575, 1856}));
    // The last face cannot be deleted. AddFace picks the new face 1, which lies where face 0 does.
    EXPECT_FALSE(m->DeleteFace());
    EXPECT_EQ(m->FreePage().GetFaceCount(), 1);
    m->AddFace();
    EXPECT_EQ(m->PickedFace(), 1);
    // Both faces lie on the same place.
    const TFaceCheck overlap = m->CheckPage3();
    EXPECT_EQ(overlap.kind, TFaceCheck::Overlap);
    EXPECT_EQ(overlap.face, 1);
    EXPECT_EQ(overlap.message, "写真枠が重なっています。よろしいですか？");
    TFaceInfo moved = m->PageFace();
    // Right edge 2200 is past the 2100-wide sheet. The Outside result names the picked face, 1.
    moved.FaceRect = {1800, 100, 2200, 400};  // past the right edge
    m->SetPickedFace(moved);
    const TFaceCheck outside = m->CheckPage3();
    EXPECT_EQ(outside.kind, TFaceCheck::Outside);
    EXPECT_EQ(outside.face, 1);
    EXPECT_EQ(outside.message, "写真枠が用紙からはみ出しています");
    EXPECT_TRUE(m->DeleteFace());
    EXPECT_EQ(m->PickedFace(), 0);
    EXPECT_EQ(m->CheckPage3().kind, TFaceCheck::Passed);
}

TEST_F(PaperEditor, APurposeOffersOnlyItsShapes) {
    TPurposeList purposes;
    purposes.Add(QStringLiteral("Any"), QStringLiteral("なんでも"), 0);
    purposes.Add(QStringLiteral("CDOnly"), QStringLiteral("CD"),
                 faceShapes({fsDoughnut, fsRectCD, fsBarrelCD}));
    catalogue.SetPurposeList(purposes);
    auto m = editor();
    m->AcceptPage1();
    m->EnterPage3();
    EXPECT_EQ(m->PurposeNames(), QStringList({"なんでも", "CD"}));
    // The purpose with a shape mask of 0 offers six shapes. CDOnly offers just its three.
    EXPECT_EQ(m->ShapesFor(0).size(), 6u);
    EXPECT_EQ(m->ShapesFor(1), (std::vector<TFaceShape>{fsDoughnut, fsRectCD, fsBarrelCD}));
    EXPECT_EQ(m->PageFace().FaceShape, fsRect);
    m->SetPagePurpose(1);
    EXPECT_EQ(m->PageFace().FacePurpose, "CDOnly");
    // Switching to CDOnly moves the face from fsRect, which CDOnly does not offer, to its first
    // shape. Switching back keeps fsBarrelCD, which the first purpose also offers.
    EXPECT_EQ(m->PageFace().FaceShape, fsDoughnut);  // rect is not offered
    TFaceInfo f = m->PageFace();
    f.FaceShape = fsBarrelCD;
    m->SetPickedFace(f);
    m->SetPagePurpose(0);
    EXPECT_EQ(m->PageFace().FaceShape, fsBarrelCD);  // still offered, kept
}

TEST_F(PaperEditor, EditingKeepsTheMakersPurposeUnlessItsFieldChanged) {
    auto m = editor(false);
    m->Maker = QStringLiteral("別会社");
    m->AcceptPage1();
    // In a normal edit, changing the maker keeps the stored purpose CD. In maintenance mode the
    // purpose text is shown and can replace it.
    EXPECT_EQ(m->PaperExtra().Purpose, "CD");
    EXPECT_EQ(m->PaperExtra().Company, "別会社");
    auto maintenance = editor(false, true);
    EXPECT_EQ(maintenance->PurposeText, "CD");
    maintenance->PurposeText = QStringLiteral("DVD");
    maintenance->AcceptPage1();
    EXPECT_EQ(maintenance->PaperExtra().Purpose, "DVD");
}

TEST_F(PaperEditor, ARegisteredPaperAndItsExtrasSurviveReopening) {
    // The catalogue's PhotoSizeInfo text becomes the page 3 photo size choices.
    catalogue.WriteGlobalText(TPapersV2::PhotoSizeInfo, {QStringLiteral("L判"), "2L"});
    auto m = editor();
    m->Name = QStringLiteral("名刺");
    m->Width = 910;
    m->Height = 550;
    m->AcceptPage1();
    m->SetLayout(TPaperLayout::Free);
    m->EnterPage3();
    EXPECT_EQ(m->PhotoSizeChoices(), QStringList({"L判", "2L"}));
    m->PhotoSize = QStringLiteral("2L");
    m->LabelFixed = true;
    m->FinishPage3();
    m->Store(catalogue);
    // Saved while still open: a second reader sees it.
    catalogue.Save();
    // Saved while still open: a second reader sees it.
    TPapersV2 again;
    again.Open(file, true);
    const int i = again.IndexOfPaper("名刺");
    ASSERT_GE(i, 0);
    // The free layout is stored as TFreePaperInfo. The new paper takes モデル's maker, and the photo
    // size and LabelFixed go into a new album extra.
    EXPECT_EQ(again.Papers(i)->ClassName(), "TFreePaperInfo");
    EXPECT_EQ(again.Papers(i)->Width(), 910);
    EXPECT_EQ(again.Papers(i)->GetFaceCount(), 1);
    auto extra = again.LoadPaperExtra(TPapersV2::ExtraInfos, "名刺");
    ASSERT_TRUE(extra);
    EXPECT_EQ(static_cast<TExPaperInfo&>(*extra).Company, "ベリオン");
    auto album = again.LoadPaperExtra(TPapersV2::ExtraAlbumInfo, "名刺");
    ASSERT_TRUE(album);
    EXPECT_EQ(static_cast<TExAlbumInfo&>(*album).PhotoSize, "2L");
    EXPECT_TRUE(static_cast<TExAlbumInfo&>(*album).LabelFixed);
    EXPECT_GE(again.IndexOfPaper("モデル"), 0);
}

TEST_F(PaperEditor, OverlapOfALargeGridIsFoundAtTheRightFace) {
    TMatrixPaperInfo g;
    g.SetPortraitSize(10000, 10000);
    g.FaceCountX = g.FaceCountY = 99;
    g.FaceWidth = g.FaceHeight = 100;
    // 99 faces of 100 fill the sheet edge to edge, so no two faces meet. A margin of 1 makes face
    // 1's bleed meet face 0's, and face 1 is the first reported.
    EXPECT_EQ(TPapers::FindOverlappingFace(g), -1);  // faces touch, they do not meet
    g.Face.margin = 1;                               // now every bleed meets its neighbours' bleeds
    EXPECT_EQ(TPapers::FindOverlappingFace(g), 1);
    g.Face.margin = 0;
    TFreePaperInfo f;
    f.SetPortraitSize(10000, 10000);
    for (int i = 0; i < 50; ++i) f.AddFace({i * 100, 0, i * 100 + 100, 100});
    f.AddFace({4950, 50, 4960, 60});  // inside face 49 only
    f.AddFace({9000, 9000, 9100, 9100});
    // Face 50 lies inside face 49 and is the one reported. The face at 9000 meets nothing.
    EXPECT_EQ(TPapers::FindOverlappingFace(f), 50);
}

TEST_F(PaperEditor, TheToolRegistersAndEditsWithTheWizardsChecks) {
    // The catalogue is closed so the tool can open the file itself.
    catalogue.Close();
    auto proposed = run({"papers", "propose-name", file});
    EXPECT_EQ(proposed.code, 0) << proposed.err.toStdString();
    EXPECT_EQ(proposed.out.trimmed(), "ユーザー用紙1");
    auto grid = run({"papers", "register", file, "モデル", "--name", "宛名", "--group", "ラベル",
                     "--maker", "自作", "--size", "2100x2970", "--grid", "2x3"});
    EXPECT_EQ(grid.code, 0) << grid.err.toStdString();
    auto twice = run({"papers", "register", file, "モデル", "--name", "宛名", "--group", "ラベル",
                      "--maker", "自作", "--size", "2100x2970", "--grid", "2x3"});
    // Registering the same name twice exits with 1 and prints the editor's duplicate-name message
    // on standard error.
    EXPECT_EQ(twice.code, 1);
    EXPECT_EQ(twice.err.trimmed(), "この用紙名は、すでに登録されています");
    // Two 1200-wide faces across a 2100-wide sheet cannot fit, so the tool refuses with the
    // outside message.
    auto outside = run({"papers", "edit", file, "宛名", "--grid", "2x3", "--face", "1200x500"});
    EXPECT_EQ(outside.code, 1);
    EXPECT_EQ(outside.err.trimmed(), "写真枠が用紙からはみ出しています");
    auto overlap = run(
        {"papers", "edit", file, "宛名", "--free", "100,100,500,500", "--free", "300,300,500,500"});
    EXPECT_EQ(overlap.code, 1);
    EXPECT_EQ(overlap.err.trimmed(), "写真枠が重なっています。よろしいですか？");
    auto edited = run({"papers", "edit", file, "宛名", "--free", "100,100,500,500", "--free",
                       "700,100,500,500", "--shape", "fsEllipse", "--group", "はがき"});
    EXPECT_EQ(edited.code, 0) << edited.err.toStdString();

    TPapersV2 again;
    again.Open(file, true);
    const TPaperInfo& p = *again.Papers(again.IndexOfPaper("宛名"));
    EXPECT_EQ(p.GroupName(), "はがき");
    ASSERT_EQ(p.GetFaceCount(), 2);
    EXPECT_EQ(p.GetFaceRect(1), (TRect{700, 100, 1200, 600}));
    EXPECT_EQ(p.GetFaceShape(1), fsEllipse);
    auto extra = again.LoadPaperExtra(TPapersV2::ExtraInfos, "宛名");
    ASSERT_TRUE(extra);
    EXPECT_EQ(static_cast<TExPaperInfo&>(*extra).Company, "自作");
}

}  // namespace
