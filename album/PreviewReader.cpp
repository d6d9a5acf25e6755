/*
 * Reads a face's preview picture from an album compound file. ReadFilePreview goes from the Sheets
 * name list to the sheet's storage, then to its Preview stream list and the face's element.
 * ReadPreviewStream decodes that stream as a BMP or as picture data.
 */
#include "album/PreviewReader.h"

#include "document/storage/DocNameList.h"
#include "document/storage/DocStorage.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/stream/Stream.h"
#include "imaging/codecs/Limits.h"
#include "imaging/picture/PictureData.h"
#include "imaging/picture/SafetyBitmap.h"
#include "imaging/picture/StreamBytes.h"

std::unique_ptr<TGraphic> ReadPreviewStream(TStream& stream) {
    // The whole remaining stream is read; no bytes means no preview.
    QByteArray bytes = picturebytes::ReadRest(stream);
    if (bytes.isEmpty()) return nullptr;
    // The side limit holds only while this function decodes.
    const codecs::ScopedSideLimit limit(kPreviewSide);
    TMemoryStream memory(std::move(bytes));
    // Data starting with "BM" is loaded as a bitmap; anything else goes to ReadPictureData.
    if (memory.Data().startsWith("BM")) {
        auto bitmap = std::make_unique<TSafetyBitmap>();
        bitmap->LoadFromStream(memory);
        return bitmap;
    }
    return ReadPictureData(memory);
}

std::unique_ptr<TGraphic> ReadFilePreview(const QString& fileName, int sheet, int face) {
    // The file is opened read-only, and others are denied writing while it is open.
    TFileStorage root(fileName, storagemode::Read | storagemode::ShareDenyWrite);
    if (!root.StreamExists(QStringLiteral("Sheets\\NameList"))) return nullptr;
    TDocStorageList sheets(root, QStringLiteral("Sheets\\NameList"));
    // Out-of-range sheet indexes answer null instead of raising.
    if (sheet < 0 || sheet >= sheets.Count()) return nullptr;
    const QString path = sheets.ElementPath(sheet);
    if (!root.StreamExists(path + QStringLiteral("\\Preview"))) return nullptr;
    TDocStorage node(root, false, path);
    TDocStreamList previews(node, QStringLiteral("Preview"));
    if (face < 0 || !previews.ElementExists(face)) return nullptr;
    // The face's element stream is opened read-only and decoded.
    return ReadPreviewStream(*previews.OpenElementStream(face, storagemode::Read));
}
