// The album document on real working storages and files: sheets, faces, previews, saving
// and opening, and the damaged records a file may bring.
#include "album/DataInfo.h"
#include "album/FaceRendering.h"
#include "album/ImportFromAlbum.h"
#include "album/KeptData.h"
#include "album/LabelData.h"
#include "album/PageLimits.h"
#include "album/PreviewReader.h"
#include "document/ProductDB.h"
#include "document/ProductInfo.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/PersistentClass.h"
#include "document/stream/Stream.h"
#include "document/stream/StreamText.h"
#include "drawing/DOList.h"
#include "imaging/codecs/Container.h"
#include "imaging/picture/Graphic.h"
#include "imaging/picture/SafetyBitmap.h"
#include "imaging/picture/StreamBytes.h"
#include "objects/AlbumPhoto.h"
#include "objects/BackImage.h"
#include "objects/ImageObject.h"
#include "objects/LODate.h"
#include "objects/LOWizardText.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/SaveLeftovers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A paper of `faces` by 1 faces, 1000 by 1480 units.
std::unique_ptr<TMatrixPaperInfo> paper(int faces, const QString& name = QStringLiteral("test"),
                                        const QString& group = QString()) {
    // Builds a fresh paper on each call. Tests pass *paper(n) by reference, so the temporary lives
    // only until the end of that full expression.
    auto p = std::make_unique<TMatrixPaperInfo>();
    p->SetPortraitSize(1000, 1480);
    p->SetPaperName(name);
    p->SetGroupName(group);
    // Integer division: 1 face is 1000 units wide, 2 are 500, 3 are 333 and 4 are 250, so with 3
    // faces one unit of the width is left over.
    p->FaceWidth = 1000 / faces;
    p->FaceHeight = 1480;
    p->FaceCountX = faces;
    p->FaceCountY = 1;
    return p;
}

// Hands ownership of the new text to the list and returns a raw pointer to it. The pointer is
// usable only while the list still holds the object, that is, until the list is freed.
TLOWizardText* addText(TDOList& list, const QString& text, TRect bounds) {
    auto o = std::make_unique<TLOWizardText>();
    o->Text()->SetText(text);
    o->SetLogBounds(bounds);
    // The pointer has to be taken before the move, because std::move into AddOwned leaves the
    // unique_ptr empty.
    TLOWizardText* raw = o.get();
    list.AddOwned(std::move(o));
    return raw;
}

// Walks the list in its own order and keeps only objects that cast to TLOText, trimming each text.
// The tests rely on the wizard texts made by addText passing this cast. Objects of any other class
// are skipped.
QStringList texts(const TDOList& list) {
    QStringList out;
    for (TDrawObject* o : list)
        if (auto* t = dynamic_cast<TLOText*>(o)) out << t->Text()->Text().trimmed();
    return out;
}

// Reads the raw bytes of one face's stream, named NameList plus the face number under the sheet's
// storage path, with a backslash as separator; sheet 2, face 1 gives SheetPath(2) + "\NameList1".
// An empty result means the face was stored without objects.
QByteArray faceStream(TLabelData& d, int sheet, int face) {
    TDocStream s(d.Storage(), storagemode::Read,
                 d.SheetPath(sheet) + QStringLiteral("\\NameList%1").arg(face));
    return picturebytes::ReadRest(s);
}

}  // namespace

// A new document starts with three sheets, sheet 0 current, separate designs per face and no
// modification.
TEST(AlbumDocument, NewDocumentAndSelectingSheets) {
    TLabelData d;
    EXPECT_EQ(d.SheetCount(), 3);
    EXPECT_EQ(d.CurrentSheet(), 0);
    EXPECT_TRUE(d.SeparatelyDesign);
    EXPECT_FALSE(d.Modified());
    d.SetSheetName(QStringLiteral("front"));
    // Clearing the flag here lets the following checks show that switching sheets, even to the
    // current one, does not mark the document modified.
    d.SetModified(false);
    d.SelectSheet(2);
    d.SelectSheet(2);
    d.SelectSheet(0);
    EXPECT_FALSE(d.Modified());
    // The name given to sheet 0 in memory survives leaving the sheet and coming back to it.
    EXPECT_EQ(d.SheetName(), QStringLiteral("front"));
    // Valid indexes are 0 to 2; index 3 is one past the end and throws instead of being clamped.
    EXPECT_THROW(d.SelectSheet(3), Exception);
}

// Objects are saved from one list and loaded into the same list after FreeAll, so nothing from the
// first list can leak into the result.
TEST(AlbumDocument, FacesKeepPaintingOrderAndDropBlankBackgrounds) {
    TLabelData d;
    d.SelectSheet(2);
    d.SetSheetPaper(*paper(1));
    TDOList list;  // front-most first
    for (const char* t : {"A", "B", "C"})
        addText(list, QString::fromLatin1(t), {100, 100, 500, 300});
    d.SaveFaceObjects(0, list);
    list.FreeAll();
    d.LoadFaceObjects(0, list);
    // Saved in the order A, B, C, the texts come back as C, B, A; the test pins this reversal
    // between the saving and the loading order.
    EXPECT_EQ(texts(list), (QStringList{"C", "B", "A"}));
    list.FreeAll();

    // A solid white background as the only object counts as blank: the face stream is left empty,
    // the face reports no objects and loading gives an empty list.
    auto blank = std::make_unique<TLOBackImage>();
    blank->FillColor()->SetKind(cskSolid);
    blank->FillColor()->SetColor(clWhite);
    list.AddOwned(std::move(blank));
    d.SaveFaceObjects(0, list);
    list.FreeAll();
    EXPECT_TRUE(faceStream(d, 2, 0).isEmpty());
    EXPECT_FALSE(d.HasFaceObjects(0));
    d.LoadFaceObjects(0, list);
    EXPECT_TRUE(list.IsEmpty());
}

// The same photo frame is saved several times; each save recomputes HasKVR and the preview from
// the current objects.
TEST(AlbumDocument, PhotoCorrectionsDecideColourMatchingAndPreviewsHideEmptyFrames) {
    TLabelData d;
    d.SelectSheet(2);
    d.SetSheetPaper(*paper(1));
    TDOList list;
    auto owned = std::make_unique<TLOAlbumPhoto>();
    TLOAlbumPhoto* photo = owned.get();
    photo->SetLogBounds({100, 100, 900, 900});
    list.AddOwned(std::move(owned));
    // Filter 3 on a frame without a picture is enough to set HasKVR.
    photo->NormalizeFilter()->SetFilterNo(3);
    d.SaveFaceObjects(0, list);  // an empty frame that would be colour matched
    EXPECT_TRUE(d.HasKVR);
    // The preview shows the page as it prints: no grey placeholder where the frame is.
    auto preview = d.GetPreview(0);
    ASSERT_TRUE(preview);
    QImage image = preview->ToImage();
    // Maps the unit point (500, 500), inside the frame from 100 to 900, onto preview pixels by
    // scaling with width over 1000 and height over 1480. Masking with 0xFFFFFF drops the alpha
    // byte before comparing.
    const QPoint centre(image.width() * 500 / 1000, image.height() * 500 / 1480);
    EXPECT_EQ(image.pixel(centre) & 0xFFFFFF, 0xFFFFFFu);

    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    TPictureEx picture;
    picture.SetGraphic(std::make_unique<TSafetyBitmap>(red));
    // With a picture in the frame and filter 1, the next save clears HasKVR.
    photo->PhotoImageObj()->SetPicture(&picture);
    photo->NormalizeFilter()->SetFilterNo(1);
    d.SaveFaceObjects(0, list);
    EXPECT_FALSE(d.HasKVR);
    // The text's top is at 700 units, so the sampled point at 500 still shows the photo. The red
    // and green bounds leave room for scaling while still ruling out white or grey.
    addText(list, QStringLiteral("見出し"), {100, 700, 900, 1000});  // over the photo
    d.SaveFaceObjects(0, list);
    image = d.GetPreview(0)->ToImage();
    EXPECT_GT(qRed(image.pixel(centre)), 200);
    EXPECT_LT(qGreen(image.pixel(centre)), 60);
    // Saving renders the preview from copies of the objects; reading the stream back gives
    // the same picture.
    d.ClearPreview(0);
    // After the cached preview is cleared, GetPreview builds it again from the stored stream, and
    // the result must match the one made on saving pixel for pixel.
    EXPECT_EQ(d.GetPreview(0)->ToImage(), image);
    // A paper without height gets no preview instead of a division by zero.
    auto flat = paper(1);
    // Both the portrait height and the face height are set to 0, so no preview is made from either
    // of them.
    flat->SetPortraitSize(1000, 0);
    flat->FaceHeight = 0;
    d.SetSheetPaper(*flat);
    d.SaveFaceObjects(0, list);
    EXPECT_FALSE(d.GetPreview(0));
    list.FreeAll();
}

// The saved bytes are read first so the failed save can be checked against them.
TEST(AlbumDocument, SavingWaitsForNoWriterAndKeepsTheTarget) {
    TempDir dir;
    const QString file = dir.file("album.vld");
    TLabelData d;
    d.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    {
        // Another program writing the file holds an exclusive lock on it.
        const platform::FileLock writer(file, platform::LockKind::Exclusive,
                                        platform::LockWait::No);
        // The lock is held by this process, but it blocks the save just as another program's lock
        // would, and it is released when the scope ends.
        ASSERT_TRUE(writer.held());
        d.DataName = QStringLiteral("changed");
        EXPECT_THROW(d.SaveToFile(file), Exception);
    }
    // readAll left the position at the end, so it is moved back to 0 before the file is read again
    // to compare it with the first save.
    f.seek(0);
    EXPECT_EQ(f.readAll(), before);
    // A save refused because of the lock leaves no temporary file beside the target.
    EXPECT_TRUE(platform::leftoverTemporariesOf(file).isEmpty());
    // Once the lock is gone, the same document saves and the new name is read back.
    d.SaveToFile(file);
    TLabelData back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.DataName, QStringLiteral("changed"));
}

// The save keeps the target's permission bits and removes only the leftovers that belong to this
// file.
TEST(AlbumDocument, SavingKeepsTheModeAndRemovesLeftoversOfAKilledSave) {
    TempDir dir;
    const QString file = dir.file("album.vld");
    TLabelData d;
    d.SaveToFile(file);
    // 0640 differs from the usual default mode, so keeping it shows that the mode is carried over
    // to the rewritten file.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    // Left by a save killed an hour ago, beside a file of another album and one of the
    // same name in another folder.
    const QString leftover = dir.write(".album.vld.k3Xq9Z", "half");
    const QString otherAlbum = dir.write(".album2.vld.k3Xq9Z", "half");
    const QString elsewhere = dir.write("sub/.album.vld.k3Xq9Z", "half");
    // Sets both access and modification time 3600 seconds back on each leftover before they are
    // listed.
    const utimbuf anHourAgo{::time(nullptr) - 3600, ::time(nullptr) - 3600};
    for (const QString& p : {leftover, otherAlbum, elsewhere})
        ASSERT_EQ(::utime(QFile::encodeName(p).constData(), &anHourAgo), 0);
    // Only the hidden file named after this album in the same folder counts; the one for album2
    // and the one in sub do not.
    EXPECT_EQ(platform::leftoverTemporariesOf(file), QStringList{leftover});

    d.DataName = QStringLiteral("again");
    d.SaveToFile(file);
    // Value-initialised so that the checks below start from zero.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // Masking with 07777 keeps only the permission, setuid, setgid and sticky bits, dropping the
    // file type bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(otherAlbum));
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(platform::leftoverTemporariesOf(file).isEmpty());
    TLabelData back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.DataName, QStringLiteral("again"));

    // A save into a folder that cannot be written fails and leaves nothing behind.
    const QString locked = dir.file("ro");
    ASSERT_TRUE(QDir().mkpath(locked));
    d.SaveToFile(locked + "/album.vld");
    // 0500 lets the folder be read and entered but not written, so no temporary file can be
    // created beside the target.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    // The access check skips the rest when the process can write anyway, since the save would then
    // succeed and the test would fail wrongly.
    if (::access(QFile::encodeName(locked).constData(), W_OK) != 0) {  // root writes anyway
        d.DataName = QStringLiteral("not saved");
        EXPECT_THROW(d.SaveToFile(locked + "/album.vld"), Exception);
        // QDir::Hidden is needed because temporary files begin with a dot; only album.vld may
        // remain.
        EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{"album.vld"});
    }
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

// With SeparatelyDesign off, every face index reads and writes one shared stream.
TEST(AlbumDocument, SharedDesignUsesFaceZeroAndFaceIndicesAreBounded) {
    TLabelData d;
    d.SelectSheet(2);
    d.SetSheetPaper(*paper(4));
    d.SeparatelyDesign = false;
    TDOList list;
    addText(list, QStringLiteral("shared"), {10, 100, 200, 300});
    // Saving face 3 of a four-face paper still writes only one face stream, counted below as 1.
    d.SaveFaceObjects(3, list);
    list.FreeAll();
    EXPECT_EQ(d.FaceStreamCount(), 1);
    // Face 2 loads the same shared objects that were saved through face 3.
    d.LoadFaceObjects(2, list);
    EXPECT_EQ(texts(list), QStringList{"shared"});
    list.FreeAll();
    // Face 4 is one past the last face of a four-face paper and throws even though only one stream
    // is shared.
    EXPECT_THROW(d.LoadFaceObjects(4, list), Exception);

    // A paper with fewer faces destroys the face streams it drops.
    d.SeparatelyDesign = true;
    addText(list, QStringLiteral("third"), {10, 100, 200, 300});
    // With separate designs, face 2 gets its own NameList2 stream beside NameList0, making two.
    d.SaveFaceObjects(2, list);
    list.FreeAll();
    // Going down to one face drops NameList2, so the count returns to 1 and the stream is gone
    // from storage.
    d.SetSheetPaper(*paper(1));
    EXPECT_EQ(d.FaceStreamCount(), 1);
    EXPECT_FALSE(d.Storage().StreamExists(d.SheetPath(2) + QStringLiteral("\\NameList2")));
}

// LastSave is a date value; a date flagged dufSave takes it on loading, while a date with a fixed
// value keeps its own.
TEST(AlbumDocument, LoadingRefreshesDatesAndPullsObjectsInside) {
    TLabelData d;
    d.SelectSheet(2);
    d.SetSheetPaper(*paper(1));
    d.LastSave = 40000.25;
    TDOList list;
    auto saved = std::make_unique<TLODate>();
    saved->SetUpdateFlag(dufSave);
    saved->SetLogBounds({400, 600, 600, 700});
    auto fixed = std::make_unique<TLODate>();
    fixed->SetDate(30000);
    fixed->SetLogBounds({400, 600, 600, 700});
    list.AddOwned(std::move(saved));
    list.AddOwned(std::move(fixed));
    // The text runs from -95 to 105, so its centre lies at 5, just inside the left edge at 0.
    addText(list, QStringLiteral("edge"), {-95, 600, 105, 700});  // centre 5 right of the edge
    d.SaveFaceObjects(0, list);
    list.FreeAll();
    d.LoadFaceObjects(0, list);
    // Saved as date, date, text, the objects load reversed: the text first, then the fixed date,
    // then the dufSave date.
    ASSERT_EQ(list.Count(), 3);
    // Left moves from -95 to -90, 5 units to the right.
    EXPECT_EQ(dynamic_cast<TLOText*>(list[0])->GetBounds().Left, -90);
    EXPECT_EQ(dynamic_cast<TLODate*>(list[1])->Date(), 30000);
    // The fixed date inside the face keeps its bounds exactly.
    EXPECT_EQ(dynamic_cast<TLODate*>(list[1])->GetBounds(), TRect(400, 600, 600, 700));
    EXPECT_EQ(dynamic_cast<TLODate*>(list[2])->Date(), 40000.25);
    list.FreeAll();
}

// Starts from four sheets after AddSheet and deletes three of them, tracking the current sheet and
// its unsaved name.
TEST(AlbumDocument, DeletingSheets) {
    TLabelData d;
    d.AddSheet(QStringLiteral("p2"));  // sheet 3, current
    d.SelectSheet(2);
    d.SetSheetName(QStringLiteral("page one"));  // only in memory yet
    // Deleting a sheet after the current one leaves the current index at 2.
    d.DeleteSheet(3);
    EXPECT_EQ(d.CurrentSheet(), 2);
    EXPECT_EQ(d.SheetName(), QStringLiteral("page one"));
    // The count goes from 3 to 2 and the current sheet goes from index 2 to 1 while keeping its
    // name.
    d.DeleteSheet(0);  // the sheet before: the current one moves down with its records
    EXPECT_EQ(d.CurrentSheet(), 1);
    EXPECT_EQ(d.SheetName(), QStringLiteral("page one"));
    d.SelectSheet(0);
    // Leaving the sheet and coming back shows the name was stored under the sheet's new position.
    d.SelectSheet(1);
    EXPECT_EQ(d.SheetName(), QStringLiteral("page one"));
    // The current sheet is deleted while it is the last one, so index 0, the only sheet left,
    // becomes current.
    d.DeleteSheet(1);  // the last while current: the new last one
    EXPECT_EQ(d.CurrentSheet(), 0);
    EXPECT_EQ(d.SheetCount(), 1);
}

// The paper name and group mark a spread album paper, which limits how many pages AddPage may add.
TEST(AlbumDocument, PageLimitOfSpreadPapers) {
    TLabelData d;
    d.SelectSheet(2);
    d.SetSheetPaper(
        *paper(1, QStringLiteral("A3 見開 写真4枚"), QStringLiteral("フォトアルバム用紙")));
    // Five pages take the sheet count from 3 to 8.
    for (int i = 0; i < 5; ++i) AddPage(d);
    EXPECT_EQ(d.SheetCount(), 8);
    try {
        // One more AddPage must throw with a message naming six pages and must leave the count at
        // 8.
        AddPage(d);
        FAIL() << "a seventh page was added";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("6ページ"))) << e.message().toStdString();
    }
    EXPECT_EQ(d.SheetCount(), 8);
    // A cover paper of the album group allows 1 page; a paper outside the group gives 0.
    EXPECT_EQ(PageLimit(*paper(1, QStringLiteral("A4 表紙"), QStringLiteral("フォトアルバム用紙"))),
              1);
    EXPECT_EQ(PageLimit(*paper(1)), 0);
}

// A TLORect is written through the text form and back, so kept holds its exact stream bytes, which
// must survive saving and opening.
TEST(AlbumDocument, SaveAndOpen) {
    TempDir dir;
    const QString file = dir.file("album.vld");
    const QByteArray kept = streamtree::writeDocument(streamtree::parseDocument(QStringLiteral(
        "list 1\nobject TLORect\n  Left = 50\n  Top = 60\n  Width = 400\n  Height = 240\n"
        "  Border = False\n  LayerGroup = 0\n  DontPrint = False\n  FrameWidth = 25\n"
        "  FrameColor.Kind = cskGradation\n  FrameColor.GradAngle = 90\n  FillInside = False\n"
        "  Angle = 15\n  RoundRect = True\nend\n")));
    {
        TLabelData d;
        d.DataName = QStringLiteral("旅行");
        d.FaceSides = fsBoth;
        // The creator record is filled here so that after opening the test can check it was not
        // taken from the file.
        auto& creator = dynamic_cast<TProductInfo&>(d.CreatorInfoJ());
        ASSERT_GT(creator.Items().Count(), 0);
        creator.Items().Items(0)->Info().Assign(QStringList{QStringLiteral("山田")});
        d.SelectSheet(2);
        d.SetSheetPaper(*paper(2));
        TDOList list;
        TMemoryStream in(kept);
        list.LoadFromStream(in);
        addText(list, QStringLiteral("title"), {100, 100, 400, 300});
        d.SaveFaceObjects(1, list);
        list.FreeAll();
        // Before the document is saved, face streams are stored without container compression.
        EXPECT_FALSE(codecs::HasContainerSignature(faceStream(d, 2, 1)));
        // A second page: faces are compressed in batches and each goes back to its sheet.
        d.AddSheet();
        d.SelectSheet(3);
        addText(list, QStringLiteral("second page"), {100, 100, 400, 300});
        d.SaveFaceObjects(0, list);
        list.FreeAll();
        // Both face streams are read before the save so the decompressed results can be matched to
        // their own sheets; the NE check makes a swap between them detectable.
        const QByteArray pages[2] = {faceStream(d, 2, 1), faceStream(d, 3, 0)};
        ASSERT_NE(pages[0], pages[1]);
        // Sheet 2 is made current before saving, so opening must restore it as current.
        d.SelectSheet(2);
        d.SaveToFile(file);
        EXPECT_FALSE(d.Modified());
        EXPECT_EQ(d.CurrentSheet(), 2);
        // Saving compresses every face in place, and each stream decompresses to its own bytes
        // from before.
        EXPECT_TRUE(codecs::HasContainerSignature(faceStream(d, 2, 1)));
        EXPECT_EQ(codecs::Decompress(faceStream(d, 2, 1)), pages[0]);
        EXPECT_EQ(codecs::Decompress(faceStream(d, 3, 0)), pages[1]);
        // Each of the first three sheets has a Preview0 stream after saving, including those
        // without objects.
        for (int s = 0; s < 3; ++s)
            EXPECT_TRUE(d.Storage().StreamExists(d.SheetPath(s) + QStringLiteral("\\Preview0")));
    }
    const auto preview = ReadFilePreview(file, 2, 1);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Height(), 360);
    EXPECT_EQ(preview->Width(), 243);           // 500 x 1480 units
    // Sheet 0 face 0 has no objects, so no preview is read; sheet 5 is past the last sheet and
    // also gives none.
    EXPECT_FALSE(ReadFilePreview(file, 0, 0));  // an empty face has an empty preview
    EXPECT_FALSE(ReadFilePreview(file, 5, 0));

    TLabelData d;
    d.LoadFromFile(file);
    EXPECT_EQ(d.DataName, QStringLiteral("旅行"));
    // The stored creator records are not taken over: the document keeps its own.
    EXPECT_TRUE(dynamic_cast<TProductInfo&>(d.CreatorInfoJ())
                    .Items()
                    .Items(0)
                    ->Info()
                    .ToStringList()
                    .isEmpty());
    EXPECT_EQ(d.FaceSides, fsBoth);
    EXPECT_EQ(d.CurrentSheet(), 2);
    // With fsBoth, sheet 3 counts as a back side and sheet 2 does not.
    EXPECT_TRUE(d.IsBackSide(3));
    EXPECT_FALSE(d.IsBackSide(2));
    TDOList list;
    d.LoadFaceObjects(1, list);
    // The face was saved as rect then title; loaded reversed, list[1] is the rect.
    ASSERT_EQ(list.Count(), 2);
    // The face's other object goes back byte for byte.
    TMemoryStream out;
    TDOList first;
    // Add is used rather than AddOwned because the object already belongs to list, which frees it
    // at the end.
    first.Add(list[1]);
    first.SaveToStream(out);
    // The rect written alone must equal kept byte for byte.
    EXPECT_EQ(out.Data(), kept);
    list.FreeAll();
}

// The file's product record is completed on opening, while the creator records come from the
// database and not from the file.
TEST(AlbumDocument, OpeningCompletesTheProductRecordAndKeepsTheDatabaseCreators) {
    TempDir dir;
    const QString file = dir.file("album.vld");
    const auto productOf = [](const TLabelData& d) -> TProductInfo& {
        return dynamic_cast<TProductInfo&>(d.ProductInfo());
    };
    const auto creator = [](TComponent& c) -> TProductInfo& {
        return dynamic_cast<TProductInfo&>(c);
    };
    const QStringList value{QStringLiteral("旅行記"), QStringLiteral("二行目")};
    QByteArray productGuid;
    {
        TLabelData d;
        TProductInfo& product = productOf(d);
        product.Items().Items(0)->SetFieldName(QStringLiteral("Title"));
        product.Items().Items(0)->Info().Assign(value);
        // Item 7 gets a label of its own and item 9 is deleted, leaving 9 items in the stored
        // record.
        product.Items().Items(7)->SetFieldName(QStringLiteral("Mine"));
        product.Items().Delete(9);
        productGuid = product.GUID();
        creator(d.CreatorInfoJ()).Items().Items(0)->Info().Assign(QStringList{"山田"});
        creator(d.CreatorInfoE()).Items().Items(0)->Info().Assign(QStringList{"Yamada"});
        d.SaveToFile(file);
    }
    {
        // The file holds the record as it was given: its own label, nine items.
        TTemporaryStorage stored;
        stored.LoadFrom(file);
        TDocStream s(stored, storagemode::Read, QStringLiteral("DataInfo"));
        TDataInfo info;
        ReadComponentResource(s, &info);
        const auto* product = dynamic_cast<const TProductInfo*>(info.ProductInfo);
        ASSERT_TRUE(product);
        ASSERT_EQ(product->Items().Count(), 9);
        EXPECT_EQ(product->Items().Items(0)->FieldName(), "Title");
    }

    // The product database's creator records, with a value of their own.
    TProductDB db;
    // The database file does not exist in the fresh folder; the test relies on the open working
    // anyway.
    db.OpenProductDB(dir.file("none.cdb"));
    TProductInfo japanese;
    db.ReadCreatorJapanese(japanese);
    japanese.Items().Items(0)->Info().Assign(QStringList{QStringLiteral("本社")});
    db.StoreRecord(japanese);
    TLabelData d;
    d.FillProductRecords(db);
    // The English creator GUID is taken before the file is opened to show that opening does not
    // replace it.
    const QByteArray englishGuid = creator(d.CreatorInfoE()).GUID();
    d.LoadFromFile(file);

    // The product record is the file's, completed: item 0 labelled as the product's title,
    // values untouched, an own free label kept, the missing item added.
    const TProductInfo& product = productOf(d);
    EXPECT_EQ(product.GUID(), productGuid);
    // The record grows back from 9 to 10 items; item 9 gets the default name from
    // ProductFieldNames.
    ASSERT_EQ(product.Items().Count(), 10);
    // Item 0's name "Title" is replaced by the product's title name, while its two-line value
    // stays as stored.
    EXPECT_EQ(product.FieldNames()[0], QStringLiteral("メインタイトル"));
    EXPECT_EQ(product.Items().Items(0)->Info().ToStringList(), value);
    EXPECT_EQ(product.FieldNames()[7], "Mine");
    EXPECT_EQ(product.FieldNames()[9], TProductInfo::ProductFieldNames()[9]);
    // The creator records stay those of the database.
    EXPECT_EQ(creator(d.CreatorInfoJ()).GUID(), japanese.GUID());
    EXPECT_EQ(creator(d.CreatorInfoJ()).Items().Items(0)->Info().ToStringList(),
              QStringList{QStringLiteral("本社")});
    EXPECT_EQ(creator(d.CreatorInfoE()).GUID(), englishGuid);
    EXPECT_TRUE(creator(d.CreatorInfoE()).Items().Items(0)->Info().ToStringList().isEmpty());
    // Completing the records while opening does not mark the document modified.
    EXPECT_FALSE(d.Modified());
}

TEST(AlbumDocument, DamagedFilesFailAndLeaveNothingBehind) {
    TempDir dir;
    const QString file = dir.file("album.vld");
    {
        TLabelData d;
        d.SelectSheet(2);
        TDOList list;
        addText(list, QStringLiteral("ページ"), {100, 100, 500, 300});
        d.SaveFaceObjects(0, list);
        list.FreeAll();
        d.SaveToFile(file);
    }
    // Opens the saved album, overwrites one stream with the given bytes and writes the whole
    // storage back to the file.
    const auto rewrite = [&](const QString& path, const QByteArray& bytes) {
        TLabelData d;
        d.LoadFromFile(file);
        {
            TDocStream s(d.Storage(), storagemode::Create, path);
            s.WriteBytes(bytes);
        }
        d.Storage().SaveTo(file);
    };
    // A current sheet beyond the sheets falls back to the first.
    TMemoryStream info;
    {
        TLabelData d;
        d.LoadFromFile(file);
        TDocStream s(d.Storage(), storagemode::Read, QStringLiteral("DataInfo"));
        info.WriteBytes(picturebytes::ReadRest(s));
    }
    QByteArray bytes = info.Data();
    // Finds the property by its name in the stored DataInfo bytes; at must be above 0 for the
    // offset below to be meaningful.
    const qsizetype at = bytes.indexOf("CurrentSheetNo");
    ASSERT_GT(at, 0);
    // The name has 14 characters, so offset 15 is one byte past its end; 99 is far beyond the
    // three sheets.
    bytes[at + 15] = 99;  // Int8 value after the name
    rewrite(QStringLiteral("DataInfo"), bytes);
    {
        TLabelData d;
        d.LoadFromFile(file);
        EXPECT_EQ(d.CurrentSheet(), 0);
    }
    // A sheet paper of another class, and a face of another root class.
    TMemoryStream other;
    TLOWizardText text;
    WriteComponentResource(other, QStringLiteral("PaperInfo"), text);
    // Puts a component of another class where sheet 1's paper is stored; the error only shows when
    // that sheet is selected, with the exact message checked below.
    rewrite(QStringLiteral("Sheets\\NameList1\\PaperInfo"), other.Data());
    {
        TLabelData d;
        d.LoadFromFile(file);
        try {
            d.SelectSheet(1);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("無効なクラス型キャスト"));
        }
    }
    // A face whose root is not an object list.
    TMemoryStream notAList;
    WriteComponentResource(notAList, QStringLiteral("LabelData"), text);
    // Stores a component that is not an object list as sheet 2's face 0.
    rewrite(QStringLiteral("Sheets\\NameList2\\NameList0"), notAList.Data());
    {
        TLabelData d;
        d.LoadFromFile(file);
        d.SelectSheet(2);
        TDOList list;
        EXPECT_THROW(d.LoadFaceObjects(0, list), Exception);
        // The failed load must leave the target list empty rather than half filled.
        EXPECT_TRUE(list.IsEmpty());
    }
    // A truncated file fails to open; the file itself is left as it was.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // Keeps the first half of a valid file as a separate file, leaving the saved album intact.
    const QString cut = dir.write("cut.vld", whole.left(whole.size() / 2));
    TLabelData d;
    // std::exception is expected rather than Exception, so any standard exception from the
    // truncated data passes.
    EXPECT_THROW(d.LoadFromFile(cut), std::exception);
    QFile g(cut);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // Opening only reads; the cut file keeps exactly its half of the bytes.
    EXPECT_EQ(g.readAll(), whole.left(whole.size() / 2));
}

TEST(AlbumDocument, SheetExtrasAndBackgroundPlacement) {
    TLabelData d;
    d.SelectSheet(2);
    // The album extra uses the same paper name as the sheet's paper.
    d.SetSheetPaper(*paper(1, QStringLiteral("A4 写真4枚"), QStringLiteral("フォトアルバム用紙")));
    TExAlbumInfo album;
    album.SetPaperName(QStringLiteral("A4 写真4枚"));
    album.SetLeftMargin(100);
    d.SetAlbumExtra(&album);
    TImagePaperInfo image;
    image.SetPaperName(QStringLiteral("A4 写真4枚"));
    TImagePaperInfo::ObjectList design;
    auto mark = std::make_unique<TLOWizardText>();
    mark->Text()->SetText(QStringLiteral("design"));
    mark->SetLogBounds({0, 0, 300, 200});
    design.push_back(std::move(mark));
    image.SetFaceObjects(0, std::move(design));
    d.SetImageExtra(&image);
    // The 100-unit left margin moves the background's left edge from 0 to 100, leaving it 900
    // units wide.
    EXPECT_EQ(d.BackgroundRect(), TRect(100, 0, 1000, 1480));
    d.FaceSides = fsBoth;
    // Going to sheet 1 and back to 2 stores the extras and reads them back, which the checks that
    // follow rely on.
    d.SelectSheet(1);  // records saved
    d.SelectSheet(2);
    EXPECT_EQ(d.AlbumExtra().LeftMargin(), 100);
    ASSERT_EQ(d.ImageExtra().FaceListCount(), 1);
    EXPECT_EQ(d.ImageExtra().FaceObjects(0).size(), 1u);
    const QString sheet = d.SheetPath(2);
    EXPECT_TRUE(d.Storage().StorageExists(sheet + QStringLiteral("\\PaperImages")));
    // The new back-side sheet takes over the paper and extras; its background spans 0 to 900, so
    // the margin is on the right instead.
    d.AddSheet();  // sheet 3, a back side, with the same paper and extras
    EXPECT_EQ(d.BackgroundRect(), TRect(0, 0, 900, 1480));
    // The design is painted over the face in the preview even without face objects.
    const auto preview = d.GetPreview(0);
    ASSERT_TRUE(preview);
    d.SelectSheet(2);
    // Removing both extras, then leaving the sheet, deletes the album stream and the images
    // storage from the sheet.
    d.SetAlbumExtra(nullptr);
    d.SetImageExtra(nullptr);
    d.SelectSheet(0);
    EXPECT_FALSE(d.Storage().StreamExists(sheet + QStringLiteral("\\PaperExtraAlbum")));
    EXPECT_FALSE(d.Storage().StorageExists(sheet + QStringLiteral("\\PaperImages")));
}

// A tiled background of one colour over the whole face.
std::unique_ptr<TLOBackImage> plainBackground(QColor colour, const TRect& face) {
    auto back = std::make_unique<TLOBackImage>();
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(colour);
    back->Image()->SetGraphic(std::make_unique<TSafetyBitmap>(tile));
    back->FillColor()->SetTile(true);
    back->SetLogBounds(face);
    return back;
}

// A cover paper with a brown design fills the whole face; the face's own background has to cover
// it.
TEST(AlbumDocument, PreviewShowsTheFaceBackgroundOverThePaperDesign) {
    TLabelData d;
    d.SelectSheet(0);
    d.SetSheetPaper(*paper(1, QStringLiteral("表紙"), QStringLiteral("フォトアルバム用紙")));
    const TRect face{0, 0, 1000, 1480};
    TImagePaperInfo image;
    image.SetPaperName(QStringLiteral("表紙"));
    TImagePaperInfo::ObjectList design;
    design.push_back(plainBackground(QColor(0x80, 0x50, 0x20), face));  // the paper's brown
    image.SetFaceObjects(0, std::move(design));
    d.SetImageExtra(&image);
    // Samples the centre pixel and masks off alpha.
    const auto centreOf = [](const QImage& p) {
        return p.pixel(p.width() / 2, p.height() / 2) & 0xFFFFFF;
    };
    // Without anything on the face the design shows.
    TDOList list;
    // A small text in the corner keeps the face from being blank without covering the centre.
    addText(list, QStringLiteral("x"), {0, 0, 50, 50});
    d.SaveFaceObjects(0, list);
    EXPECT_EQ(centreOf(d.GetPreview(0)->ToImage()), 0x805020u);
    // A background on the face covers the design, in the preview made on saving and in
    // the one rebuilt from the stream.
    list.AddOwned(plainBackground(QColor(0x20, 0x60, 0xC0), face));
    d.SaveFaceObjects(0, list);
    EXPECT_EQ(centreOf(d.GetPreview(0)->ToImage()), 0x2060C0u);
    // The rebuilt preview must still show the face background and not the design.
    d.ClearPreview(0);
    EXPECT_EQ(centreOf(d.GetPreview(0)->ToImage()), 0x2060C0u);
    list.FreeAll();
}

// The design placed on a landscape sheet is stretched to BackgroundRect instead of keeping its 500
// by 1480 bounds.
TEST(AlbumDocument, DesignMadeForOneFaceCoversTheWholeLandscapeSheet) {
    // The design of a two-frame paper is made for its first frame, in portrait; on a
    // landscape sheet it still covers the printable area, as a background does.
    TLabelData d;
    d.SelectSheet(0);
    auto p = paper(2, QStringLiteral("A4 写真2枚"), QStringLiteral("フォトアルバム用紙"));
    p->SetLandscape(true);
    d.SetSheetPaper(*p);
    TImagePaperInfo image;
    image.SetPaperName(p->PaperName());
    TImagePaperInfo::ObjectList design;
    design.push_back(plainBackground(QColor(0xF0, 0xE0, 0xC0), {0, 0, 500, 1480}));
    image.SetFaceObjects(0, std::move(design));
    d.SetImageExtra(&image);
    const TRect sheet = d.LayoutPaper().GetFaceBounds(0);
    // Sheet bounds wider than high confirm the landscape layout before the checks.
    ASSERT_GT(sheet.Width(), sheet.Height());

    TDOList placed;
    d.AppendDesignObjects(0, placed);
    ASSERT_EQ(placed.Count(), 1);
    auto* back = dynamic_cast<TLOBackImage*>(placed[0]);
    ASSERT_TRUE(back);
    // The placed design takes the background rectangle, not its own portrait bounds.
    EXPECT_EQ(back->LogBounds(), d.BackgroundRect());
    placed.FreeAll();

    TDOList list;
    addText(list, QStringLiteral("x"), {0, 0, 50, 50});
    d.SaveFaceObjects(0, list);
    list.FreeAll();
    const QImage preview = d.GetPreview(0)->ToImage();
    ASSERT_GT(preview.width(), preview.height());
    // Samples a point at the left middle and points near the top and bottom of the right side; all
    // must show the design's colour, so none of the sheet is left uncovered.
    for (const QPoint at : {QPoint(preview.width() / 10, preview.height() / 2),
                            QPoint(preview.width() * 9 / 10, preview.height() / 10),
                            QPoint(preview.width() * 9 / 10, preview.height() * 9 / 10)})
        EXPECT_EQ(preview.pixel(at) & 0xFFFFFF, 0xF0E0C0u) << at.x() << "," << at.y();
}

// A three-face album with one text on face 1 is written and then imported as a paper's design.
TEST(AlbumDocument, ImportingAnAlbumGivesAPaperItsDesign) {
    TempDir dir;
    const QString file = dir.file("design.vld");
    {
        TLabelData d;
        d.SelectSheet(2);
        d.SetSheetPaper(*paper(3));
        TDOList list;
        addText(list, QStringLiteral("柄"), {100, 100, 300, 300});
        d.SaveFaceObjects(1, list);
        list.FreeAll();
        d.SaveToFile(file);
    }
    TImagePaperInfo extra;
    // Face lists reach up to index 5 before the import, so three lists afterwards show that the
    // old design was replaced rather than merged.
    extra.SetFaceObjects(5, {});  // an older design goes
    ImportFromAlbum(extra, file);
    EXPECT_EQ(extra.LabelCount, 3);
    ASSERT_EQ(extra.FaceListCount(), 3);
    EXPECT_TRUE(extra.SeparatelyDesign);
    EXPECT_TRUE(extra.FaceObjects(0).empty());
    ASSERT_EQ(extra.FaceObjects(1).size(), 1u);
    const TDrawObject& o = *extra.FaceObjects(1)[0];
    // Imported objects are put in layer group -50 and cannot be selected.
    EXPECT_EQ(o.LayerGroup(), -50);
    EXPECT_FALSE(o.Selectable());
    EXPECT_THROW(ImportFromAlbum(extra, dir.file("missing.vld")), Exception);
    // The failed import leaves the three lists of the earlier import in place.
    EXPECT_EQ(extra.FaceListCount(), 3);  // a failed import keeps the design
}

// Before illustrations were drawn, a stored "TLOAlbumIllust" was kept as data and written
// back as it was read. Such an album now opens with the illustration as an image object
// and paints it.
TEST(AlbumDocument, IllustrationsKeptAsDataArePainted) {
    // A class entry under the name TLOAlbumIllust whose factory makes a TKeptObject, so reading
    // such a stream through it keeps the properties as data. The static means it is built once per
    // process.
    static const PersistentClass keptIllust(
        "TLOAlbumIllust", &TComponent::StaticClass(),
        []() -> TPersistent* { return new TKeptObject(keptIllust); }, nullptr);
    TLOAlbumIllust drawn;
    drawn.SetLogBounds({100, 200, 300, 400});
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(220, 0, 0));
    drawn.Picture()->SetGraphic(std::make_unique<TSafetyBitmap>(red));
    TMemoryStream written;
    // Writes a real drawn illustration, then reads that stream into the kept object, which must
    // hold more than three entries.
    WriteComponentStream(written, drawn);
    auto kept = std::make_unique<TKeptObject>(keptIllust);
    TMemoryStream in(written.Data());
    ReadComponentStream(in, kept.get());
    ASSERT_GT(kept->Kept().count(), 3);

    TempDir dir;
    const QString file = dir.file(QStringLiteral("illust.vld"));
    {
        TLabelData d;
        d.SelectSheet(2);
        d.SetSheetPaper(*paper(1));
        TDOList list;
        // The kept object is saved in the face as it is, without being turned back into a drawn
        // object.
        list.AddOwned(std::move(kept));
        d.SaveFaceObjects(0, list);
        list.FreeAll();
        d.SaveToFile(file);
    }
    TLabelData d;
    d.LoadFromFile(file);
    d.SelectSheet(2);
    TDOList list;
    d.LoadFaceObjects(0, list);
    ASSERT_EQ(list.Count(), 1);
    // On opening, the face holds a TLOAlbumIllust again, with its original bounds.
    auto* illust = dynamic_cast<TLOAlbumIllust*>(*list.begin());
    ASSERT_TRUE(illust);
    EXPECT_EQ(illust->LogBounds(), (TRect{100, 200, 300, 400}));
    list.FreeAll();
    // At 254 the face renders one pixel per unit, so unit points can be used directly as pixels.
    const QImage face = RenderSheetFace(d, 2, 0, 254, false);  // one pixel per unit
    // (200, 300) lies inside the bounds from 100 to 300 and 200 to 400 and shows the red of 220,
    // 0, 0; (50, 50) lies outside and stays white.
    EXPECT_EQ(face.pixel(200, 300) & 0xFFFFFF, 0xDC0000u);
    EXPECT_EQ(face.pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);
}
