/*
 * Supplies thumbnails for image files from three sources, tried in order. First is a read-only
 * Preview.ic cache beside the file, then the shared cache storage opened by Open. Last, a freshly
 * made JPEG thumbnail is built and then stored in the shared cache. Every public method holds
 * lock_ for its whole run, and lookUp and store rely on the caller holding it. A corrupt shared
 * storage is set aside and recreated instead of being reported to the caller.
 */
#include "library/ThumbnailCache.h"

#include "imaging/codecs/Jpeg.h"
#include "imaging/pack/Thumbnail.h"
#include "imaging/picture/JpegImage.h"
#include "imaging/picture/PictureEx.h"
#include "library/ImageCacheItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>

using namespace platform::cfb;

void MakeFileThumbnail(const QString& fileName, TPictureEx& picture) {
    TPictureEx source;
    source.LoadFromFile(fileName);
    // The source is scaled to fit a square of kThumbnailSide on each side and then encoded as JPEG
    // at quality 90.
    const QImage thumb =
        MakeThumbnail(source, {TImageCacheItem::kThumbnailSide, TImageCacheItem::kThumbnailSide});
    picture.Clear();
    if (thumb.isNull()) return;  // a 0 x 0 picture has an empty thumbnail
    auto jpeg = std::make_unique<TSafetyJPEGImage>();
    jpeg->SetBytes(codecs::EncodeJpeg(thumb, 90));
    picture.SetGraphic(std::move(jpeg));
}

bool TThumbnailCache::Open(const QString& fileName) {
    std::lock_guard lock(lock_);
    fileName_ = fileName;
    try {
        storage_.Open(fileName, false);
        return true;
    } catch (const CfbLocked&) {
        storage_.Close();
        return false;
    }
}

void TThumbnailCache::Close() {
    std::lock_guard lock(lock_);
    storage_.Close();
}

bool TThumbnailCache::lookUp(const QString& fileName, TPictureEx& picture) {
    TImageCacheItem item;
    try {
        // An item whose recorded source no longer matches the file counts as a miss.
        if (!storage_.Load(fileName, item) || !item.IsValidFor(fileName)) return false;
    } catch (const CfbCorrupt&) {
        // Corruption sets aside the whole storage file; any other error is treated as a plain
        // miss.
        storage_.SetAsideAndRecreate();
        return false;
    } catch (...) {
        return false;  // the damaged element is gone; the thumbnail is made again
    }
    picture.AssignGraphic(item.Picture().Graphic());
    return true;
}

void TThumbnailCache::store(const QString& fileName, const TPictureEx& picture) {
    TImageCacheItem item;
    // When the source file cannot be recorded, nothing is stored.
    if (!item.SetSourceFile(fileName)) return;
    item.SetPicture(picture);
    try {
        storage_.Store(fileName, item);
    } catch (const CfbCorrupt&) {
        try {
            // Errors while recreating the storage are swallowed, so store never throws to
            // LoadThumbnail.
            storage_.SetAsideAndRecreate();
        } catch (...) {
        }
    } catch (...) {
        // A thumbnail that cannot be stored is made again next time.
    }
}

TThumbnailCache::Source TThumbnailCache::LoadThumbnail(const QString& fileName,
                                                       TPictureEx& picture) {
    std::lock_guard lock(lock_);
    picture.Clear();
    const QFileInfo info(fileName);
    // The preview cache is looked up in the image's own folder, keyed by the bare file name and
    // opened read-only. An empty entry there falls through to the shared cache.
    const QString preview = info.dir().filePath(QStringLiteral("Preview.ic"));
    if (QFileInfo::exists(preview)) {
        try {
            TImageCacheStorage previews;
            previews.Open(preview, true);
            TImageCacheItem item;
            if (previews.Load(info.fileName(), item) && !item.Picture().Empty()) {
                picture.AssignGraphic(item.Picture().Graphic());
                return Source::Preview;
            }
        } catch (...) {
            // A preview cache that cannot be read is not used.
        }
    }
    if (lookUp(fileName, picture)) return Source::Cache;
    MakeFileThumbnail(fileName, picture);
    // An empty result is not cached, but the call still reports Made.
    if (!picture.Empty()) store(fileName, picture);
    return Source::Made;
}

void TThumbnailCache::ApplyCacheSettings(bool enabled, int limitMiB) {
    std::lock_guard lock(lock_);
    // Disabled gives 0; enabled with a limit of 0 or less gives INT_MAX. For example, (true, 0)
    // gives INT_MAX and (false, 500) gives 0.
    storage_.SetMaxSize(enabled ? (limitMiB <= 0 ? INT_MAX : limitMiB) : 0);
}

void TThumbnailCache::ClearImageCache() {
    std::lock_guard lock(lock_);
    if (!storage_.IsOpen()) return;  // held by another instance: its file is not ours
    // The limit is read before closing and set again after reopening, so clearing the cache keeps
    // the configured size.
    const int limit = storage_.MaxSize();
    storage_.Close();
    QFile::remove(fileName_);
    storage_.Open(fileName_, false);
    storage_.SetMaxSize(limit);
}
