/*
 * Exercises the product database and product records: opening a database on a missing file,
 * matching stored records by GUID, falling back to defaults when a saved database has too few
 * entries, completing a record's field labels, a 20000-item record, and the 16-byte GUID stream
 * form. writeDatabase builds databases on disk by putting each record in its own element stream of
 * a name list and saving the storage. TProductDB then reopens them. Each test gets a fresh
 * directory, with TMPDIR pointing into it while the fixture lives.
 */
#include "document/ProductDB.h"
#include "document/ProductInfo.h"
#include "document/Strings.h"
#include "document/storage/DocNameList.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/StreamErrors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

class Products : public ::testing::Test {
protected:
    // dir is declared before tmp_, so it is built first and dir.file("tmp") is valid when tmp_ is
    // initialised; the body then creates that directory.
    Products() : tmp_("TMPDIR", dir.file("tmp")) { QDir().mkpath(dir.file("tmp")); }
    TempDir dir;

private:
    ScopedEnv tmp_;
};

// A database file whose list holds `records`.
void writeDatabase(const QString& file, std::vector<TProductInfo*> records) {
    TTemporaryStorage storage;
    {
        // Each record gets a new element of this list, written as a "ProductInfo" resource, in
        // vector order, so the first pointer passed becomes the first entry.
        TDocStreamList list(storage, QStringLiteral("Infos\\NameList"));
        for (TProductInfo* r : records) {
            const auto s = list.OpenElementStream(list.AddElement(), storagemode::Create);
            WriteComponentResource(*s, QStringLiteral("ProductInfo"), *r);
        }
    }
    // The list and its element streams are destroyed at the end of the inner block, before the
    // storage is saved to the file.
    storage.SaveTo(file);
}

}  // namespace

TEST_F(Products, WithoutAFileTheDefaultsLiveInMemoryOnly) {
    TProductDB db;
    db.OpenProductDB(dir.file("none.cdb"));
    // A missing file still gives five in-memory entries and no products. Products are what follows
    // those five entries: the huge test saves five creator records and then one product, and
    // ReadProduct(0) returns that product.
    EXPECT_EQ(db.EntryCount(), 5);
    EXPECT_EQ(db.ProductCount(), 0);
    EXPECT_FALSE(db.Changed());
    db.Close();
    // Closing an unchanged database opened on a missing file creates no file.
    EXPECT_FALSE(QFile::exists(dir.file("none.cdb")));

    db.OpenProductDB(dir.file("none.cdb"));
    TProductInfo product, ja, en;
    const QByteArray ownGuid = product.GUID();
    db.FillNewDocument(product, ja, en);
    EXPECT_EQ(product.GUID(), ownGuid);  // no products: the document keeps its record
    EXPECT_EQ(product.FieldNames(), TProductInfo::ProductFieldNames());
    EXPECT_EQ(ja.FieldNames().size(), 11);
    EXPECT_EQ(ja.FieldNames(), TProductInfo::CreatorFieldNames());
    EXPECT_NE(ja.GUID(), en.GUID());
    // With no products, index 0 is out of range and ReadProduct throws EListError.
    EXPECT_THROW(db.ReadProduct(0, product), EListError);
}

TEST_F(Products, RecordsMatchByGuidAndShortDatabasesFallBack) {
    TProductInfo a, b;
    a.Items().Items(0)->Info().Add(QStringLiteral("題"));
    b.Assign(a);
    // Assign copies the GUID, and SameRecord compares records by it.
    EXPECT_TRUE(b.SameRecord(a));
    b.Items().Items(0)->SetFieldName("other");
    b.Items().Items(0)->Info().Clear();
    EXPECT_TRUE(b.SameRecord(a));  // labels and values do not count

    TProductDB db;
    db.OpenProductDB(dir.file("none.cdb"));
    db.StoreRecord(a);
    EXPECT_EQ(db.ProductCount(), 1);
    db.StoreRecord(b);  // the same record: written over
    EXPECT_EQ(db.ProductCount(), 1);
    TProductInfo read;
    db.ReadProduct(0, read);
    EXPECT_EQ(read.GUID(), a.GUID());
    // The second store replaced the first, so index 0 now carries b's label with a's GUID.
    EXPECT_EQ(read.Items().Items(0)->FieldName(), "other");

    // One entry only: the Japanese creator comes from it, the rest stays default.
    TProductInfo creator;
    creator.MakeCreatorDefaults();
    creator.Items().Items(0)->Info().Add(QStringLiteral("社"));
    // Only one entry is saved, fewer than the five defaults the database otherwise has.
    writeDatabase(dir.file("short.cdb"), {&creator});
    db.OpenProductDB(dir.file("short.cdb"));
    TProductInfo product, ja, en;
    const QByteArray enGuid = en.GUID();
    db.FillNewDocument(product, ja, en);
    EXPECT_EQ(ja.GUID(), creator.GUID());
    EXPECT_EQ(ja.Items().Items(0)->Info().Get(0), QStringLiteral("社"));
    // The saved file has no entry for en, so FillNewDocument leaves it with the GUID it had
    // before.
    EXPECT_EQ(en.GUID(), enGuid);
}

TEST_F(Products, CompletingKeepsValuesAndOwnFreeLabels) {
    TProductInfo p;
    p.Items().Items(0)->SetFieldName("Title");
    p.Items().Items(0)->Info().Add("v");
    p.Items().Items(7)->SetFieldName("Mine");
    p.Items().Items(8)->SetFieldName("");
    p.Items().Delete(9);
    // Before completion, item 0 has a nonstandard label with a value, item 7 a free label, item 8
    // an empty label, and item 9 has been deleted, leaving nine items.
    p.CompleteAsProduct();
    // Completion adds back the deleted last item.
    ASSERT_EQ(p.Items().Count(), 10);
    EXPECT_EQ(p.Items().Items(0)->FieldName(), TProductInfo::ProductFieldNames()[0]);
    EXPECT_EQ(p.Items().Items(0)->Info().Get(0), "v");
    // The nonempty free label at index 7 survives. At index 0 the label is replaced by the
    // standard name but the value is kept, and the empty label at index 8 is filled in.
    EXPECT_EQ(p.Items().Items(7)->FieldName(), "Mine");
    EXPECT_EQ(p.Items().Items(8)->FieldName(), TProductInfo::ProductFieldNames()[8]);
    EXPECT_EQ(p.Items().Items(9)->FieldName(), TProductInfo::ProductFieldNames()[9]);
}

// A record of far more items than any real one reads, copies and completes in one pass
// over its items (the items go as they came: replaced, copied and freed whole).
TEST_F(Products, AHugeRecordReadsCopiesAndCompletes) {
    constexpr int kItems = 20000;
    TProductInfo huge;
    huge.Items().Items(0)->SetFieldName(QStringLiteral("Title"));
    // Add() runs before Count() is evaluated as its argument, so each new item's value counts the
    // item itself; the last item, at index 19999, holds "20000".
    while (huge.Items().Count() < kItems)
        huge.Items().Add()->Info().Add(QString::number(huge.Items().Count()));
    TProductInfo japanese;
    japanese.MakeCreatorDefaults();
    // Five creator records come first, so the huge record is product 0.
    writeDatabase(dir.file("huge.cdb"),
                  {&japanese, &japanese, &japanese, &japanese, &japanese, &huge});

    TProductDB db;
    db.OpenProductDB(dir.file("huge.cdb"));
    TProductInfo product;
    db.ReadProduct(0, product);
    ASSERT_EQ(product.Items().Count(), kItems);
    product.CompleteAsProduct();
    // Completion adds no items to a record that already has 20000.
    EXPECT_EQ(product.Items().Count(), kItems);
    EXPECT_EQ(product.Items().Items(0)->FieldName(), TProductInfo::ProductFieldNames()[0]);
    EXPECT_EQ(product.Items().Items(kItems - 1)->Info().Get(0), QString::number(kItems));
    EXPECT_EQ(product.GUID(), huge.GUID());
    // Read over again, the record's items are replaced, not added to.
    db.ReadProduct(0, product);
    EXPECT_EQ(product.Items().Count(), kItems);
    // The second read brings back the stored label "Title", which shows the completed items were
    // replaced rather than appended to.
    EXPECT_EQ(product.Items().Items(0)->FieldName(), "Title");
}

TEST_F(Products, TheGuidIsSixteenRawBytes) {
    TProductInfo p;
    p.SetGUID(QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    TMemoryStream s;
    WriteComponentStream(s, p);
    // The GUID appears in the stream as its 16 raw bytes, not as text.
    EXPECT_TRUE(s.Data().contains(QByteArray::fromHex("00112233445566778899aabbccddeeff")));
    s.Seek(0, SeekOrigin::Begin);
    TProductInfo back;
    ReadComponentStream(s, &back);
    EXPECT_EQ(back.GUID(), p.GUID());

    // A GUID of another length does not read.
    QByteArray bytes = s.Data();
    // at is the first GUID byte; the test takes the four bytes before it as the binary value's
    // length, and the assertion keeps at - 4 inside the array.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("00112233"));
    ASSERT_GT(at, 4);
    bytes[at - 4] = 15;  // the Binary length
    // With the length set to 15 and one byte removed, the stream stays consistent but carries a
    // 15-byte GUID, which the read refuses.
    bytes.remove(at, 1);
    TMemoryStream bad(bytes);
    TProductInfo refused;
    EXPECT_THROW(ReadComponentStream(bad, &refused), Exception);
    // SetGUID also refuses any length other than 16, here 17 bytes, with EReadError.
    EXPECT_THROW(p.SetGUID(QByteArray(17, 'x')), EReadError);
}
