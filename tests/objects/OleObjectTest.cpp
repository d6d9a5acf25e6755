// OLE objects: the stored "Data" block kept as read, its presentation picture (bitmap or
// metafile) drawn, the placeholder without one, and damaged blocks refused.
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/FaceObjects.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/metafile/WmfWriter.h"
#include "imaging/picture/Graphic.h"
#include "objects/ImageObjectClasses.h"
#include "objects/OleObject.h"
#include "platform/Exception.h"
#include "platform/cfb/CompoundFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QtEndian>

namespace {

void put32(QByteArray& out, uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A presentation stream for the content aspect: a standard clipboard format, no target
// device, the size in 0.01 mm, then the data.
QByteArray presentation(uint32_t format, const QByteArray& data, int w = 2540, int h = 1270,
                        uint32_t aspect = 1) {
    QByteArray out;
    put32(out, 0xFFFFFFFF);
    put32(out, format);
    put32(out, 4);  // no target device
    put32(out, aspect);
    put32(out, 0xFFFFFFFF);  // lindex
    put32(out, 0);
    put32(out, 0);
    put32(out, uint32_t(w));
    put32(out, uint32_t(h));
    put32(out, uint32_t(data.size()));
    return out + data;
}

QByteArray dibOf(const QImage& image) {
    return codecs::WriteBmp(image).mid(14);  // without the file header
}

// A Windows metafile (no placeable header) that fills its 100 x 50 window with `colour`.
QByteArray wmfFilling(TColor colour) {
    metafile::WmfWriter w(QRect(0, 0, 100, 50), 1440);
    w.setMapMode(8);
    w.setWindowOrg({0, 0});
    w.setWindowExt({100, 50});
    w.selectObject(w.createBrush(0, colour));
    w.selectObject(w.createPen(5, 0, 0));  // no outline
    w.rectangle(QRect(0, 0, 101, 51));
    return w.finish().mid(22);
}

// The compound-file storage of an embedded object with one presentation stream.
QByteArray storageWith(const QByteArray& stream, const QString& name = "\x02OlePres000") {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("object.cfb"));
    {
        auto cf = platform::cfb::CompoundFile::create(path);
        cf->root().createStream(QStringLiteral("\x01Ole")).write(0, QByteArray(20, '\0'));
        cf->root().createStream(name).write(0, stream);
        cf->close();
    }
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray dataBlock(const QByteArray& storage, int32_t length, uint32_t signature = 0x434F4442) {
    QByteArray out;
    put32(out, signature);
    put32(out, 1);
    put32(out, uint32_t(length));
    return out + storage;
}

QImage render(TDrawObject* object) {
    TDOList list;
    list.Add(object);
    TFaceInfo face;
    face.FaceRect = {0, 0, 300, 200};
    QImage out;
    RenderFaceObjects(face, list, out, 100, 254);
    return out;
}

QRgb rgb(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

}  // namespace

TEST(OleObject, BitmapPresentationIsDrawnAndDataKept) {
    RegisterImageObjectClasses();
    const QByteArray storage = storageWith(presentation(8, dibOf([] {
                                                            QImage img(4, 2, QImage::Format_RGB32);
                                                            img.fill(qRgb(0, 128, 0));
                                                            return img;
                                                        }())));
    const QByteArray block = dataBlock(storage, int32_t(storage.size()));
    TLOOLE ole;
    ole.SetLogBounds({10, 10, 210, 110});
    ole.LoadData(block);
    ASSERT_TRUE(ole.Presentation());
    EXPECT_EQ(ole.Presentation()->Width(), 4);
    EXPECT_EQ(ole.SaveData(), block);
    EXPECT_TRUE(ole.KeepAspect());

    const QImage out = render(&ole);
    EXPECT_EQ(rgb(out, 100, 60), 0x008000u);
    EXPECT_EQ(rgb(out, 250, 150), 0xFFFFFFu);

    // Through a component stream and by assignment: the same bytes, its own copy.
    TMemoryStream s;
    WriteComponentStream(s, ole);
    TMemoryStream in(s.Data());
    std::unique_ptr<TComponent> back(ReadComponentStream(in));
    auto* read = dynamic_cast<TLOOLE*>(back.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SaveData(), block);
    EXPECT_EQ(read->LogBounds(), (TRect{10, 10, 210, 110}));
    TLOOLE copy;
    copy.Assign(*read);
    EXPECT_EQ(copy.SaveData(), block);
    ASSERT_TRUE(copy.Presentation());
    EXPECT_NE(copy.Presentation(), read->Presentation());
}

TEST(OleObject, MetafilePresentationAndPlaceholder) {
    const QByteArray storage = storageWith(presentation(3, wmfFilling(0x0000FF)));
    TLOOLE ole;
    ole.SetLogBounds({0, 0, 200, 100});
    ole.LoadData(dataBlock(storage, int32_t(storage.size())));
    ASSERT_TRUE(ole.Presentation());
    EXPECT_EQ(rgb(render(&ole), 100, 50), 0xFF0000u);

    // Presentations for another aspect, streams that are not a storage, or nothing at all
    // show the placeholder; the data is kept all the same.
    for (const QByteArray& bytes :
         {storageWith(presentation(8, dibOf(QImage(2, 2, QImage::Format_RGB32)), 10, 10, 4)),
          storageWith(presentation(8, QByteArray(3, 'x'))), QByteArray("not a compound file"),
          storageWith(presentation(8, dibOf(QImage(2, 2, QImage::Format_RGB32))),
                      QStringLiteral("Contents"))}) {
        TLOOLE other;
        other.SetLogBounds({0, 0, 200, 100});
        const QByteArray block = dataBlock(bytes, int32_t(bytes.size()));
        other.LoadData(block);
        EXPECT_FALSE(other.Presentation());
        EXPECT_EQ(other.SaveData(), block);
        const QImage out = render(&other);
        EXPECT_EQ(rgb(out, 100, 20), 0xC0C0C0u);  // the grey box
        EXPECT_EQ(rgb(out, 250, 150), 0xFFFFFFu);
    }

    // Without an embedded object nothing is stored.
    TLOOLE empty;
    TMemoryStream s;
    WriteComponentStream(s, empty);
    EXPECT_FALSE(s.Data().contains("Data"));
}

TEST(OleObject, DamagedDataBlocksAreRefused) {
    RegisterImageObjectClasses();
    const QByteArray storage =
        storageWith(presentation(8, dibOf(QImage(2, 2, QImage::Format_RGB32))));
    const QByteArray bad[] = {
        dataBlock(storage, int32_t(storage.size()), 0x434F4443),  // wrong signature
        dataBlock(storage, -1),                                   // negative length
        dataBlock(storage, int32_t(storage.size()) + 1),          // longer than the data
        dataBlock(storage, INT32_MIN),
        dataBlock(QByteArray(), 0).left(8),  // a short header
    };
    for (const QByteArray& block : bad) {
        TLOOLE ole;
        try {
            ole.LoadData(block);
            ADD_FAILURE() << "accepted " << block.left(12).toHex().toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("不正なストリーム フォーマット"));
        }
        EXPECT_FALSE(ole.HasObject());
    }
    // Read from a component stream, the error stops the reading.
    TLOOLE good;
    good.LoadData(dataBlock(storage, int32_t(storage.size())));
    TMemoryStream s;
    WriteComponentStream(s, good);
    QByteArray bytes = s.Data();
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("42444f43"));
    ASSERT_GT(at, 0);
    qToLittleEndian(int32_t(-5), bytes.data() + at + 8);
    TMemoryStream in(bytes);
    try {
        std::unique_ptr<TComponent> back(ReadComponentStream(in));
        ADD_FAILURE() << "a negative storage length was read";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("不正なストリーム フォーマット")))
            << e.message().toStdString();
    }
    // A trailing remainder after the storage is not kept.
    TLOOLE longer;
    longer.LoadData(dataBlock(storage + "tail", int32_t(storage.size())));
    EXPECT_EQ(longer.SaveData(), dataBlock(storage, int32_t(storage.size())));
}
