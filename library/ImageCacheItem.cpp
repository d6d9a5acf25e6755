/*
 * Keeps one cached thumbnail together with the size and modification time of its source file, and
 * decides whether it still matches that file. SetSourceFile records the file's identity and
 * empties the picture, and the picture is set afterwards; Write stores the header and picture,
 * ReadFrom restores them, and IsValidFor later compares the stored identity with the file on disk.
 */
#include "library/ImageCacheItem.h"

#include "document/stream/PropertyBuilder.h"
#include "document/stream/Stream.h"
#include "imaging/codecs/Limits.h"
#include "imaging/picture/PictureData.h"
#include "imaging/picture/PictureEx.h"
#include "library/Messages.h"
#include "platform/ByteCursor.h"

#include <sys/stat.h>
#include <QFile>
#include <QtEndian>

VELLUMO_DEFINE_PERSISTENT(TImageCacheItem)

int64_t FileTimeOf(const QString& path, uint64_t* size, bool* ok) {
    struct stat st {};
    const bool found = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (ok) *ok = found;
    if (!found) return 0;
    if (size) *size = uint64_t(st.st_size);
    // Seconds from 1601 to 1970, then 100 ns ticks.
    constexpr int64_t kEpochDelta = 11644473600LL;
    // Epoch 0 becomes 11644473600 * 10000000 ticks; nanoseconds add tv_nsec / 100 ticks.
    return (int64_t(st.st_mtim.tv_sec) + kEpochDelta) * 10000000LL + st.st_mtim.tv_nsec / 100;
}

TImageCacheItem::TImageCacheItem(TComponent* owner)
    : TComponent(owner), picture_(std::make_unique<TPictureEx>()) {}

TImageCacheItem::~TImageCacheItem() = default;

void TImageCacheItem::SetPicture(const TPictureEx& picture) {
    picture_->AssignGraphic(picture.Graphic());
}

bool TImageCacheItem::IsValidFor(const QString& path) const {
    if (picture_->Empty()) return false;
    uint64_t size = 0;
    bool ok = false;
    const int64_t time = FileTimeOf(path, &size, &ok);
    // Only the low 32 bits of the current size are compared, matching what is stored.
    return ok && uint32_t(size) == size_ && time == time_;
}

bool TImageCacheItem::SetSourceFile(const QString& path) {
    picture_->Clear();
    uint64_t size = 0;
    bool ok = false;
    const int64_t time = FileTimeOf(path, &size, &ok);
    if (!ok) return false;
    size_ = uint32_t(size);
    time_ = time;
    return true;
}

void TImageCacheItem::ReadFrom(const QByteArray& bytes) {
    platform::ByteCursor cursor(bytes, msg::cacheItemDamaged());
    const auto marker = int32_t(cursor.u32le());
    // Only a positive marker reads as empty; zero and negative markers are read in this format.
    if (marker > 0) {
        size_ = 0;
        time_ = 0;
        picture_->Clear();
        return;
    }
    const uint32_t size = cursor.u32le();
    const uint32_t low = cursor.u32le(), high = cursor.u32le();
    TMemoryStream stream(bytes.sliced(cursor.position()));
    // The limit applies only while this picture is read.
    const codecs::ScopedSideLimit limit(kThumbnailSide);
    std::unique_ptr<TGraphic> graphic = ReadPictureData(stream);
    // The fields change only after the picture has been read, so a read that throws leaves the
    // item as it was.
    size_ = size;
    time_ = int64_t((uint64_t(high) << 32) | low);
    picture_->SetGraphic(std::move(graphic));
}

QByteArray TImageCacheItem::Write() const {
    TMemoryStream stream;
    char head[16];
    qToLittleEndian<int32_t>(0, head);
    qToLittleEndian<uint32_t>(size_, head + 4);
    // The 64-bit time is split into low then high 32 bits, which ReadFrom joins again.
    qToLittleEndian<uint32_t>(uint32_t(uint64_t(time_) & 0xFFFFFFFFu), head + 8);
    qToLittleEndian<uint32_t>(uint32_t(uint64_t(time_) >> 32), head + 12);
    stream.WriteBuffer(head, 16);
    WritePictureData(picture_->Graphic(), stream);
    return stream.Data();
}
