/*
 * Extras are kept per paper in numbered streams named "$" followed by eight hexadecimal digits.
 * The tests check how a store numbers, replaces, deletes and lazily reads those streams, and how
 * it refuses a duplicate paper or a number that would not fit. Image extras keep one numbered
 * object list per face. Through TPapersV2, extras are written and read with their papers, removed
 * when their paper is deleted, and a damaged stream is reported while the rest still load. Damaged
 * streams are never overwritten. Helpers build image objects identified by their left edge, and
 * album extras identified by paper name and margin.
 */
#include "document/Strings.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "drawing/DOList.h"
#include "drawing/LORectBase.h"
#include "objects/ImageObjectClasses.h"
#include "paper/ExtraStores.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PaperErrors.h"
#include "paper/PapersV2.h"
#include "tests/paper/PaperTestUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

// Creates a TLOImage 300 units wide and 200 high at the given left edge. leftOf reads that edge
// back, so tests tell objects apart by it.
std::unique_ptr<TDrawObject> image(int left) {
    std::unique_ptr<TDrawObject> o = NewImageObject(QStringLiteral("TLOImage"), nullptr);
    dynamic_cast<TLORectBase&>(*o).SetLogBounds({left, 10, left + 300, 210});
    return o;
}

TImagePaperInfo::ObjectList objects(std::initializer_list<int> lefts) {
    TImagePaperInfo::ObjectList list;
    for (int left : lefts) list.push_back(image(left));
    return list;
}

int leftOf(const TDrawObject& o) {
    return dynamic_cast<const TLORectBase&>(o).LogBounds().Left;
}

// An album extra as a store takes it.
struct album : TExAlbumInfo {
    // A margin of 0 makes an album extra that the store treats as empty: storing it deletes the
    // paper's extra instead of writing one.
    album(const QString& paper, int margin) {
        SetPaperName(paper);
        SetLeftMargin(margin);
    }
};

// Returns the names of the streams directly under the node, sorted, so comparisons do not depend
// on listing order.
QStringList streams(const TDocStorage& node) {
    TStringList names;
    node.ListStreams(names);
    QStringList out;
    for (int i = 0; i < names.Count(); ++i) out << names.Get(i);
    out.sort();
    return out;
}

std::unique_ptr<TMatrixPaperInfo> paper(const QString& name) {
    auto m = std::make_unique<TMatrixPaperInfo>();
    m->SetPaperName(name);
    // Every paper is 2100×2970 (A4 portrait in tenths of a millimetre) with one 500×300 face size.
    m->SetPortraitSize(2100, 2970);
    m->FaceWidth = 500;
    m->FaceHeight = 300;
    return m;
}

}  // namespace

TEST(PaperExtras, StreamStoreNumbersAndDeletesEmptyExtras) {
    TTemporaryStorage root;
    auto node = std::make_unique<TDocStorage>(root, true, QStringLiteral("ExtraAlbumInfo"));
    // view is taken before the storage moves into the store, so the test can still list its
    // streams afterwards.
    const TDocStorage& view = *node;
    TExInfoBase store(QStringLiteral("ExtraAlbumInfo"));
    store.AttachStorage(std::move(node));
    store.StoreExtra(album("A", 10));
    store.StoreExtra(album("B", 20));
    store.StoreExtra(album("C", 30));
    store.DeleteExtra("B");
    store.StoreExtra(album("D", 40));
    // A, B and C get 1, 2 and 3. Deleting B removes stream 2, and D then gets 4. Numbers are not
    // reused.
    EXPECT_EQ(streams(view), (QStringList{"$00000001", "$00000003", "$00000004"}));

    // Replacing takes a new number and the old stream goes.
    store.StoreExtra(album("A", 11));
    // Replacing A writes stream 5 and removes stream 1.
    EXPECT_EQ(streams(view), (QStringList{"$00000003", "$00000004", "$00000005"}));
    auto a = store.LoadExtra("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(static_cast<TExAlbumInfo&>(*a).LeftMargin(), 11);
    // A negative margin is ignored.
    static_cast<TExAlbumInfo&>(*a).SetLeftMargin(-5);
    EXPECT_EQ(static_cast<TExAlbumInfo&>(*a).LeftMargin(), 11);

    // An empty extra only deletes.
    store.StoreExtra(album("C", 0));
    // Storing C's empty extra removes stream 3 and writes nothing, leaving A and D.
    EXPECT_EQ(streams(view), (QStringList{"$00000004", "$00000005"}));
    EXPECT_FALSE(store.LoadExtra("C"));
    EXPECT_EQ(store.ExtraCount(), 2);

    // A reattached store reads only as far as a search needs.
    TExInfoBase again(QStringLiteral("ExtraAlbumInfo"));
    again.AttachStorage(std::make_unique<TDocStorage>(root, false, "ExtraAlbumInfo"));
    // The first extra found is loaded again by name, and only it is cached. A miss for "nothing"
    // must read every stream, so the cache then holds both extras.
    const QString first = static_cast<TExtraPaperInfo&>(*again.LoadExtraAt(0)).PaperName();
    ASSERT_TRUE(again.LoadExtra(first));
    EXPECT_EQ(again.CachedCount(), 1);
    EXPECT_FALSE(again.LoadExtra("nothing"));
    EXPECT_EQ(again.CachedCount(), 2);
}

TEST(PaperExtras, DuplicateAndOverflowingStoresAreRefused) {
    TTemporaryStorage root;
    {
        TExInfoBase store(QStringLiteral("S"));
        store.AttachStorage(std::make_unique<TDocStorage>(root, true, "S"));
        store.StoreExtra(album("A", 1));
    }
    // A second stream for A, and a number that fills all eight digits.
    TDocStorage node(root, false, "S");
    node.MoveElement("$00000001", "$FFFFFFFF");
    {
        TExInfoBase store(QStringLiteral("S"));
        store.AttachStorage(std::make_unique<TDocStorage>(root, false, "S"));
        // With a stream already at $FFFFFFFF there is no next number, so storing is refused. The
        // stored A keeps margin 1.
        EXPECT_THROW(store.StoreExtra(album("A", 2)), EPaperError);
        EXPECT_EQ(static_cast<TExAlbumInfo&>(*store.LoadExtra("A")).LeftMargin(), 1);
        store.StoreExtra(album("A", 0));  // deleting needs no number
    }
    // Storing the empty A removed the $FFFFFFFF stream, which leaves the node with no streams.
    EXPECT_TRUE(streams(node).isEmpty());

    // Two streams of one paper: the second is passed over and reported when a search
    // reaches it; the first still serves.
    {
        TExInfoBase store(QStringLiteral("S"));
        store.AttachStorage(std::make_unique<TDocStorage>(root, false, "S"));
        store.StoreExtra(album("A", 1));
    }
    // Copies stream 1 byte for byte into stream 2, giving two streams for paper A.
    QByteArray bytes = TDocStream(node, storagemode::Read, "$00000001").ReadToEnd();
    TDocStream(node, storagemode::Create, "$00000002").WriteBytes(bytes);
    TExInfoBase store(QStringLiteral("S"));
    store.AttachStorage(std::make_unique<TDocStorage>(root, false, "S"));
    QStringList damaged;
    // The handler receives the element name and a second string; only the name is collected here.
    store.OnDamaged = [&damaged](const QString& element, const QString&) { damaged << element; };
    EXPECT_TRUE(store.LoadExtra("A"));
    EXPECT_FALSE(store.LoadExtra("Z"));
    // Loading A stops at stream 1. Searching for Z goes on to stream 2, which is reported as
    // damaged and not cached, although both streams count as scanned.
    EXPECT_EQ(damaged, QStringList{"$00000002"});
    EXPECT_EQ(store.ScannedCount(), 2);
    EXPECT_EQ(store.CachedCount(), 1);
}

TEST(PaperExtras, ImageExtraFaceListsKeepTheirNumbers) {
    TTemporaryStorage root;
    TImagePaperInfo info;
    info.SetPaperName("P");
    EXPECT_TRUE(info.IsEmpty());
    // Face 2 is set before face 0, so there are three lists and face 1's list is empty.
    info.SetFaceObjects(2, objects({300}));
    info.SetFaceObjects(0, objects({10, 20}));
    EXPECT_FALSE(info.IsEmpty());
    ASSERT_EQ(info.FaceListCount(), 3);

    TDocStorage sub(root, true, "X");
    info.SaveFaceLists(sub);
    // Each face's list goes to stream i+1 for face i, and the empty face 1 still gets its stream.
    EXPECT_EQ(streams(sub), (QStringList{"$00000001", "$00000002", "$00000003"}));

    TImagePaperInfo back;
    back.LoadFaceLists(sub);
    // SameAs also compares paper names, and back has none until one is set.
    EXPECT_FALSE(back.SameAs(info));  // the names differ
    back.SetPaperName("P");
    EXPECT_TRUE(back.SameAs(info));
    // A lost first list leaves face 0 empty; the others stay where they were.
    sub.DeleteElement("$00000001");
    back.LoadFaceLists(sub);
    ASSERT_EQ(back.FaceListCount(), 3);
    EXPECT_TRUE(back.FaceObjects(0).empty());
    ASSERT_EQ(back.FaceObjects(2).size(), 1u);
    EXPECT_EQ(leftOf(*back.FaceObjects(2)[0]), 300);

    // Deep copies, and an empty list for a face without one.
    TDOList copy;
    info.CopyFaceObjects(0, copy);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy[0], info.FaceObjects(0)[0].get());
    EXPECT_EQ(leftOf(*copy[1]), 20);
    // A face past the last list gives an empty result, and the two objects copied earlier are gone
    // from copy.
    info.CopyFaceObjects(7, copy);
    EXPECT_TRUE(copy.IsEmpty());

    sub.DeleteElement("$00000002");
    sub.MoveElement("$00000003", "junk");
    // With streams 1 and 2 gone and stream 3 renamed to a name that is not a number, loading
    // throws EPaperError.
    EXPECT_THROW(back.LoadFaceLists(sub), EPaperError);
}

class PapersV2Extras : public ::testing::Test {
protected:
    // tmp_ points TMPDIR at a tmp folder inside the test directory. dir is declared before tmp_,
    // so dir is built first, as the initializer needs.
    PapersV2Extras() : tmp_("TMPDIR", dir.file("tmp")) { QDir().mkpath(dir.file("tmp")); }
    QString file() const { return dir.file("papers.ppr"); }
    TempDir dir;

private:
    ScopedEnv tmp_;
};

TEST_F(PapersV2Extras, ExtrasLiveAndDieWithTheirPapers) {
    {
        TPapersV2 p;
        p.Open(file(), false);
        p.StorePaper(*paper("A"));
        p.StorePaper(*paper("B"));
        TExPaperInfo ex;
        ex.SetPaperName("A");
        ex.Company = QStringLiteral("会社");
        p.StorePaperExtra(TPapersV2::ExtraInfos, ex);
        TImagePaperInfo img;
        img.SetPaperName("A");
        img.SetFaceObjects(1, objects({5}));
        p.StorePaperExtra(TPapersV2::PaperImages, img);
        img.SetPaperName("B");
        p.StorePaperExtra(TPapersV2::PaperImages, img);
        p.StorePaperExtra(TPapersV2::ExtraAlbumInfo, album("B", 7));
        p.Close();
    }
    TPapersV2 p;
    p.Open(file(), false);
    auto img = p.LoadPaperExtra(TPapersV2::PaperImages, "A");
    ASSERT_TRUE(img);
    const auto& faces = static_cast<TImagePaperInfo&>(*img);
    // A's images were set for face 1 only, so two lists come back, and face 1's object has left
    // edge 5.
    ASSERT_EQ(faces.FaceListCount(), 2);
    EXPECT_EQ(leftOf(*faces.FaceObjects(1)[0]), 5);
    EXPECT_EQ(static_cast<TExPaperInfo&>(*p.LoadPaperExtra(TPapersV2::ExtraInfos, "A")).Company,
              QStringLiteral("会社"));
    // An empty paper name and a store name that is not known both give no extra.
    EXPECT_FALSE(p.LoadPaperExtra(TPapersV2::ExtraInfos, ""));
    EXPECT_FALSE(p.LoadPaperExtra("Unknown", "A"));

    // Deleting B takes its image and album extras with it, leaving one image extra, A's.
    p.DeletePaper(p.IndexOfPaper("B"));
    EXPECT_FALSE(p.LoadPaperExtra(TPapersV2::PaperImages, "B"));
    EXPECT_FALSE(p.LoadPaperExtra(TPapersV2::ExtraAlbumInfo, "B"));
    EXPECT_EQ(p.ExtrasByName(TPapersV2::PaperImages)->ExtraCount(), 1);
    EXPECT_EQ(p.UpdateRecord().PPRNo, 0);
}

TEST_F(PapersV2Extras, DamagedRecordsListsAndExtrasCostOnlyThemselves) {
    {
        TPapersV2 p;
        p.Open(file(), false);
        for (const char* name : {"A", "B", "C"}) {
            p.StorePaper(*paper(name));
            TExPaperInfo ex;
            ex.SetPaperName(name);
            ex.Company = QString::fromLatin1(name) + QStringLiteral("社");
            p.StorePaperExtra(TPapersV2::ExtraInfos, ex);
            TImagePaperInfo img;
            img.SetPaperName(name);
            img.SetFaceObjects(0, objects({int(name[0])}));
            p.StorePaperExtra(TPapersV2::PaperImages, img);
        }
        p.Close();
    }
    // These 15 bytes are written over streams that hold records, so those streams cannot be read.
    const QByteArray junk("TPF0\x10TPaperUpd", 15);
    {
        TFileStorage f(file(), storagemode::ReadWrite);
        auto put = [&f](const QString& path, const QByteArray& bytes) {
            TDocStream(f, storagemode::Create, path).WriteBytes(bytes);
        };
        put(QStringLiteral("UpdateInfo\\UpdateInfo"), junk);
        put(QStringLiteral("PurposeList\\PurposeList"), junk);
        // A's extra is damaged, C's is stored a second time after it.
        put(QStringLiteral("ExtraInfos\\$00000001"), junk);
        const QByteArray c =
            TDocStream(f, storagemode::Read, QStringLiteral("ExtraInfos\\$00000003")).ReadToEnd();
        put(QStringLiteral("ExtraInfos\\$00000004"), c);
        put(QStringLiteral("PaperImages\\$00000002\\ImageInfo"), junk);
    }
    TPapersV2 p;
    p.Open(file(), false);
    // All three papers still open, and the damaged update record reads as 0.
    EXPECT_EQ(p.Count(), 3);
    EXPECT_EQ(p.UpdateRecord().PPRNo, 0);
    EXPECT_FALSE(p.LoadPaperExtra(TPapersV2::ExtraInfos, "A"));
    auto c = p.LoadPaperExtra(TPapersV2::ExtraInfos, "C");
    ASSERT_TRUE(c);
    EXPECT_EQ(static_cast<TExPaperInfo&>(*c).Company, QStringLiteral("C社"));
    EXPECT_FALSE(p.LoadPaperExtra(TPapersV2::ExtraInfos, "D"));  // reaches the second C
    // Damaging B's ImageInfo costs only B's images; C's still load with left edge 'C'.
    EXPECT_FALSE(p.LoadPaperExtra(TPapersV2::PaperImages, "B"));
    auto img = p.LoadPaperExtra(TPapersV2::PaperImages, "C");
    ASSERT_TRUE(img);
    EXPECT_EQ(leftOf(*static_cast<TImagePaperInfo&>(*img).FaceObjects(0)[0]), int('C'));

    QStringList damaged;
    for (const auto& d : p.DamagedPapers()) damaged << d.streamName;
    // The damaged list starts with the PurposeList and UpdateInfo streams, then the extras in the
    // order they were met. The report has six lines.
    EXPECT_EQ(damaged, (QStringList{"PurposeList\\PurposeList", "UpdateInfo\\UpdateInfo",
                                    "ExtraInfos\\$00000001", "ExtraInfos\\$00000004",
                                    "PaperImages\\$00000002"}));
    const QStringList report = p.DamageReport().split(u'\n');
    ASSERT_EQ(report.size(), 6);
    EXPECT_TRUE(report[2].startsWith(
        QStringLiteral("用紙ストリーム UpdateInfo\\UpdateInfo を読み込めません: ")));
    EXPECT_TRUE(report[4].endsWith(QStringLiteral("用紙情報更新エラー(C)")));
    p.Close();
    // Nothing damaged was overwritten.
    EXPECT_EQ(StoredStream(file(), QStringLiteral("UpdateInfo\\UpdateInfo")), junk);
    EXPECT_EQ(StoredStream(file(), QStringLiteral("ExtraInfos\\$00000001")), junk);
}
