// The size table's labels and the photo size file, on the shipped catalogue and files.
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperSizeNames.h"
#include "paper/PapersV2.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace {

// Sizes are in tenths of a millimetre, as 2100 by 2970 for A4 shows, and a size matches with width
// and height either way round: 1480 by 1000 still gets the はがき label. The name passed first plays
// no part in a plain size match, since "x" gets the same labels as a real name.
TEST(PaperSizeDB, LabelsASizeInEitherOrientation) {
    const TPaperSizeDB db = TPaperSizeDB::Standard();
    // The count is asserted so that a changed table stops the test before the label checks run
    // against the wrong entries.
    ASSERT_EQ(db.Sizes().size(), 20u);
    EXPECT_EQ(db.SizeLabel(QStringLiteral("横のはがき"), 1480, 1000), "はがき");
    EXPECT_EQ(db.SizeLabel(QStringLiteral("x"), 2100, 2970), "A4");
    EXPECT_EQ(db.SizeLabel(QStringLiteral("x"), 1270, 890), "L判");
    EXPECT_EQ(db.SizeLabel(QStringLiteral("x"), 550, 910), "名刺サイズ");
    // One tenth off is no match.
    EXPECT_EQ(db.SizeLabel(QStringLiteral("x"), 2100, 2971), "");
    // Photo-album papers carry the album label whatever their size.
    EXPECT_EQ(db.SizeLabel(QStringLiteral("フォトアルバム用紙 A4 写真4枚"), 2100, 2970),
              "フォトアルバム用紙");
}

// AddLine takes one "name,width,height" line and returns whether it added a size. It refuses a
// zero or negative size, a field that is not a number, an empty name, and a line with fewer than
// three fields.
TEST(PaperSizeDB, IgnoresLinesThatNameNoSize) {
    TPaperSizeDB db;
    EXPECT_FALSE(db.AddLine(QStringLiteral("X,0,100")));
    EXPECT_FALSE(db.AddLine(QStringLiteral("X,100,-5")));
    EXPECT_FALSE(db.AddLine(QStringLiteral("X,abc,100")));
    EXPECT_FALSE(db.AddLine(QStringLiteral(",100,100")));
    EXPECT_FALSE(db.AddLine(QStringLiteral("X,100")));
    // The label is the name up to its blank, so "正方形 10cm" is labelled "正方形".
    EXPECT_TRUE(db.AddLine(QStringLiteral("正方形 10cm,1000,1000")));
    ASSERT_EQ(db.Sizes().size(), 1u);
    EXPECT_EQ(db.SizeLabel(QStringLiteral("x"), 1000, 1000), "正方形");
    // The first entry of a size names it.
    db.AddLine(QStringLiteral("別名,1000,1000"));
    EXPECT_EQ(db.SizeLabel(QStringLiteral("x"), 1000, 1000), "正方形");
}

// Papers are looked up by name in the shipped catalogue and labelled through the overload that
// takes a paper. A name the catalogue lacks gives "(missing)", so the mismatch shows in the
// comparison instead of indexing with -1.
TEST(PaperSizeDB, LabelsTheShippedPapers) {
    TPapersV2 papers;
    papers.Open(QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr"), true);
    const TPaperSizeDB db = TPaperSizeDB::Standard();
    const auto label = [&](const char* name) {
        const int i = papers.IndexOfPaper(QString::fromUtf8(name));
        return i < 0 ? QStringLiteral("(missing)") : db.SizeLabel(*papers.Papers(i));
    };
    EXPECT_EQ(label("写真用紙 L判 フチなし"), "L判");
    EXPECT_EQ(label("写真用紙 A4 2面"), "A4");
    EXPECT_EQ(label("はがき フチあり"), "はがき");
    EXPECT_EQ(label("フォトアルバム用紙 A3 見開 写真4枚"), "フォトアルバム用紙");
    // Turning a paper does not change its label.
    auto turned = papers.Papers(papers.IndexOfPaper(QStringLiteral("はがき フチなし")))->Clone();
    // The clone is turned, not the catalogue's own paper, and its label still comes from its size.
    turned->SetLandscape(!turned->Landscape());
    EXPECT_EQ(db.SizeLabel(*turned), "はがき");
}

// Only the [Photo Size] section is read, so the L判 under [Other] is ignored. Each key gives a
// width,height pair: a missing or non-numeric field reads as zero and a third field is dropped. A
// repeated key keeps its first value and its first place in Names().
TEST(PhotoSizeInfo, ReadsNamesInFileOrderWithMissingFieldsAsZero) {
    const auto ini = platform::IniFile::fromText(
        QStringLiteral("[Other]\nL判=1,1\n[Photo Size]\nL判=890,1270\n半端=890\n文字=abc,55\n"
                       "多い=10,20,30\nL判=1,2\n"));
    const TPhotoSizeInfo info = TPhotoSizeInfo::FromIni(ini);
    ASSERT_TRUE(info.Loaded());
    EXPECT_EQ(info.Names(), (QStringList{"L判", "半端", "文字", "多い"}));
    ASSERT_NE(info.Find(QStringLiteral("L判")), nullptr);
    EXPECT_EQ(info.Find(QStringLiteral("L判"))->Width, 890);  // the first key wins
    EXPECT_EQ(info.Find(QStringLiteral("半端"))->Width, 890);
    EXPECT_EQ(info.Find(QStringLiteral("半端"))->Height, 0);
    EXPECT_EQ(info.Find(QStringLiteral("文字"))->Width, 0);
    EXPECT_EQ(info.Find(QStringLiteral("文字"))->Height, 55);
    EXPECT_EQ(info.Find(QStringLiteral("多い"))->Height, 20);
    EXPECT_EQ(info.Find(QStringLiteral("ない")), nullptr);
    // A section with no keys leaves Loaded() false.
    EXPECT_FALSE(TPhotoSizeInfo::FromIni(platform::IniFile::fromText("[Photo Size]\n")).Loaded());
}

// The file is read from the build's bin folder, and its first entry is L判 at 890 by 1270. A path
// that does not exist gives an unloaded info rather than an exception.
TEST(PhotoSizeInfo, ReadsTheShippedFile) {
    const TPhotoSizeInfo info =
        TPhotoSizeInfo::Load(QStringLiteral(VELLUMO_BIN_DIR "/AlbumPht.Dat"));
    ASSERT_TRUE(info.Loaded());
    EXPECT_EQ(info.Names().front(), "L判");
    EXPECT_EQ(info.Sizes().front().Width, 890);
    EXPECT_EQ(info.Sizes().front().Height, 1270);
    EXPECT_FALSE(TPhotoSizeInfo::Load(QStringLiteral("/nonexistent/AlbumPht.Dat")).Loaded());
}

}  // namespace
